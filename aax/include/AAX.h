#pragma once

#include <cstddef>
#include <cstdint>

// Value types shared by the AAX interfaces.

using AAX_Result         = int32_t;       // 0 is success, codes in AAX_Errors.h
using AAX_CTypeID        = uint32_t;      // four-character code, first character in the top byte
using AAX_CParamID       = const char*;   // parameter identifier text
using AAX_CBoolean       = uint8_t;
using AAX_CPropertyValue = int32_t;
using AAX_CFieldIndex    = int32_t;       // index of a field in a processing context
using AAX_CSampleRate    = float;
using AAX_CProcPtrID     = uint32_t;      // kind of a creation procedure (AAX_UIDs.h)
using AAX_CSelector      = uint32_t;      // id the host gives a registered process procedure

/** A four-character code: the first character in the top byte. */
constexpr AAX_CTypeID AAX_FourCC (const char (&code)[5])
{
    return (AAX_CTypeID (uint8_t (code[0])) << 24) | (AAX_CTypeID (uint8_t (code[1])) << 16)
         | (AAX_CTypeID (uint8_t (code[2])) << 8)  |  AAX_CTypeID (uint8_t (code[3]));
}

/** Calling convention of procedures the host calls; the platform default here. */
#define AAX_CALLBACK

/** A processing procedure: called with the contexts of several instances at once. */
using AAX_CProcessProc = void (AAX_CALLBACK*) (void* const instancesBegin[], const void* const instancesEnd);

/** Index of a field in a processing context whose fields are all pointers. */
#define AAX_FIELD_INDEX(contextType, field) ((AAX_CFieldIndex) (offsetof (contextType, field) / sizeof (void*)))

/** A view size: two 32-bit floats, height first. */
struct AAX_Point
{
    float vert;
    float horz;
};

static_assert (sizeof (AAX_Point) == 8);

/** A saved-state chunk as the host allocates it: header, then size data bytes. */
struct AAX_SPlugInChunk
{
    int32_t     fSize;            // number of data bytes
    int32_t     fVersion;
    uint32_t    fHostFields[3];   // the host's own, neither read nor written
    AAX_CTypeID fChunkID;
    char        fName[32];        // NUL-terminated
    char        fData[1];         // fSize bytes follow
};

static_assert (offsetof (AAX_SPlugInChunk, fSize)       == 0);
static_assert (offsetof (AAX_SPlugInChunk, fVersion)    == 4);
static_assert (offsetof (AAX_SPlugInChunk, fHostFields) == 8);
static_assert (offsetof (AAX_SPlugInChunk, fChunkID)    == 20);
static_assert (offsetof (AAX_SPlugInChunk, fName)       == 24);
static_assert (offsetof (AAX_SPlugInChunk, fData)       == 56);

/** Size of a chunk record able to hold dataSize bytes. */
constexpr size_t AAX_PlugInChunkSize (size_t dataSize)   { return offsetof (AAX_SPlugInChunk, fData) + dataSize; }
