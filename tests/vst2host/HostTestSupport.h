#pragma once

// Shared pieces of the host-layer tests: the built stand-in engine files, a
// capturing logger, synchronous creation through the format, and pumping of
// the message thread (the test program's main thread).

#include "../support/EngineFiles.h"
#include "../support/MessageLoop.h"
#include <vst2host/ModuleHandle.h>
#include <vst2host/VSTPluginFormat.h>
#include <vst2host/VSTPluginInstance.h>

#include <engine/EngineProbe.h>
#include <platform/EngineLocation.h>

#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <thread>

namespace hosttest
{

namespace engine = glimmerlath::engine;

using testsupport::engineFile;

/** A library file name of this system: the name and the system's library extension. */
inline juce::String libraryName (const juce::String& name)
{
    return name + glimmerlath::platform::getLibraryExtension();
}

/** A library extension that this system's file test refuses: the other system's. */
inline juce::String foreignLibraryExtension()
{
    return juce::String (glimmerlath::platform::getLibraryExtension()) == ".dll" ? ".so" : ".dll";
}

inline engine::EngineProbe& probe()
{
    return engine::EngineProbe::get();
}

inline vst2::AEffect* effectOf (VSTPluginInstance& instance)
{
    return static_cast<vst2::AEffect*> (instance.getPlatformSpecificData());
}

using testsupport::pump;
using testsupport::pumpUntil;

/** Runs work on a thread of its own while the message loop keeps running. */
inline void runOnWorkerWhilePumping (const std::function<void()>& work)
{
    auto done = std::async (std::launch::async, work);
    ASSERT_TRUE (pumpUntil ([&] { return done.wait_for (std::chrono::seconds (0)) == std::future_status::ready; }, 20000));
    done.get();
}

//==============================================================================
/** Collects the lines written through juce::Logger while it lives. */
class CapturingLogger : public juce::Logger
{
public:
    CapturingLogger()           { juce::Logger::setCurrentLogger (this); }
    ~CapturingLogger() override { juce::Logger::setCurrentLogger (nullptr); }

    juce::StringArray lines() const
    {
        const juce::ScopedLock sl (lock);
        return captured;
    }

protected:
    void logMessage (const juce::String& message) override
    {
        const juce::ScopedLock sl (lock);
        captured.add (message);
    }

private:
    juce::CriticalSection lock;
    juce::StringArray captured;
};

//==============================================================================
/** The format with its creation entry reachable, so a test sees every callback. */
struct TestFormat : public VSTPluginFormat
{
    using VSTPluginFormat::createPluginInstance;
};

struct Creation
{
    std::unique_ptr<VSTPluginInstance> instance;
    juce::String error;
    int callbacks = 0;
};

inline juce::PluginDescription describe (const juce::String& path, int uniqueId = 0, int deprecatedUid = 0)
{
    juce::PluginDescription description;
    description.fileOrIdentifier = path;
    description.pluginFormatName = "VST";
    description.uniqueId = uniqueId;
    description.deprecatedUid = deprecatedUid;
    return description;
}

inline Creation create (const juce::PluginDescription& description, double sampleRate = 44100.0, int blockSize = 512)
{
    TestFormat format;
    Creation result;

    format.createPluginInstance (description, sampleRate, blockSize,
                                 [&] (std::unique_ptr<juce::AudioPluginInstance> instance, const juce::String& error)
                                 {
                                     ++result.callbacks;
                                     result.error = error;
                                     result.instance.reset (dynamic_cast<VSTPluginInstance*> (instance.release()));
                                 });
    return result;
}

inline Creation create (const juce::File& file, double sampleRate = 44100.0, int blockSize = 512)
{
    return create (describe (file.getFullPathName()), sampleRate, blockSize);
}

//==============================================================================
/** Every host-layer test starts with a quiet probe and ends with every library unloaded. */
class HostTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        probe().resetConfigure();
        probe().setListener (nullptr);
        probe().clear();
    }

    void TearDown() override
    {
        probe().setListener (nullptr);
        probe().resetConfigure();
        EXPECT_EQ (ModuleHandle::openModules().size(), 0);
        EXPECT_EQ (probe().loadedLibraries(), 0);
    }

    static std::vector<engine::EngineEvent> dispatchesOf (vst2::AEffect* effect)
    {
        return probe().events (engine::EngineEventKind::dispatch, effect);
    }
};

} // namespace hosttest
