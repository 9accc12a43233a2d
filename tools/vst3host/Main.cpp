// A small command-line VST3 host: loads a bundle through JUCE's VST3 hosting,
// lists its parameters and programs, and renders an audio file through it.

#include "Vst3Host.h"

#include <iostream>

namespace
{
    constexpr int defaultBlockSize = 512;
    // Used only for loading; renderFile prepares the plug-in again at the file's own rate.
    constexpr double defaultSampleRate = 44100.0;
    // Files no longer than this render without a progress line.
    constexpr double longFileSeconds = 10.0;

    void printUsage()
    {
        std::cerr << "Usage: glimmerlath-vst3host <plugin.vst3> [--render <input audio> <output.wav>] [--block <samples>]\n"
                     "Loads the plug-in, lists its parameters and programs and, with --render,\n"
                     "runs the input file through it into a new WAV file.\n";
    }

    // One progress line, rewritten in place, for files longer than a few seconds.
    class ProgressLine
    {
    public:
        explicit ProgressLine (bool shouldShow) : show (shouldShow) {}

        void update (double fraction)
        {
            // Truncates, so 0.999 shows 99 and only a fraction of 1.0 shows 100.
            const auto percent = (int) (fraction * 100.0);

            // Redraws only when the whole percentage changes, so a render of any length rewrites
            // the line at most 101 times.
            if (show && percent != lastPercent)
            {
                lastPercent = percent;
                std::cerr << "\rRendering: " << percent << "%" << std::flush;
            }
        }

        ~ProgressLine()
        {
            // lastPercent stays -1 until something is printed, so a hidden or unused line adds no
            // newline.
            if (show && lastPercent >= 0)
                std::cerr << "\n";
        }

    private:
        bool show;
        int lastPercent = -1;
    };

    double getLengthInSeconds (const juce::File& file)
    {
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
        // An unreadable file, or a reader with no sample rate, gives 0 and so hides the progress
        // line.
        return reader != nullptr && reader->sampleRate > 0 ? (double) reader->lengthInSamples / reader->sampleRate : 0.0;
    }
}

int main (int argc, char* argv[])
{
    juce::ScopedJuceInitialiser_GUI juce;

    juce::StringArray args;
    // Arguments are decoded as UTF-8 so that paths with non-ASCII characters survive.
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    juce::File bundle, input, output;
    int blockSize = defaultBlockSize;

    for (int i = 0; i < args.size(); ++i)
    {
        // --render needs two following arguments; with fewer it falls through to the next branches
        // and ends in usage.
        if (args[i] == "--render" && i + 2 < args.size())
        {
            input = juce::File::getCurrentWorkingDirectory().getChildFile (args[++i]);
            output = juce::File::getCurrentWorkingDirectory().getChildFile (args[++i]);
        }
        else if (args[i] == "--block" && i + 1 < args.size())
        {
            blockSize = args[++i].getIntValue();
        }
        else if (args[i].startsWith ("-") || bundle != juce::File())
        {
            // Any other option, or a second bundle path, is a usage error: exit code 2 marks wrong
            // usage and 1 a failure to load or render.
            printUsage();
            return 2;
        }
        else
        {
            bundle = juce::File::getCurrentWorkingDirectory().getChildFile (args[i]);
        }
    }

    // A missing bundle, or a block size that getIntValue read as zero or below, is refused; for
    // example '--block abc' gives 0.
    if (bundle == juce::File() || blockSize <= 0)
    {
        printUsage();
        return 2;
    }

    juce::String error;
    auto plugin = glimmerlath::tools::loadVst3Plugin (bundle, defaultSampleRate, blockSize, error);

    if (plugin == nullptr)
    {
        std::cerr << error << "\n";
        return 1;
    }

    std::cout << "Plug-in: " << plugin->getName() << "\n";

    const auto parameters = glimmerlath::tools::describeParameters (*plugin);
    std::cout << "Parameters: " << parameters.size() << "\n";
    for (const auto& line : parameters)
        std::cout << "  " << line << "\n";

    const auto programs = glimmerlath::tools::describePrograms (*plugin);
    std::cout << "Programs: " << programs.size() << "\n";
    for (const auto& line : programs)
        std::cout << "  " << line << "\n";

    if (input != juce::File())
    {
        auto rendered = false;

        {
            // The inner scope destroys progressLine, which ends its line with a newline, before
            // the error or the result is printed.
            ProgressLine progressLine (getLengthInSeconds (input) > longFileSeconds);
            rendered = glimmerlath::tools::renderFile (*plugin, input, output, blockSize,
                                                       [&] (double fraction) { progressLine.update (fraction); }, error);
        }

        if (! rendered)
        {
            std::cerr << error << "\n";
            return 1;
        }

        std::cout << "Rendered " << output.getFullPathName() << "\n";
    }

    return 0;
}
