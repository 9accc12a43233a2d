/*
 * Implements the host helpers. loadVst3Plugin finds the first plug-in in a bundle through JUCE's
 * VST3 format, creates it and prepares it for two-in, two-out processing. describeParameters and
 * describePrograms turn the instance's parameters and programs into text lines. processInBlocks
 * and renderFile feed audio through processBlock one block at a time, each block with a freshly
 * cleared MIDI buffer. Failures come back through the error string and a null or false result;
 * processInBlocks expects an instance already prepared, as loadVst3Plugin leaves it, while
 * renderFile prepares it again at the file's sample rate.
 */
#include "Vst3Host.h"

namespace glimmerlath::tools
{

std::unique_ptr<juce::AudioPluginInstance> loadVst3Plugin (const juce::File& bundle,
                                                           double sampleRate,
                                                           int blockSize,
                                                           juce::String& error)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> descriptions;

    // Refused before scanning, so a wrong path gets a clear message instead of an empty search.
    if (! format.fileMightContainThisPluginType (bundle.getFullPathName()))
    {
        error = "Not a VST3 bundle: " + bundle.getFullPathName();
        return {};
    }

    format.findAllTypesForFile (descriptions, bundle.getFullPathName());

    if (descriptions.isEmpty())
    {
        error = "No plug-in found in " + bundle.getFullPathName();
        return {};
    }

    // Only the first description is used; a bundle holding several plug-ins loads the first one
    // found.
    auto plugin = format.createInstanceFromDescription (*descriptions.getFirst(), sampleRate, blockSize, error);

    if (plugin == nullptr)
    {
        // The format may leave error empty on failure, so a generic message is supplied.
        if (error.isEmpty())
            error = "The plug-in could not be created";

        return {};
    }

    // Fixed to stereo in and out before prepareToPlay, so the returned instance can process right
    // away.
    plugin->setPlayConfigDetails (2, 2, sampleRate, blockSize);
    plugin->prepareToPlay (sampleRate, blockSize);
    return plugin;
}

juce::StringArray describeParameters (juce::AudioPluginInstance& plugin)
{
    juce::StringArray lines;
    int midiControllers = 0;

    for (auto* parameter : plugin.getParameters())
    {
        // Names are cut to 256 characters.
        const auto name = parameter->getName (256);

        // JUCE's wrappers stand in for MIDI controllers with a parameter each; one line for all.
        if (name.startsWith ("MIDI CC "))
        {
            ++midiControllers;
            continue;
        }

        lines.add (juce::String (parameter->getParameterIndex()) + ": " + name
                   + " = " + parameter->getCurrentValueAsText());
    }

    // Added only when at least one controller parameter was skipped.
    if (midiControllers > 0)
        lines.add ("(" + juce::String (midiControllers) + " MIDI controller parameters)");

    return lines;
}

juce::StringArray describePrograms (juce::AudioPluginInstance& plugin)
{
    juce::StringArray lines;
    const auto current = plugin.getCurrentProgram();

    for (int i = 0; i < plugin.getNumPrograms(); ++i)
        lines.add ((i == current ? "* " : "  ") + juce::String (i) + ": " + plugin.getProgramName (i));

    return lines;
}

void processInBlocks (juce::AudioPluginInstance& plugin, juce::AudioBuffer<float>& audio, int blockSize)
{
    // The block has as many channels as the wider side of the plug-in, so a plug-in with more
    // outputs than inputs still has room to write.
    const auto channels = juce::jmax (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels());
    juce::AudioBuffer<float> block (channels, blockSize);
    juce::MidiBuffer midi;

    // blockSize must be above zero, since the loop advances by it. The last block may be shorter:
    // 700 samples in blocks of 256 give 256, 256 and 188.
    for (int start = 0; start < audio.getNumSamples(); start += blockSize)
    {
        const auto length = juce::jmin (blockSize, audio.getNumSamples() - start);
        // Keeps the allocation when shrinking to a shorter last block; clear then zeroes the
        // channels the source audio does not fill.
        block.setSize (channels, length, false, false, true);
        block.clear();

        for (int ch = 0; ch < juce::jmin (channels, audio.getNumChannels()); ++ch)
            block.copyFrom (ch, 0, audio, ch, start, length);

        midi.clear();
        plugin.processBlock (block, midi);

        // Only channels present in both buffers are copied back; any further plug-in outputs are
        // dropped.
        for (int ch = 0; ch < juce::jmin (channels, audio.getNumChannels()); ++ch)
            audio.copyFrom (ch, start, block, ch, 0, length);
    }
}

bool renderFile (juce::AudioPluginInstance& plugin,
                 const juce::File& input,
                 const juce::File& output,
                 int blockSize,
                 const RenderProgress& progress,
                 juce::String& error)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();

    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (input));

    if (reader == nullptr)
    {
        error = "Cannot read audio file " + input.getFullPathName();
        return false;
    }

    // Checked after the input is known to be readable and before anything is created, so either
    // failure leaves no new file.
    if (output.exists())
    {
        error = "Will not overwrite " + output.getFullPathName();
        return false;
    }

    const auto sampleRate = reader->sampleRate;
    // At least two channels are written, so a mono input comes out as stereo.
    const auto numChannels = (int) juce::jmax (2u, reader->numChannels);

    // Released and prepared again at the file's sample rate, which may differ from the rate used
    // at loading.
    plugin.releaseResources();
    plugin.setPlayConfigDetails (2, 2, sampleRate, blockSize);
    plugin.prepareToPlay (sampleRate, blockSize);

    std::unique_ptr<juce::OutputStream> stream (output.createOutputStream());

    if (stream == nullptr)
    {
        error = "Cannot write " + output.getFullPathName();
        return false;
    }

    juce::WavAudioFormat wav;
    // At least 16 bits per sample are requested; a deeper input keeps its own depth.
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), sampleRate,
                                                                          (unsigned int) numChannels,
                                                                          (int) juce::jmax (16u, reader->bitsPerSample),
                                                                          {}, 0));
    if (writer == nullptr)
    {
        error = "Cannot write WAV to " + output.getFullPathName();
        return false;
    }

    // Released only once the writer exists; on the failure paths above, the unique_ptr still
    // deletes the stream.
    stream.release();   // the writer owns it now

    // Wide enough for the file's channels and for both sides of the plug-in; channels beyond the
    // file's stay silent after clear.
    const auto channels = juce::jmax (numChannels, plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels());
    juce::AudioBuffer<float> block (channels, blockSize);
    juce::MidiBuffer midi;
    const auto total = reader->lengthInSamples;

    for (juce::int64 start = 0; start < total; start += blockSize)
    {
        const auto length = (int) juce::jmin ((juce::int64) blockSize, total - start);
        block.setSize (channels, length, false, false, true);
        block.clear();
        // Reads length samples, starting at file position start, into the beginning of the block.
        reader->read (&block, 0, length, start, true, true);

        // A mono file feeds both inputs.
        if (reader->numChannels == 1)
            block.copyFrom (1, 0, block, 0, 0, length);

        midi.clear();
        plugin.processBlock (block, midi);

        if (! writer->writeFromAudioSampleBuffer (block, 0, length))
        {
            error = "Writing " + output.getFullPathName() + " failed";
            return false;
        }

        // Reports the fraction after each block: 1000 samples in blocks of 256 report 0.256,
        // 0.512, 0.768 and 1.0. An empty file reports nothing and still succeeds.
        if (progress)
            progress ((double) (start + length) / (double) total);
    }

    return true;
}

} // namespace glimmerlath::tools
