#pragma once

// Small helpers shared by the AAX tests: the host stand-in seen through the library's types.

#include "AAXHostStandIn.h"

#include <AAX_ACFModule.h>
#include <IACFUnknown.h>

namespace aaxtest
{

inline IACFUnknown* unknownOf (aaxhost::Host& host)             { return static_cast<IACFUnknown*> (host.unknown()); }
inline IACFUnknown* asUnknown (void* hostInterface)             { return static_cast<IACFUnknown*> (hostInterface); }

/** A host with a component factory whose host services offer the chosen versions,
    started as the module's host services for the object's life.
*/
struct ServicesHost
{
    struct Versions { bool v1, v2, v3; };

    ServicesHost() : ServicesHost (Versions { true, true, true }) {}

    explicit ServicesHost (Versions versions)
    {
        host.offerFactory();
        host.classes[aaxhost::ids::hostServicesClass] = [versions] (aaxhost::Object& o)
        {
            if (versions.v1)   o.offer (aaxhost::ids::hostServicesV1, aaxhost::Table::HostServicesV1, "v1");
            if (versions.v2)   o.offer (aaxhost::ids::hostServicesV2, aaxhost::Table::HostServicesV2, "v2");
            if (versions.v3)   o.offer (aaxhost::ids::hostServicesV3, aaxhost::Table::HostServicesV3, "v3");
        };

        StartupHostServices (unknownOf (host));
        host.clearCalls();
    }

    ~ServicesHost()
    {
        StartupHostServices (nullptr);
    }

    /** The trace calls the host received. */
    std::vector<std::string> traces() const   { return host.callTexts ("services1.v1.4"); }

    aaxhost::Host host;
};

} // namespace aaxtest
