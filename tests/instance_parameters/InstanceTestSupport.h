#pragma once

// Pieces of the instance tests: a private copy of the engine under a chosen
// name (with a parameter description beside it, if wanted), and a dispatcher
// stand-in that answers chosen opcodes itself and passes the rest on.

#include "HostTestSupport.h"

#include <cstdio>
#include <functional>
#include <map>

namespace instancetest
{

/** The engine copied into a scratch folder of its own; removed with the object. */
struct EngineCopy
{
    explicit EngineCopy (const juce::String& fileName, const juce::String& description = {})
    {
        folder.createDirectory();
        file = folder.getChildFile (fileName);
        EXPECT_TRUE (hosttest::engineFile().copyFileTo (file));

        if (description.isNotEmpty())
            EXPECT_TRUE (file.withFileExtension ("vstxml").replaceWithText (description));
    }

    ~EngineCopy()   { folder.deleteRecursively(); }

    // A unique name: test programs run in parallel.
    const juce::File folder { juce::File::getSpecialLocation (juce::File::tempDirectory)
                                 .getChildFile ("glimmerlath-instance-" + juce::Uuid().toString()) };
    juce::File file;
};

/** While it lives, the effect's dispatcher answers the given opcodes through
    the test's functions; every other call reaches the engine unchanged.
*/
class DispatcherOverride
{
public:
    using Answer = std::function<vst2::IntPtr (int32_t index, vst2::IntPtr value, void* ptr)>;

    explicit DispatcherOverride (vst2::AEffect* e) : effect (e), original (e->dispatcher)
    {
        active() = this;
        effect->dispatcher = &dispatch;
    }

    ~DispatcherOverride()
    {
        effect->dispatcher = original;
        active() = nullptr;
    }

    void answer (int32_t opcode, Answer answer)   { answers[opcode] = std::move (answer); }

private:
    static DispatcherOverride*& active()
    {
        static DispatcherOverride* current = nullptr;
        return current;
    }

    static vst2::IntPtr dispatch (vst2::AEffect* e, int32_t opcode, int32_t index, vst2::IntPtr value, void* ptr, float opt)
    {
        auto* self = active();
        auto found = self->answers.find (opcode);

        if (found != self->answers.end())
            return found->second (index, value, ptr);

        return self->original (e, opcode, index, value, ptr, opt);
    }

    vst2::AEffect* const effect;
    const vst2::DispatcherProc original;
    std::map<int32_t, Answer> answers;

    JUCE_DECLARE_NON_COPYABLE (DispatcherOverride)
};

/** Sets the engine settings of every instance created while it lives. */
struct ConfiguredEngine
{
    explicit ConfiguredEngine (std::function<void (glimmerlath::engine::EngineSettings&)> change)
    {
        hosttest::probe().setConfigure ([change] (const std::string&, glimmerlath::engine::EngineSettings& s) { change (s); });
    }

    ~ConfiguredEngine()   { hosttest::probe().resetConfigure(); }
};

/** Copies text into a C buffer of the given size, NUL-terminated. */
inline void writeText (void* ptr, const char* text, size_t size)
{
    std::snprintf (static_cast<char*> (ptr), size, "%s", text);
}

} // namespace instancetest
