#pragma once

// Pieces of the scanning tests: a scratch folder tree on disk and the built
// shell libraries whose lists misbehave.

#include "HostTestSupport.h"

namespace scantest
{

/** A fresh folder under the temporary folder, removed with everything below it. */
struct ScratchFolder
{
    ScratchFolder()     { root.createDirectory(); }
    ~ScratchFolder()    { root.deleteRecursively (false); }

    /** A folder below the root (made with its parents). */
    juce::File folder (const juce::String& relativePath) const
    {
        const auto f = root.getChildFile (relativePath);
        EXPECT_TRUE (f.createDirectory().wasOk()) << relativePath;
        return f;
    }

    /** A copy of a library (or any file) at a path below the root. */
    juce::File copy (const juce::File& source, const juce::String& relativePath) const
    {
        const auto f = root.getChildFile (relativePath);
        EXPECT_TRUE (f.getParentDirectory().createDirectory().wasOk());
        EXPECT_TRUE (source.copyFileTo (f)) << source.getFullPathName();
        return f;
    }

    /** A text file at a path below the root. */
    juce::File text (const juce::String& relativePath, const juce::String& content = "not a library") const
    {
        const auto f = root.getChildFile (relativePath);
        EXPECT_TRUE (f.getParentDirectory().createDirectory().wasOk());
        EXPECT_TRUE (f.replaceWithText (content));
        return f;
    }

    /** A symbolic link at a path below the root to a native target text. */
    juce::File link (const juce::String& relativePath, const juce::String& target) const
    {
        const auto f = root.getChildFile (relativePath);
        EXPECT_TRUE (juce::File::createSymbolicLink (f, target, false)) << relativePath;
        return f;
    }

    juce::String path (const juce::String& relativePath) const
    {
        return root.getChildFile (relativePath).getFullPathName();
    }

    // A unique name: test programs run in parallel.
    const juce::File root { juce::File::getSpecialLocation (juce::File::tempDirectory)
                               .getChildFile ("glimmerlath-scan-" + juce::Uuid().toString()) };
};

/** A built shell library of the scanning tests: "duplicate", "cycling" or "endless". */
inline juce::File shellLibrary (const char* kind)
{
    return juce::File (SCANNING_SHELLS_DIR).getChildFile (kind).getChildFile (hosttest::libraryName ("TestShell"));
}

/** The uids of a list of descriptions, in order. */
inline std::vector<int> uidsOf (const juce::OwnedArray<juce::PluginDescription>& descriptions)
{
    std::vector<int> uids;

    for (const auto* d : descriptions)
        uids.push_back (d->uniqueId);

    return uids;
}

} // namespace scantest
