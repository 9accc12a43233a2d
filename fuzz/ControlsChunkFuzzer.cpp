// The AAX controls chunk 'elck'. The first byte picks what reads the data: the
// parser alone (with a write and read back of what it found), the effect's
// apply, or its compare; the rest is the chunk's data, sized by its size field.

#include "FuzzSupport.h"

#include "EffectTestSupport.h"

#include <AAX_CChunkDataParser.h>

#include <cmath>
#include <cstddef>

namespace
{
    constexpr AAX_CTypeID controlsChunkID = 0x656C636B;     // 'elck'

    void require (bool condition)
    {
        if (! condition)
            __builtin_trap();
    }

    /** A host chunk record in a heap block of exactly header and data. */
    struct ChunkRecord
    {
        ChunkRecord (const uint8_t* data, size_t size, AAX_CTypeID id)
            : block (new uint8_t[offsetof (AAX_SPlugInChunk, fData) + size])
        {
            auto* chunk = get();
            std::memset (block.get(), 0, offsetof (AAX_SPlugInChunk, fData));
            chunk->fSize = (int32_t) size;
            chunk->fVersion = -1;
            chunk->fChunkID = id;

            if (size > 0)
                std::memcpy (block.get() + offsetof (AAX_SPlugInChunk, fData), data, size);
        }

        AAX_SPlugInChunk* get() const   { return reinterpret_cast<AAX_SPlugInChunk*> (block.get()); }

        std::unique_ptr<uint8_t[]> block;
    };

    bool sameRecords (const AAX_CChunkDataParser& a, const AAX_CChunkDataParser& b)
    {
        const auto& x = a.GetRecords();
        const auto& y = b.GetRecords();

        if (x.size() != y.size())
            return false;

        for (size_t i = 0; i < x.size(); ++i)
            if (x[i].mType != y[i].mType || x[i].mValue != y[i].mValue
                 || std::strcmp (x[i].mName.Get(), y[i].mName.Get()) != 0
                 || std::strcmp (x[i].mStringValue.Get(), y[i].mStringValue.Get()) != 0)
                return false;

        return true;
    }

    /** Reads the data, looks up every record it found, and writes and reads the records again. */
    void parse (const ChunkRecord& chunk)
    {
        AAX_CChunkDataParser parser;
        parser.LoadChunk (chunk.get());

        bool writable = true;

        for (const auto& record : parser.GetRecords())
        {
            double d;
            int32_t i;
            AAX_CString s;
            parser.FindDouble (record.mName.Get(), &d);
            parser.FindInt32 (record.mName.Get(), &i);
            parser.FindString (record.mName.Get(), &s);
            writable = writable && record.mType != AAX_CChunkDataParser::kNone;
        }

        // Records of a known type are written back in the size the parser
        // computes, and read back unchanged.
        if (! writable)
            return;

        const auto size = parser.GetChunkSize();
        require (size >= 4);

        std::vector<uint8_t> written (offsetof (AAX_SPlugInChunk, fData) + (size_t) size);
        auto* out = reinterpret_cast<AAX_SPlugInChunk*> (written.data());
        require (parser.GetChunkData (out) == AAX_SUCCESS);
        require (out->fSize == size);

        const ChunkRecord again (written.data() + offsetof (AAX_SPlugInChunk, fData), (size_t) size, controlsChunkID);
        AAX_CChunkDataParser reread;
        reread.LoadChunk (again.get());
        require (sameRecords (parser, reread));
    }

    const char* const parameterIDs[] = { "p1", "mode", "t", "Gain", "Drive" };

    aaxtest::EffectHost* effectHost = nullptr;

    void writeSeeds (const juce::File& folder)
    {
        // The effect's own chunk, as a host would save it.
        auto& effect = *effectHost->effect;
        uint32_t size = 0;
        effect.GetChunkSize (controlsChunkID, &size);
        std::vector<uint8_t> saved (offsetof (AAX_SPlugInChunk, fData) + size);
        auto* chunk = reinterpret_cast<AAX_SPlugInChunk*> (saved.data());
        effect.GetChunk (controlsChunkID, chunk);
        const fuzzsupport::Bytes data (saved.begin() + offsetof (AAX_SPlugInChunk, fData), saved.end());

        for (uint8_t selector = 0; selector < 3; ++selector)
            fuzzsupport::writeSeed (folder, "effect-" + std::to_string (selector), selector, data);

        // One record of every type: float64 p1, int32 mode, string t, float32 f, int16 s.
        const fuzzsupport::Bytes records = {
            0x01, 0x01, 0x01, 0x01,                                         // header
            'd', '_', 'p', '1', 0, 0, 0, 0,                                 // float64 p1
            0x3F, 0xE0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,                 //   0.5
            'l', '_', 'm', 'o', 'd', 'e', 0, 0, 0xFF, 0xFF, 0xFF, 0xFE,     // int32 mode -2
            'r', '_', 't', 0, 'a', 'b', 0, 0,                               // string t "ab"
            'f', '_', 'f', 0, 0x3F, 0x80, 0x00, 0x00,                       // float32 f 1.0
            's', '_', 's', 0, 0xFF, 0xFE, 0x00, 0x00,                       // int16 s -2
        };

        for (uint8_t selector = 0; selector < 3; ++selector)
            fuzzsupport::writeSeed (folder, "records-" + std::to_string (selector), selector, records);
    }
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    effectHost = new aaxtest::EffectHost (aaxtest::TestEffect::withParameters ({ std::begin (parameterIDs), std::end (parameterIDs) }));
    require (effectHost->initializeResult == AAX_SUCCESS);

    if (const auto folder = fuzzsupport::seedFolder(); folder != juce::File())
        writeSeeds (folder);

    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size < 1 || size - 1 > (size_t) std::numeric_limits<int32_t>::max())
        return 0;

    const ChunkRecord chunk (data + 1, size - 1, controlsChunkID);
    auto& effect = *effectHost->effect;

    switch (data[0] % 3)
    {
        case 0:
            parse (chunk);
            break;

        case 1:
        {
            require (effect.ApplyChunk (controlsChunkID, chunk.get()) == AAX_SUCCESS);

            // No NaN from a chunk reaches a parameter.
            for (auto* id : parameterIDs)
            {
                float value = 0.0f;
                require (effect.parameter (id)->ValueAsFloat (&value));
                require (! std::isnan (value));
            }

            break;
        }

        default:
        {
            AAX_CBoolean equal = false;
            require (effect.CompareChunkWithState (chunk.get(), &equal) == AAX_SUCCESS);
            break;
        }
    }

    effectHost->host.clearCalls();
    return 0;
}
