#pragma once

#include "AAX.h"
#include "IACFUnknown.h"

/** Kinds of the creation procedures an effect registers. */
constexpr AAX_CProcPtrID kAAX_ProcPtrID_Create_EffectParameters = 0;
constexpr AAX_CProcPtrID kAAX_ProcPtrID_Create_EffectGUI        = 1;

/** Identifier of a host feature asked of the description host. */
using AAX_Feature_UID = acfUID;

/** The host's support for each stem format. */
inline constexpr AAX_Feature_UID AAXATTR_ClientFeature_StemFormat = acfMakeUID ("{729DD3E6-D3DC-484C-9169-F064A012601D}");
