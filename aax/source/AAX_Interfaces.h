#pragma once

#include "IACFUnknown.h"

#include <utility>

/** Gives up a held host interface: Release, then null. */
template <typename Interface>
void ReleaseInterface (Interface*& field)
{
    if (field != nullptr)
        std::exchange (field, nullptr)->Release();
}

/** Asks an object for an interface into a field; the field stays null when the object has none. */
template <typename Interface>
void QueryInterfaceInto (IACFUnknown* object, const acfIID& iid, Interface*& field)
{
    if (object != nullptr)
        object->QueryInterface (iid, reinterpret_cast<void**> (&field));
}

/** Creates a host object through the host's component factory into a field.

    A host without a factory leaves the field null. A factory query that succeeds with a
    null factory throws the integer ACF_E_POINTER. The creation's own result is not looked at.
*/
template <typename Factory, typename Interface>
void CreateThroughFactory (IACFUnknown* host, const acfIID& factoryID, const acfCLSID& classID, const acfIID& iid, Interface*& field)
{
    if (host == nullptr)
        return;

    Factory* factory = nullptr;

    if (host->QueryInterface (factoryID, reinterpret_cast<void**> (&factory)) != ACF_OK)
        return;

    if (factory == nullptr)
        throw ACF_E_POINTER;

    factory->CreateInstance (classID, nullptr, iid, reinterpret_cast<void**> (&field));
    factory->Release();
}

/** Takes a reference on an object that may be null; returns it. */
inline IACFUnknown* AddRefOrNull (IACFUnknown* object)
{
    if (object != nullptr)
        object->AddRef();

    return object;
}
