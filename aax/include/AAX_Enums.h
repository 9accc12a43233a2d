#pragma once

#include "AAX.h"

/** Stem formats: the channel layout's index in the top 16 bits, its channel count in the low 16. */
constexpr int32_t AAX_STEM_FORMAT (uint32_t index, uint32_t channels)   { return (int32_t) ((index << 16) | channels); }

#define AAX_STEM_FORMAT_INDEX(stemFormat)          ((int32_t) (((uint32_t) (stemFormat) >> 16) & 0xFFFFu))
#define AAX_STEM_FORMAT_CHANNEL_COUNT(stemFormat)  ((int32_t) ((uint32_t) (stemFormat) & 0xFFFFu))

enum AAX_EStemFormat : int32_t
{
    AAX_eStemFormat_Mono        = AAX_STEM_FORMAT (0, 1),
    AAX_eStemFormat_Stereo      = AAX_STEM_FORMAT (1, 2),
    AAX_eStemFormat_LCR         = AAX_STEM_FORMAT (2, 3),
    AAX_eStemFormat_LCRS        = AAX_STEM_FORMAT (3, 4),
    AAX_eStemFormat_Quad        = AAX_STEM_FORMAT (4, 4),
    AAX_eStemFormat_5_0         = AAX_STEM_FORMAT (5, 5),
    AAX_eStemFormat_5_1         = AAX_STEM_FORMAT (6, 6),
    AAX_eStemFormat_6_0         = AAX_STEM_FORMAT (7, 6),
    AAX_eStemFormat_6_1         = AAX_STEM_FORMAT (8, 7),
    AAX_eStemFormat_7_0_SDDS    = AAX_STEM_FORMAT (9, 7),
    AAX_eStemFormat_7_1_SDDS    = AAX_STEM_FORMAT (10, 8),
    AAX_eStemFormat_7_0_DTS     = AAX_STEM_FORMAT (11, 7),
    AAX_eStemFormat_7_1_DTS     = AAX_STEM_FORMAT (12, 8),
    AAX_eStemFormat_7_0_2       = AAX_STEM_FORMAT (13, 9),
    AAX_eStemFormat_7_1_2       = AAX_STEM_FORMAT (14, 10),
    AAX_eStemFormat_Ambi_1_ACN  = AAX_STEM_FORMAT (15, 4),
    AAX_eStemFormat_Ambi_2_ACN  = AAX_STEM_FORMAT (16, 9),
    AAX_eStemFormat_Ambi_3_ACN  = AAX_STEM_FORMAT (17, 16),
    AAX_eStemFormat_Reserved_1  = AAX_STEM_FORMAT (18, 0),
    AAX_eStemFormat_Reserved_2  = AAX_STEM_FORMAT (19, 0),
    AAX_eStemFormat_Reserved_3  = AAX_STEM_FORMAT (20, 0),
    AAX_eStemFormatNum          = 21,                        // number of layouts, not a format
    AAX_eStemFormat_None        = (int32_t) 0xFF9C0000,      // a side without channels
    AAX_eStemFormat_Any         = (int32_t) 0xFFFF0000,
    AAX_eStemFormat_INT32_MAX   = 0x7FFFFFFF
};

/** Property ids of property maps. */
enum AAX_EProperty : int32_t
{
    AAX_eProperty_ManufacturerID                    = 11,
    AAX_eProperty_ProductID                         = 12,
    AAX_eProperty_PlugInID_Native                   = 13,
    AAX_eProperty_PlugInID_AudioSuite               = 14,
    AAX_eProperty_PlugInID_TI                       = 15,
    AAX_eProperty_NativeProcessProc                 = 36,
    AAX_eProperty_NativeInstanceInitProc            = 37,
    AAX_eProperty_NativeBackgroundProc              = 38,
    AAX_eProperty_TIDLLFileName                     = 39,
    AAX_eProperty_TIProcessProc                     = 40,
    AAX_eProperty_TIInstanceInitProc                = 41,
    AAX_eProperty_TIBackgroundProc                  = 42,
    AAX_eProperty_InputStemFormat                   = 51,
    AAX_eProperty_OutputStemFormat                  = 52,
    AAX_eProperty_NativeAudioBufferLength           = 54,
    AAX_eProperty_CanBypass                         = 60,
    AAX_eProperty_SupportsSideChainInput            = 116,
    AAX_eProperty_Meter_Type                        = 200,
    AAX_eProperty_Meter_Orientation                 = 201,
    AAX_eProperty_Constraint_MultiMonoSupport       = 304,
    AAX_eProperty_Constraint_DoNotApplyDefaultSettings = 305,
    AAX_eProperty_SupportsSaveRestore               = 306,
    AAX_eProperty_Constraint_AlwaysProcess          = 309,
    AAX_eProperty_ObservesTransportState            = 352,

    AAX_eProperty_MinProp                           = 10,    // lowest id a property map copy takes
    AAX_eProperty_MaxProp                           = 401    // highest id a property map copy takes
};

