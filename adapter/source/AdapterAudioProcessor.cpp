/*
 * Hosts a VST2 engine library inside the adapter processor. The constructor forms three candidate
 * engine paths, and loadEngine tries them in turn until one yields an instance. A loaded engine is
 * prepared at a nonzero rate and block size, given the adapter's play head, and has the processor
 * added as its listener. Its raw effect pointer is then kept for direct dispatcher calls.
 * Parameter names and identifiers are built once at load: numbered under AAX, and made id-unique
 * under VST3. The destructor must release the engine before the play head it reads.
 */
#include "adapter/AdapterAudioProcessor.h"
#include "adapter/EngineCandidates.h"
#include "adapter/ModuleIdentity.h"
#include "adapter/Vst3ParameterIDs.h"

#include "platform/EngineLocation.h"
#include "vst2host/EffectText.h"
#include "vst2host/VSTPluginFormat.h"
#include "vst2host/VstInterface.h"

#include <cstdio>
#include <cstring>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

namespace
{
    // Under AAX the engine's parameter count is capped at this; parameters beyond it are neither
    // named nor counted by getNumParameters.
    constexpr int maxAAXParameters = 19999;
    // The engine's raw name is read into 64 bytes, cut at 26 characters, then formatted with its
    // number into 128 bytes.
    constexpr size_t aaxNameBufferSize = 64;
    constexpr size_t aaxNameLength = 26;
    constexpr size_t aaxFormattedNameSize = 128;

    // A fixed description of the engine for the VST format, two inputs and two outputs. Only
    // fileOrIdentifier is left open, and loadEngine sets it for each candidate.
    juce::PluginDescription makeEngineDescription()
    {
        using namespace glimmerlath;

        juce::PluginDescription description;
        description.name = identity::engineName;
        description.descriptiveName = identity::engineName;
        description.pluginFormatName = "VST";
        description.category = "Synth";
        description.manufacturerName = identity::manufacturer;
        description.version = identity::version;
        description.deprecatedUid = identity::pluginCodeValue;
        description.uniqueId = identity::pluginCodeValue;
        description.isInstrument = false;
        description.numInputChannels = 2;
        description.numOutputChannels = 2;
        description.hasSharedContainer = false;
        return description;
    }
}

// Lets a test choose the host type that loadEngine sees; by default JUCE's PluginHostType is
// asked.
AdapterAudioProcessor::HostTypeSource AdapterAudioProcessor::hostTypeSource = &AdapterAudioProcessor::getJuceHostType;

juce::PluginHostType::HostType AdapterAudioProcessor::getJuceHostType()
{
    return juce::PluginHostType().type;
}

AdapterAudioProcessor::AdapterAudioProcessor()
{
    // A mono main input is noted here; the engine itself is always configured with two inputs and
    // two outputs.
    if (auto* input = getBus (true, 0))
        monoInput = input->getCurrentLayout() == juce::AudioChannelSet::mono();

    // When the module file sits inside a .vst3 bundle, the bundle folder stands for the module, so
    // the sibling candidate lies beside the bundle.
    const auto modulePath = EngineCandidates::getModuleOwnPath (
                                juce::File::getSpecialLocation (juce::File::currentApplicationFile)).getFullPathName();

    // Holds the user's VST path, or empty text when it cannot be read; it is converted to UTF-8
    // before the candidates are formed.
    char vstPath[glimmerlath::platform::userVstPathBufferSize];
    readEnginePathFromRegistry (vstPath);

    const auto candidates = EngineCandidates::make (modulePath,
                                                    juce::String::fromUTF8 (glimmerlath::platform::userVstPathAsUtf8 (vstPath).c_str()));
    siblingEnginePath = candidates.siblingEnginePath;
    bundleEnginePath = candidates.bundleEnginePath;
    makerFolder = candidates.makerFolder;
    makerFolderEnginePath = candidates.makerFolderEnginePath;

    // Created before loading because loadEngine hands it to the engine instance.
    customPlayHead = std::make_unique<juce::CustomPlayHead>();
    // The format manager takes ownership of the format object.
    formatManager.addFormat (new VSTPluginFormat());

    engineDescription = makeEngineDescription();
    engineDescription.fileOrIdentifier = siblingEnginePath;
    // A non-empty error to start with. Each load attempt overwrites it, and only an empty error
    // together with an instance counts as success.
    engineLoadError = " not loaded ";

    loadEngine();
}

AdapterAudioProcessor::~AdapterAudioProcessor()
{
    // The engine instance reads the play head and calls this listener until it is gone.
    engineInstance.reset();
    customPlayHead.reset();
}

