#pragma once

#include "pluginterfaces/base/funknown.h"
#include "pluginterfaces/base/ibstream.h"

namespace Steinberg
{

/** Tells the host which older plug-ins this component replaces. */
class IPluginCompatibility : public FUnknown
{
public:
    /** Writes the compatibility description, a JSON text without terminator, into the stream. */
    virtual tresult PLUGIN_API getCompatibilityJSON (IBStream* stream) = 0;

    static const FUID iid;
};

DECLARE_CLASS_IID (IPluginCompatibility, 0x4AFD4B6A, 0x35D7C240, 0xA5C31414, 0xFB7D15E6)

/** The class category of a factory class that answers IPluginCompatibility. */
constexpr const char8* kPluginCompatibilityClass = "Plugin Compatibility Class";

} // namespace Steinberg
