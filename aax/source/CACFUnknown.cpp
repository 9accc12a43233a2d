/*
 * Gives objects reference counting and interface lookup through an inner PrivateUnknown that
 * forwards each call to its owner. mOuterUnknown points at that inner object by default. A
 * module-wide count of live objects is kept by the constructor and destructor.
 */
#include "CACFUnknown.h"
#include "AAX_ACFModule.h"

CACFUnknown::CACFUnknown()
    : mOuterUnknown (&mPrivateUnknown),
      mPrivateUnknown (*this)
{
    AAX::liveObjectCount.fetch_add (1);
}

CACFUnknown::~CACFUnknown()
{
    AAX::liveObjectCount.fetch_sub (1);
}

ACFRESULT CACFUnknown::InitializeObject()
{
    return ACF_OK;
}

void CACFUnknown::OnFinalRelease()
{
}

void CACFUnknown::DestroyObject()
{
    delete this;
}

ACFRESULT CACFUnknown::QueryInterfaceInternal (const acfIID& iid, void** interfaceOut)
{
    *interfaceOut = nullptr;

    if (iid == IID_IACFUnknown)
    {
        *interfaceOut = static_cast<IACFUnknown*> (&mPrivateUnknown);
        mPrivateUnknown.AddRef();
        return ACF_OK;
    }

    return ACF_E_NOINTERFACE;
}

uint32_t CACFUnknown::AddRefInternal()
{
    // fetch_add returns the count before the increment, so adding 1 reports the new count; from 2
    // it returns 3.
    return uint32_t (mRefCount.fetch_add (1) + 1);
}

uint32_t CACFUnknown::ReleaseInternal()
{
    // fetch_sub likewise returns the prior count, so subtracting 1 gives the new one; releasing at
    // 1 gives 0, which destroys the object.
    const auto count = mRefCount.fetch_sub (1) - 1;

    if (count != 0)
        return uint32_t (count);

    // The object is gone after this; nothing of it may be touched.
    OnFinalRelease();
    DestroyObject();
    return 0;
}

ACFRESULT CACFUnknown::PrivateUnknown::QueryInterface (const acfIID& iid, void** interfaceOut)
{
    return mOwner.QueryInterfaceInternal (iid, interfaceOut);
}

uint32_t CACFUnknown::PrivateUnknown::AddRef()
{
    return mOwner.AddRefInternal();
}

uint32_t CACFUnknown::PrivateUnknown::Release()
{
    return mOwner.ReleaseInternal();
}
