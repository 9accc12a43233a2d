#pragma once

#include "AAX_IACFTransport_V2.h"

/** The host's transport, third version. */
class AAX_IACFTransport_V3 : public AAX_IACFTransport_V2
{
public:
    /** 17: not used by the system. */
    virtual AAX_Result Slot17() = 0;

protected:
    ~AAX_IACFTransport_V3() = default;
};

inline constexpr acfIID IID_IAAXTransportV3 = acfMakeUID ("{AF79E815-ECFE-1FB4-8A2E-24AB0EC08EF0}");
