// The host callback entry and the answers that need no instance: host
// identity, capabilities, and the defaults seen while an effect is created.

#include <vst2host/VSTPluginInstance.h>

#include <cstring>

using namespace vst2;

IntPtr VSTPluginInstance::audioMaster (vst2::AEffect* effect, int32_t opcode, int32_t index, IntPtr value, void* ptr, float opt)
{
    // Nothing may unwind into the effect's code.
    try
    {
        // resvd2 holds the owning instance only once it is fully created; before that, including
        // calls made from inside the entry point, requests get the instance-free answers of
        // handleGeneralRequest.
        if (effect != nullptr && effect->resvd2 != 0)
            return reinterpret_cast<VSTPluginInstance*> (effect->resvd2)->handleEffectRequest (opcode, index, value, ptr, opt);

        return handleGeneralRequest (opcode, ptr);
    }
    catch (...)
    {
        return 0;
    }
}

IntPtr VSTPluginInstance::handleGeneralRequest (int32_t opcode, void* ptr)
{
    switch (opcode)
    {
        case audioMasterVersion:             return kHostVersion;
        // Answers with the global that module loading resets to 0 before each load.
        case audioMasterCurrentId:           return requestedShellUid;
        // Fixed defaults, since no instance yet holds a rate or block size.
        case audioMasterGetSampleRate:       return 44100;
        case audioMasterGetBlockSize:        return 512;
        case audioMasterGetAutomationState:  return 1;
        case audioMasterGetVendorVersion:    return kHostVendorVersion;
        case audioMasterGetProductString:    return writeProductString (ptr);

        case audioMasterGetVendorString:
        {
            static const juce::PluginHostType hostType;

            // Copies four characters and their terminating zero; which text is sent depends only
            // on the detected host type.
            if (ptr != nullptr)
                std::memcpy (ptr, hostType.isReason() ? "PROP" : "QZLW", 5);

            return 1;
        }

        case audioMasterCanDo:
        {
            if (ptr == nullptr)
                return 0;

            // Only an exact, case-sensitive match with one of the texts in hostCanDos counts as
            // yes.
            for (auto* text : hostCanDos)
                if (std::strcmp (static_cast<const char*> (ptr), text) == 0)
                    return 1;

            return 0;
        }

        default:
            return 0;
    }
}

// Starts from a fixed default, takes the upper-cased host executable name when it contains any of
// four listed words, and lets the two host-type checks override both, the second winning when both
// hold.
juce::String VSTPluginInstance::chooseProductString (bool hostIsReason, bool hostIsReaper, const juce::String& hostPath)
{
    juce::String text ("Orvantine");

    // Example: a path ending in a separator gives an empty name, so the default text stays.
    const auto name = hostPath.fromLastOccurrenceOf (juce::File::getSeparatorString(), false, false).toUpperCase();

    if (name.isNotEmpty())
        for (auto* word : { "MASCHINE", "KOMPLETE", "REAPER", "REASON" })
            if (name.contains (word))
                text = name;

    if (hostIsReason)
        text = "REASON";

    if (hostIsReaper)
        text = "REAPER";

    return text;
}

IntPtr VSTPluginInstance::writeProductString (void* ptr)
{
    static const juce::PluginHostType hostType;

    const auto text = chooseProductString (hostType.isReason(),
                                           hostType.isReaper(),
                                           juce::File::getSpecialLocation (juce::File::hostApplicationPath).getFullPathName());

    // At most 62 bytes of whole characters and a terminating zero.
    if (ptr != nullptr)
        text.copyToUTF8 (static_cast<char*> (ptr), 63);

    return 1;
}