void AdapterAudioProcessor::loadEngine()
{
    // The wrappers set the processor's own rate and block size only after
    // construction; the engine is never told a rate or block size of 0.
    const auto engineRate = getSampleRate() > 0.0 ? getSampleRate() : fallbackSampleRate;
    const auto engineBlockSize = getBlockSize() > 0 ? getBlockSize() : fallbackBlockSize;

    // Order matters: sibling, then bundle, then maker-folder path. If every candidate fails,
    // engineInstance stays null and engineLoadError keeps the last attempt's error.
    for (const auto& candidate : { siblingEnginePath, bundleEnginePath, makerFolderEnginePath })
    {
        engineDescription.fileOrIdentifier = candidate;
        engineInstance = formatManager.createPluginInstance (engineDescription, engineRate, engineBlockSize, engineLoadError);

        if (engineLoadError.isEmpty() && engineInstance != nullptr)
            break;

        // An instance that came with an error is discarded, not kept.
        engineInstance.reset();
    }

    if (engineInstance == nullptr)
        return;

    // Prepared with the same rate and block size it was created with.
    engineInstance->prepareToPlay (engineRate, engineBlockSize);
    engineInstance->setPlayConfigDetails (2, 2, engineRate, engineBlockSize);

    engineInstance->setPlayHead (customPlayHead.get());
    engineInstance->addListener (this);

    // Without the raw effect pointer, loading stops here, so the parameter count, names and
    // wrapper code are not set up.
    engineEffect = static_cast<vst2::AEffect*> (engineInstance->getPlatformSpecificData());

    if (engineEffect == nullptr)
        return;

    vst2::ERect* editorRect = nullptr;
    callEngineDispatcher (vst2::effEditGetRect, 0, 0, &editorRect, 0.0f);

    engineEffect->resvd1 = 0;
    // Stores a code for the wrapper type in the engine's reserved field, for example 1 under VST3,
    // 2 under AAX, and 0 for any type not listed.
    engineEffect->resvd1 = (vst2::IntPtr) getWrapperTypeCode (wrapperType);
    isVST3 = wrapperType == wrapperType_VST3;
    isAAX = wrapperType == wrapperType_AAX;

    numEngineParams = engineEffect->numParams;

    if (isAAX && numEngineParams > maxAAXParameters)
        numEngineParams = maxAAXParameters;

    buildParameterNames();

    // The host type comes through hostTypeSource so it can be replaced. When the description
    // matches, setParameter drops host writes under AAX.
    juce::PluginHostType host;
    host.type = hostTypeSource();

    if (juce::String (host.getHostDescription()) == "ProTools")
        suppressSetParameter = true;
}

// Builds one display name and one identifier per engine parameter, in index order, up to the
// capped count.
void AdapterAudioProcessor::buildParameterNames()
{
    parameterNames.clear();
    int visibleNumber = 1;
    int hiddenNumber = 1;

    for (int i = 0; i < numEngineParams; ++i)
    {
        if (isAAX)
        {
            char engineName[aaxNameBufferSize] = {};
            callEngineDispatcher (vst2::effGetParamName, i, 0, engineName, 0.0f);
            // Cuts the engine's name to at most 26 characters before it is numbered.
            engineName[aaxNameLength] = 0;

            char name[aaxFormattedNameSize] = {};

            // Visible and hidden parameters are numbered separately, each from 1 with four digits.
            // For example, visible indices 0 and 2 around a hidden index 1 give "0001 <name>",
            // "0001 " and "0002 <name>".
            if (isParameterVisible (i))
                std::snprintf (name, sizeof (name), "%04d %s", visibleNumber++, engineName);
            else
                std::snprintf (name, sizeof (name), "%04d ", hiddenNumber++);

            // Decodes the formatted bytes as engine text, reading no further than the buffer.
            parameterNames.add (textFromEffectBytes (name, sizeof (name)));
        }
        else
        {
            // Outside AAX a hidden parameter is named from its index, for example "internal_7".
            parameterNames.add (isParameterVisible (i) ? getEngineParameterName (i)
                                                       : "internal_" + juce::String (i));
        }
    }

    // The numbered AAX names are unique already; under VST3 an id the name gives may be taken.
    parameterIDs = isAAX ? parameterNames
                         : Vst3ParameterIDs::makeIdentifiers (parameterNames, getNumPrograms());
}

// A parameter is hidden when there is no engine, or its name is empty or starts with '-'. A
// leading '~' also hides it, except under AAX.
bool AdapterAudioProcessor::isParameterVisible (int index) const
{
    if (engineInstance == nullptr)
        return false;

    const auto name = getEngineParameterName (index);

    if (name.isEmpty() || name[0] == '-')
        return false;

    return isAAX || name[0] != '~';
}

// Leaves empty text whenever the platform read fails, so an empty VST path reaches the candidates.
void AdapterAudioProcessor::readEnginePathFromRegistry (char (&buffer)[256])
{
    buffer[0] = 0;

    if (! glimmerlath::platform::readUserVstPath (buffer, sizeof (buffer)))
        buffer[0] = 0;
}

// The code the engine receives through its reserved field; any wrapper type not listed gives 0.
juce::pointer_sized_int AdapterAudioProcessor::getWrapperTypeCode (WrapperType type) noexcept
{
    switch (type)
    {
        case wrapperType_VST3:          return 1;
        case wrapperType_AAX:           return 2;
        case wrapperType_AudioUnit:     return 3;
        case wrapperType_AudioUnitv3:   return 4;
        case wrapperType_Standalone:    return 5;
        default:                        return 0;
    }
}

juce::pointer_sized_int AdapterAudioProcessor::callEngineDispatcher (int opcode, int index, juce::pointer_sized_int value,
                                                                     void* ptr, float opt) const noexcept
{
    // Returns 0 without an engine or dispatcher and also when the call throws, so a 0 result does
    // not tell a failure from a real 0.
    if (engineEffect == nullptr || engineEffect->dispatcher == nullptr)
        return 0;

    try
    {
        return (juce::pointer_sized_int) engineEffect->dispatcher (engineEffect, opcode, index, value, ptr, opt);
    }
    catch (...)
    {
        return 0;
    }
}

// The three paths, in the order loadEngine tries them.
juce::StringArray AdapterAudioProcessor::getEngineCandidates() const
{
    return { siblingEnginePath, bundleEnginePath, makerFolderEnginePath };
}

// The factory the JUCE plug-in wrappers call to create each processor instance.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new AdapterAudioProcessor();
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
