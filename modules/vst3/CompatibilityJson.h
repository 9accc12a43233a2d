#pragma once

#include <string>

/** The compatibility description of the component: it succeeds the VST2
    plug-in with the same plug-in code. componentClassId is the component's
    class id as 32 upper-case hex digits.
*/
std::string makeCompatibilityJson (const std::string& componentClassId);

/** The class id that a VST3 host derives for the VST2 plug-in with the given
    unique id and name, as 32 upper-case hex digits.
*/
std::string makeVst2ClassId (unsigned int vst2UniqueId, const std::string& pluginName);
