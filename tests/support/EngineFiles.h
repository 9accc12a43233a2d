#pragma once

// The built stand-in engine and its variants, for test programs that use the
// engine (glimmerlath_use_engine defines where they are).

#include <engine/EngineProbe.h>

#include <juce_core/juce_core.h>

namespace testsupport
{

/** The built engine, or one of its variants (engine::variants). */
inline juce::File engineFile (const char* variant = glimmerlath::engine::variants::normal)
{
    if (juce::String (variant) == glimmerlath::engine::variants::normal)
        return juce::File (GLIMMERLATH_ENGINE_FILE);

    return juce::File (GLIMMERLATH_ENGINE_VARIANTS_DIR).getChildFile (variant).getChildFile (GLIMMERLATH_ENGINE_FILE_NAME);
}

} // namespace testsupport
