#pragma once

#include "IACFUnknown.h"

/** The host's factory of host objects, asked of the host's IACFUnknown. */
class IACFComponentFactory : public IACFUnknown
{
public:
    /** 3: creates an object of a class and returns the asked interface of it. */
    virtual ACFRESULT CreateInstance (const acfCLSID& classID, IACFUnknown* outer, const acfIID& iid, void** interfaceOut) = 0;

protected:
    ~IACFComponentFactory() = default;
};

inline constexpr acfIID componentFactoryID = acfMakeUID ("{382B6A96-7FD0-11D6-BCFE-00306542A024}");