/** Host support of a feature. */
enum AAX_ESupportLevel : int32_t
{
    AAX_eSupportLevel_Unsupported = 0,
    AAX_eSupportLevel_Supported   = 1,
    AAX_eSupportLevel_ByProperty  = 2
};

/** Kinds of parameter; new parameters are continuous. */
enum AAX_EParameterType : int32_t
{
    AAX_eParameterType_Discrete   = 0,
    AAX_eParameterType_Continuous = 1
};

/** Display orientation bits of a parameter. */
enum AAX_EParameterOrientationBits : int32_t
{
    AAX_eParameterOrientation_Default               = 0,
    AAX_eParameterOrientation_LeftMinRightMax       = 0,
    AAX_eParameterOrientation_RightMinLeftMax       = 1 << 0,
    AAX_eParameterOrientation_BottomMinTopMax       = 0,
    AAX_eParameterOrientation_TopMinBottomMax       = 1 << 1,
    AAX_eParameterOrientation_RotarySingleDotMode   = 0,
    AAX_eParameterOrientation_RotaryLeftMinRightMax = 0,
    AAX_eParameterOrientation_RotaryRightMinLeftMax = 1 << 3
};

/** Who caused a parameter update; only passed on. */
enum AAX_EUpdateSource : int32_t
{
    AAX_eUpdateSource_Unspecified = 0
};

/** Notification types of ReceiveNotification (four-character codes). */
enum AAX_ENotificationEvent : AAX_CTypeID
{
    AAX_eNotificationEvent_ASPreviewState             = AAX_FourCC ("ASPv"),
    AAX_eNotificationEvent_EnteringOfflineMode        = AAX_FourCC ("OflE"),
    AAX_eNotificationEvent_ExitingOfflineMode         = AAX_FourCC ("OflX"),
    AAX_eNotificationEvent_ASProcessingState          = AAX_FourCC ("ASPs"),
    AAX_eNotificationEvent_TrackNameChanged           = AAX_FourCC ("TrNm"),
    AAX_eNotificationEvent_SideChainBeingConnected    = AAX_FourCC ("SCCo"),
    AAX_eNotificationEvent_SideChainBeingDisconnected = AAX_FourCC ("SCDc"),
    AAX_eNotificationEvent_TransportStateChanged      = AAX_FourCC ("TrSt")
};

/** Offline processing states sent with AAX_eNotificationEvent_ASProcessingState. */
enum AAX_EProcessingState : int32_t
{
    AAX_eProcessingState_StartPass      = 0,
    AAX_eProcessingState_StopPass       = 1,
    AAX_eProcessingState_BeginPassGroup = 2,
    AAX_eProcessingState_EndPassGroup   = 3
};

/** Time-code frame rates; the host's codes are passed on as they come. */
enum AAX_EFrameRate : int32_t
{
    AAX_eFrameRate_Undeclared = 0
};

/** Meters. */
enum AAX_EMeterType : int32_t
{
    AAX_eMeterType_Input    = 0,
    AAX_eMeterType_Output   = 1,
    AAX_eMeterType_CLGain   = 2,
    AAX_eMeterType_EGGain   = 3,
    AAX_eMeterType_Analysis = 4,
    AAX_eMeterType_Other    = 5
};

enum AAX_EMeterOrientation : int32_t
{
    AAX_eMeterOrientation_Default  = 0,
    AAX_eMeterOrientation_TopRight = 1
};

/** Kinds of response curve (four-character codes). */
enum AAX_ECurveType : AAX_CTypeID
{
    AAX_eCurveType_None      = 0,
    AAX_eCurveType_EQ        = AAX_FourCC ("AXeq"),
    AAX_eCurveType_Dynamics  = AAX_FourCC ("AXdy"),
    AAX_eCurveType_Reduction = AAX_FourCC ("AXdr")
};

/** Highlight colours of SetControlHighlightInfo. */
enum AAX_EHighlightColor : int32_t
{
    AAX_eHighlightColor_Red    = 0,
    AAX_eHighlightColor_Blue   = 1,
    AAX_eHighlightColor_Green  = 2,
    AAX_eHighlightColor_Yellow = 3,
    AAX_eHighlightColor_Num    = 4
};

/** Native view types of a view container; 3 is the platform's native window. */
enum AAX_EViewContainer_Type : int32_t
{
    AAX_eViewContainer_Type_NULL   = 0,
    AAX_eViewContainer_Type_NSView = 1,
    AAX_eViewContainer_Type_UIView = 2,
    AAX_eViewContainer_Type_HWND   = 3
};

/** Modifier bits of a view container. */
enum AAX_EModifiers : uint32_t
{
    AAX_eModifiers_None  = 0,
    AAX_eModifiers_Shift = 1 << 0,
    AAX_eModifiers_Alt   = 1 << 2
};

/** Kinds of MIDI node. */
enum AAX_EMIDINodeType : int32_t
{
    AAX_eMIDINodeType_LocalInput  = 0,
    AAX_eMIDINodeType_LocalOutput = 1
};

/** Audio buffer lengths as powers of two; the largest block is 1 << Max samples. */
enum AAX_EAudioBufferLength : int32_t
{
    AAX_eAudioBufferLength_Max = 10
};
