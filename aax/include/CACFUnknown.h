#pragma once

#include "IACFUnknown.h"

#include <atomic>

/** Reference count, interface lookup and life of the plug-in objects the host creates.

    Each object counts as live in the module (ACFCanUnloadNow) from construction to
    destruction. A new object has no reference; the release of the last one destroys it.
    Every object here is its own outer object.
*/
class CACFUnknown
{
public:
    CACFUnknown();
    virtual ~CACFUnknown();

    /** No caller in the system; 0. */
    virtual ACFRESULT InitializeObject();
    /** Called when the count reaches 0, before the object is destroyed. */
    virtual void OnFinalRelease();
    /** Deletes the object through its virtual destructor. */
    virtual void DestroyObject();
    /** The private unknown for IID_IACFUnknown, with a reference taken; ACF_E_NOINTERFACE otherwise. */
    virtual ACFRESULT QueryInterfaceInternal (const acfIID& iid, void** interfaceOut);
    /** Takes a reference; returns the new count. */
    virtual uint32_t AddRefInternal();
    /** Gives a reference back; at 0 the object is destroyed and 0 returned. */
    virtual uint32_t ReleaseInternal();

    /** The object to which the public interfaces forward QueryInterface, AddRef and Release. */
    IACFUnknown* GetOuterUnknown() const noexcept   { return mOuterUnknown; }

    /** The non-delegating IACFUnknown inside every object. */
    class PrivateUnknown : public IACFUnknown
    {
    public:
        explicit PrivateUnknown (CACFUnknown& owner) noexcept : mOwner (owner) {}
        virtual ~PrivateUnknown() = default;

        ACFRESULT QueryInterface (const acfIID& iid, void** interfaceOut) override;
        uint32_t AddRef() override;
        uint32_t Release() override;

    private:
        CACFUnknown& mOwner;
    };

private:
    std::atomic<int32_t> mRefCount { 0 };
    IACFUnknown* mOuterUnknown;
    PrivateUnknown mPrivateUnknown;

    CACFUnknown (const CACFUnknown&) = delete;
    CACFUnknown& operator= (const CACFUnknown&) = delete;
};
