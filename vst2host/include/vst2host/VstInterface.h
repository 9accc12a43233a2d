#pragma once

// The byte-level interface between a host and a VST 2.4 effect library:
// calling forms, the effect record, opcodes, flags and the records passed by
// pointer. Every width and offset here is fixed by the x86-64 ABI of the
// libraries on the other side, hence the static_asserts under each record.

#include <cstddef>
#include <cstdint>

namespace vst2
{

using IntPtr = int64_t;     // pointer-sized signed integer of every call form

struct AEffect;

/** 'abcd' as a 32-bit integer whose most significant byte is 'a'. */
constexpr int32_t fourCharCode (const char (&code)[5]) noexcept
{
    return (int32_t) (((uint32_t) (uint8_t) code[0] << 24) | ((uint32_t) (uint8_t) code[1] << 16)
                    | ((uint32_t) (uint8_t) code[2] << 8)  |  (uint32_t) (uint8_t) code[3]);
}

//==============================================================================
// Calling forms

/** The host callback that every effect receives from its entry point. */
using HostCallback       = IntPtr (*) (AEffect* effect, int32_t opcode, int32_t index, IntPtr value, void* ptr, float opt);
/** The effect's dispatcher. */
using DispatcherProc     = IntPtr (*) (AEffect* effect, int32_t opcode, int32_t index, IntPtr value, void* ptr, float opt);
/** process (accumulating) and processReplacing. */
using ProcessProc        = void (*) (AEffect* effect, float** inputs, float** outputs, int32_t sampleFrames);
/** processDoubleReplacing. */
using ProcessDoubleProc  = void (*) (AEffect* effect, double** inputs, double** outputs, int32_t sampleFrames);
using SetParameterProc   = void (*) (AEffect* effect, int32_t index, float value);
using GetParameterProc   = float (*) (AEffect* effect, int32_t index);
/** The library's entry point, exported as "VSTPluginMain" or else "main". */
using PluginEntryProc    = AEffect* (*) (HostCallback hostCallback);

constexpr const char* entryPointName       = "VSTPluginMain";
constexpr const char* legacyEntryPointName = "main";

//==============================================================================
/** The effect record. Allocated and owned by the effect until effClose. */
struct AEffect
{
    int32_t magic;                          // kEffectMagic
    int32_t padding4;
    DispatcherProc dispatcher;
    ProcessProc process;                    // accumulating, used without effFlagsCanReplacing
    SetParameterProc setParameter;
    GetParameterProc getParameter;
    int32_t numPrograms;                    // a negative count counts as 0
    int32_t numParams;
    int32_t numInputs;
    int32_t numOutputs;
    int32_t flags;                          // effFlags* bits
    int32_t padding60;
    IntPtr resvd1;                          // the wrapper-type code, written by the adapter
    IntPtr resvd2;                          // the owning host instance; 0 until fully created
    int32_t initialDelay;                   // latency in samples
    uint8_t unused84[12];
    void* object;
    void* user;
    int32_t uniqueID;
    int32_t version;
    ProcessProc processReplacing;
    ProcessDoubleProc processDoubleReplacing;
};

static_assert (sizeof (AEffect) == 136);
static_assert (offsetof (AEffect, magic) == 0);
static_assert (offsetof (AEffect, dispatcher) == 8);
static_assert (offsetof (AEffect, process) == 16);
static_assert (offsetof (AEffect, setParameter) == 24);
static_assert (offsetof (AEffect, getParameter) == 32);
static_assert (offsetof (AEffect, numPrograms) == 40);
static_assert (offsetof (AEffect, numParams) == 44);
static_assert (offsetof (AEffect, numInputs) == 48);
static_assert (offsetof (AEffect, numOutputs) == 52);
static_assert (offsetof (AEffect, flags) == 56);
static_assert (offsetof (AEffect, resvd1) == 64);
static_assert (offsetof (AEffect, resvd2) == 72);
static_assert (offsetof (AEffect, initialDelay) == 80);
static_assert (offsetof (AEffect, object) == 96);
static_assert (offsetof (AEffect, user) == 104);
static_assert (offsetof (AEffect, uniqueID) == 112);
static_assert (offsetof (AEffect, version) == 116);
static_assert (offsetof (AEffect, processReplacing) == 120);
static_assert (offsetof (AEffect, processDoubleReplacing) == 128);

constexpr int32_t kEffectMagic = fourCharCode ("VstP");
static_assert (kEffectMagic == 0x56737450);

// Bits of AEffect::flags
constexpr int32_t effFlagsHasEditor           = 0x1;
constexpr int32_t effFlagsCanReplacing        = 0x10;
constexpr int32_t effFlagsProgramChunks       = 0x20;
constexpr int32_t effFlagsIsSynth             = 0x100;
constexpr int32_t effFlagsNoSoundInStop       = 0x200;
constexpr int32_t effFlagsCanDoubleReplacing  = 0x1000;

//==============================================================================
// Dispatcher opcodes (host to effect)
enum DispatcherOpcode : int32_t
{
    effOpen                   = 0,
    effClose                  = 1,
    effSetProgram             = 2,
    effGetProgram             = 3,
    effSetProgramName         = 4,
    effGetProgramName         = 5,
    effGetParamLabel          = 6,
    effGetParamDisplay        = 7,
    effGetParamName           = 8,
    effSetSampleRate          = 10,
    effSetBlockSize           = 11,
    effMainsChanged           = 12,
    effEditGetRect            = 13,
    effEditOpen               = 14,
    effEditClose              = 15,
    effEditIdle               = 19,
    effIdentify               = 22,
    effGetChunk               = 23,
    effSetChunk               = 24,
    effProcessEvents          = 25,
    effCanBeAutomated         = 26,
    effGetProgramNameIndexed  = 29,
    effConnectInput           = 31,
    effConnectOutput          = 32,
    effGetInputProperties     = 33,
    effGetOutputProperties    = 34,
    effGetPlugCategory        = 35,
    effSetSpeakerArrangement  = 42,
    effSetBypass              = 44,
    effGetEffectName          = 45,
    effGetVendorString        = 47,
    effGetProductString       = 48,
    effGetVendorVersion       = 49,
    effVendorSpecific         = 50,
    effCanDo                  = 51,
    effGetTailSize            = 52,
    effIdle                   = 53,
    effKeysRequired           = 57,
    effGetSpeakerArrangement  = 69,
    effShellGetNextPlugin     = 70,
    effStartProcess           = 71,
    effStopProcess            = 72,
    effSetProcessPrecision    = 77
};

// Host-callback opcodes (effect to host)
enum HostOpcode : int32_t
{
    audioMasterAutomate                 = 0,
    audioMasterVersion                  = 1,
    audioMasterCurrentId                = 2,
    audioMasterIdle                     = 3,
    audioMasterPinConnected             = 4,
    audioMasterWantMidi                 = 6,
    audioMasterGetTime                  = 7,
    audioMasterProcessEvents            = 8,
    audioMasterTempoAt                  = 10,
    audioMasterIOChanged                = 13,
    audioMasterNeedIdle                 = 14,
    audioMasterSizeWindow               = 15,
    audioMasterGetSampleRate            = 16,
    audioMasterGetBlockSize             = 17,
    audioMasterGetCurrentProcessLevel   = 23,
    audioMasterGetAutomationState       = 24,
    audioMasterGetVendorString          = 32,
    audioMasterGetProductString         = 33,
    audioMasterGetVendorVersion         = 34,
    audioMasterCanDo                    = 37,
    audioMasterGetDirectory             = 41,
    audioMasterUpdateDisplay            = 42,
    audioMasterBeginEdit                = 43,
    audioMasterEndEdit                  = 44
};

/** effGetPlugCategory's answer for a library that holds several effects. */
constexpr int32_t kPlugCategShell = 10;

/** effGetChunk / effSetChunk index. */
constexpr int32_t kChunkBank = 0, kChunkProgram = 1;

/** A capability answer counts as yes only when its low 32 bits, signed, are above 0. */
constexpr bool canDoAnswerIsYes (IntPtr answer) noexcept
{
    return (int32_t) (uint32_t) (uint64_t) answer > 0;
}

//==============================================================================
/** Time and transport information; the host owns it, audioMasterGetTime returns its address. */
struct VstTimeInfo
{
    double samplePos;
    double sampleRate;
    double nanoSeconds;
    double ppqPos;
    double tempo;
    double barStartPos;
    double cycleStartPos;
    double cycleEndPos;
    int32_t timeSigNumerator;
    int32_t timeSigDenominator;
    int32_t smpteOffset;            // in 1/80 of a frame
    int32_t smpteFrameRate;         // VstSmpteFrameRate
    int32_t samplesToNextClock;
    int32_t flags;                  // kVst* time flags
};

static_assert (sizeof (VstTimeInfo) == 88);
static_assert (offsetof (VstTimeInfo, samplePos) == 0);
static_assert (offsetof (VstTimeInfo, sampleRate) == 8);
static_assert (offsetof (VstTimeInfo, nanoSeconds) == 16);
static_assert (offsetof (VstTimeInfo, ppqPos) == 24);
static_assert (offsetof (VstTimeInfo, tempo) == 32);
static_assert (offsetof (VstTimeInfo, barStartPos) == 40);
static_assert (offsetof (VstTimeInfo, cycleStartPos) == 48);
static_assert (offsetof (VstTimeInfo, cycleEndPos) == 56);
static_assert (offsetof (VstTimeInfo, timeSigNumerator) == 64);
static_assert (offsetof (VstTimeInfo, timeSigDenominator) == 68);
static_assert (offsetof (VstTimeInfo, smpteOffset) == 72);
static_assert (offsetof (VstTimeInfo, smpteFrameRate) == 76);
static_assert (offsetof (VstTimeInfo, samplesToNextClock) == 80);
static_assert (offsetof (VstTimeInfo, flags) == 84);

// Bits of VstTimeInfo::flags
constexpr int32_t kVstTransportChanged     = 0x1;
constexpr int32_t kVstTransportPlaying     = 0x2;
constexpr int32_t kVstTransportCycleActive = 0x4;
constexpr int32_t kVstTransportRecording   = 0x8;
constexpr int32_t kVstAutomationWriting    = 0x40;
constexpr int32_t kVstAutomationReading    = 0x80;
constexpr int32_t kVstNanosValid           = 0x100;
constexpr int32_t kVstPpqPosValid          = 0x200;
constexpr int32_t kVstTempoValid           = 0x400;
constexpr int32_t kVstBarsValid            = 0x800;
constexpr int32_t kVstCyclePosValid        = 0x1000;
constexpr int32_t kVstTimeSigValid         = 0x2000;
constexpr int32_t kVstSmpteValid           = 0x4000;

// VstSmpteFrameRate codes; a pulled-down rate is the base rate / 1.001
enum VstSmpteFrameRate : int32_t
{
    kVstSmpte24fps     = 0,
    kVstSmpte25fps     = 1,
    kVstSmpte2997fps   = 2,
    kVstSmpte30fps     = 3,
    kVstSmpte2997dfps  = 4,
    kVstSmpte30dfps    = 5,
    kVstSmpte239fps    = 10,
    kVstSmpte249fps    = 11,
    kVstSmpte599fps    = 12,
    kVstSmpte60fps     = 13
};

//==============================================================================
// Events

constexpr int32_t kVstMidiType  = 1;
constexpr int32_t kVstSysExType = 6;

/** Common head of every event record. */
struct VstEvent
{
    int32_t type;
    int32_t byteSize;
    int32_t deltaFrames;
    int32_t flags;
    uint8_t data[16];
};

static_assert (sizeof (VstEvent) == 32);

/** An event list: numEvents pointers follow the header. */
struct VstEvents
{
    int32_t numEvents;
    int32_t padding4;
    IntPtr reserved;
    VstEvent* events[2];            // really numEvents entries
};

static_assert (offsetof (VstEvents, numEvents) == 0);
static_assert (offsetof (VstEvents, reserved) == 8);
static_assert (offsetof (VstEvents, events) == 16);

/** Bytes of a VstEvents block with room for n event pointers. */
constexpr size_t vstEventsSizeFor (int n) noexcept
{
    return offsetof (VstEvents, events) + sizeof (VstEvent*) * (size_t) (n > 0 ? n : 0);
}

struct VstMidiEvent
{
    int32_t type;                   // kVstMidiType
    int32_t byteSize;               // 32
    int32_t deltaFrames;
    int32_t flags;
    int32_t noteLength;
    int32_t noteOffset;
    uint8_t midiData[4];            // status byte and up to 3 data bytes
    int8_t detune;
    uint8_t noteOffVelocity;
    uint8_t reserved1;
    uint8_t reserved2;
};

static_assert (sizeof (VstMidiEvent) == 32);
static_assert (offsetof (VstMidiEvent, deltaFrames) == 8);
static_assert (offsetof (VstMidiEvent, flags) == 12);
static_assert (offsetof (VstMidiEvent, noteLength) == 16);
static_assert (offsetof (VstMidiEvent, noteOffset) == 20);
static_assert (offsetof (VstMidiEvent, midiData) == 24);
static_assert (offsetof (VstMidiEvent, detune) == 28);
static_assert (offsetof (VstMidiEvent, noteOffVelocity) == 29);
static_assert (offsetof (VstMidiEvent, reserved1) == 30);

struct VstMidiSysexEvent
{
    int32_t type;                   // kVstSysExType
    int32_t byteSize;               // 48
    int32_t deltaFrames;
    int32_t flags;
    int32_t dumpBytes;
    int32_t padding20;
    IntPtr resvd1;
    char* sysexDump;                // the complete message
    IntPtr resvd2;
};

static_assert (sizeof (VstMidiSysexEvent) == 48);
static_assert (offsetof (VstMidiSysexEvent, deltaFrames) == 8);
static_assert (offsetof (VstMidiSysexEvent, flags) == 12);
static_assert (offsetof (VstMidiSysexEvent, dumpBytes) == 16);
static_assert (offsetof (VstMidiSysexEvent, resvd1) == 24);
static_assert (offsetof (VstMidiSysexEvent, sysexDump) == 32);
static_assert (offsetof (VstMidiSysexEvent, resvd2) == 40);

//==============================================================================
/** The editor rectangle in physical pixels, owned by the effect. */
struct ERect
{
    int16_t top;
    int16_t left;
    int16_t bottom;
    int16_t right;
};

static_assert (sizeof (ERect) == 8);
static_assert (offsetof (ERect, top) == 0);
static_assert (offsetof (ERect, left) == 2);
static_assert (offsetof (ERect, bottom) == 4);
static_assert (offsetof (ERect, right) == 6);

//==============================================================================
constexpr int32_t kVstPinIsStereo   = 0x2;
constexpr int32_t kVstPinUseSpeaker = 0x4;

/** Filled by the effect for effGetInputProperties / effGetOutputProperties. */
struct VstPinProperties
{
    char label[64];
    int32_t flags;                  // kVstPinIsStereo, kVstPinUseSpeaker
    int32_t arrangementType;
    char shortLabel[8];
    uint8_t future[48];
};

static_assert (sizeof (VstPinProperties) == 128);
static_assert (offsetof (VstPinProperties, flags) == 64);
static_assert (offsetof (VstPinProperties, arrangementType) == 68);
static_assert (offsetof (VstPinProperties, shortLabel) == 72);
static_assert (offsetof (VstPinProperties, future) == 80);

/** One channel of a speaker arrangement; only its type is written by the host. */
struct VstSpeakerProperties
{
    uint8_t unused0[80];
    int32_t type;
    uint8_t unused84[28];
};

static_assert (sizeof (VstSpeakerProperties) == 112);
static_assert (offsetof (VstSpeakerProperties, type) == 80);

struct VstSpeakerArrangement
{
    int32_t type;                   // arrangement type number
    int32_t numChannels;
    VstSpeakerProperties speakers[8];   // a host-built record has room for max(8, numChannels)
};

static_assert (offsetof (VstSpeakerArrangement, numChannels) == 4);
static_assert (offsetof (VstSpeakerArrangement, speakers) == 8);
static_assert (sizeof (VstSpeakerArrangement) == 8 + 8 * 112);

/** Bytes of a host-built arrangement for n channels. */
constexpr size_t vstSpeakerArrangementSizeFor (int n) noexcept
{
    return offsetof (VstSpeakerArrangement, speakers) + sizeof (VstSpeakerProperties) * (size_t) (n > 8 ? n : 8);
}

//==============================================================================
// Capability texts the host asks the effect (effCanDo)
namespace effectCanDo
{
    constexpr const char* bypass                 = "bypass";
    constexpr const char* receiveVstMidiEvent    = "receiveVstMidiEvent";
    constexpr const char* sendVstMidiEvent       = "sendVstMidiEvent";
    constexpr const char* mpe                    = "MPE";
    constexpr const char* supportsViewDpiScaling = "supportsViewDpiScaling";
}

/** Capability texts the host answers yes to (audioMasterCanDo), in this order. */
constexpr const char* hostCanDos[] = { "supplyIdle", "sendVstEvents", "sendVstMidiEvent", "sendVstTimeInfo",
                                       "receiveVstEvents", "receiveVstMidiEvent", "supportShell",
                                       "sizeWindow", "shellCategory" };

// Content scale, vendor-specific: effVendorSpecific with these index and value, opt = scale
constexpr int32_t kContentScaleIndex = fourCharCode ("PreS");
constexpr int32_t kContentScaleValue = fourCharCode ("AeCs");
static_assert (kContentScaleIndex == 0x50726553 && kContentScaleValue == 0x41654373);

constexpr int32_t kVstProcessLevelOffline = 4;
constexpr int32_t kVstProcessPrecision64  = 1;
constexpr int32_t kVstProcessPrecision32  = 0;

constexpr IntPtr kHostVersion       = 2400;
constexpr IntPtr kHostVendorVersion = 0x0101;

} // namespace vst2
