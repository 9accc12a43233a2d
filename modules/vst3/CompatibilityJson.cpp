#include "CompatibilityJson.h"

#include "adapter/ModuleIdentity.h"

#include <cstdio>

std::string makeVst2ClassId (unsigned int vst2UniqueId, const std::string& pluginName)
{
    constexpr unsigned int vst2Marker = 0x565354;   // the letters V, S, T
    constexpr size_t nameCharacters = 9;

    char text[16] = {};
    std::snprintf (text, sizeof (text), "%06X", vst2Marker);
    std::string id (text);

    std::snprintf (text, sizeof (text), "%08X", vst2UniqueId);
    id += text;

    for (size_t i = 0; i < nameCharacters; ++i)
    {
        auto c = (unsigned char) (i < pluginName.size() ? pluginName[i] : 0);

        if (c >= 'A' && c <= 'Z')
            c = (unsigned char) (c - 'A' + 'a');

        std::snprintf (text, sizeof (text), "%02X", (unsigned int) c);
        id += text;
    }

    // Read as a GUID and printed again in the same field order, the digits stay as they are.
    return id;
}

std::string makeCompatibilityJson (const std::string& componentClassId)
{
    using namespace glimmerlath;

    return "[ { \"New\": \"" + componentClassId + "\", \"Old\": [ \""
         + makeVst2ClassId ((unsigned int) identity::pluginCodeValue, identity::pluginName)
         + "\", ], } ]";
}
