#pragma once

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

namespace glimmerlath::tools
{

/** Loads the first plug-in of a VST3 bundle through JUCE's own VST3 hosting and
    prepares it for stereo processing. Call on the message thread.
*/
std::unique_ptr<juce::AudioPluginInstance> loadVst3Plugin (const juce::File& bundle,
                                                           double sampleRate,
                                                           int blockSize,
                                                           juce::String& error);

/** One line per parameter: index, name, current value text; the wrapper's MIDI
    controller parameters are counted in one last line. */
juce::StringArray describeParameters (juce::AudioPluginInstance& plugin);

/** One line per program: index and name; the current one is marked. */
juce::StringArray describePrograms (juce::AudioPluginInstance& plugin);

/** Progress of a render, from 0 to 1. */
using RenderProgress = std::function<void (double)>;

/** Runs an audio file through the plug-in and writes the result to a new WAV
    file. The plug-in is prepared for the file's sample rate first.
*/
bool renderFile (juce::AudioPluginInstance& plugin,
                 const juce::File& input,
                 const juce::File& output,
                 int blockSize,
                 const RenderProgress& progress,
                 juce::String& error);

/** Processes a buffer in blocks, in place, with one MIDI buffer per block. */
void processInBlocks (juce::AudioPluginInstance& plugin, juce::AudioBuffer<float>& audio, int blockSize);

} // namespace glimmerlath::tools
