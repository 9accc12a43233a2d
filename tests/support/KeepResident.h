#pragma once

// Third-party libraries (plug-ins, the GL libraries their editors draw with) keep
// caches in their globals until the process ends; unloaded earlier, those caches
// would show as leaks of code that is gone. A test keeps them loaded for the run.

#include <juce_core/juce_core.h>

namespace testsupport
{

/** Loads the library once more and holds it until the process ends (on purpose never released). */
inline void keepResident (const juce::String& library)
{
    static auto* held = new juce::OwnedArray<juce::DynamicLibrary>();
    auto lib = std::make_unique<juce::DynamicLibrary>();

    if (lib->open (library))
        held->add (lib.release());
}

} // namespace testsupport
