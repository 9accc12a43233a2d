// The programs of an engine instance, and its saved state as bank and
// program images.

#include <vst2host/FxImages.h>
#include <vst2host/EffectText.h>
#include <vst2host/VSTPluginInstance.h>

#include <new>
#include <string>

using namespace vst2;

namespace
{
    constexpr size_t programNameBufferSize   = 256;     // effGetProgramName, effGetProgramNameIndexed at refresh
    constexpr size_t indexedNameBufferSize   = 264;     // effGetProgramNameIndexed in getProgramName
    constexpr int    maxSentNameCharacters   = 24;      // effSetProgramName
    constexpr size_t sentNameBufferSize      = 25;      // 24 bytes and the terminator
    constexpr size_t imageNameByteLimit      = 27;      // prgName: 26 bytes and the terminator
    constexpr size_t snapshotNameBytes       = 64;
    constexpr size_t snapshotNameByteLimit   = 63;      // 62 bytes and the terminator

    bool usesProgramChunks (const vst2::AEffect* effect)
    {
        return effect != nullptr && (effect->flags & effFlagsProgramChunks) != 0;
    }

    template <typename Record>
    Record& recordAt (void* bytes)
    {
        return *static_cast<Record*> (bytes);
    }

    template <typename Record>
    const Record& recordAt (const void* bytes)
    {
        return *static_cast<const Record*> (bytes);
    }
}

//==============================================================================
int VSTPluginInstance::getNumPrograms()
{
    return effect != nullptr ? juce::jmax (0, effect->numPrograms) : 0;
}

int VSTPluginInstance::getCurrentProgram()
{
    return (int) (int32_t) dispatchOpcode (effGetProgram, 0, 0, nullptr, 0.0f);
}

void VSTPluginInstance::setCurrentProgram (int index)
{
    const auto count = getNumPrograms();

    // The early return compares the unclamped index, but the index sent is clamped to the last
    // program: with 8 programs, index 12 selects program 7. No programs means no dispatch.
    if (count <= 0 || index == getCurrentProgram())
        return;

    // Only a changed program is sent, so selecting the program that is already current never
    // reaches the effect.
    dispatchOpcode (effSetProgram, 0, juce::jlimit (0, count - 1, index), nullptr, 0.0f);
}

const juce::String VSTPluginInstance::getProgramName (int index)
{
    if (index < 0)
        return {};

    // The current program is read through effGetProgramName, which also records its name in
    // cachedProgramNames.
    if (index == getCurrentProgram())
        return readCurrentProgramName();

    if (effect == nullptr)
        return {};

    char buffer[indexedNameBufferSize] = {};

    // The index is clamped to the last program. A zero reply means the effect does not name
    // programs by index, and the name comes back empty.
    if (dispatchOpcode (effGetProgramNameIndexed, juce::jmin (index, getNumPrograms() - 1), -1, buffer, 0.0f) == 0)
        return {};

    return textFromEffectBytes (buffer, sizeof (buffer)).trim();
}

void VSTPluginInstance::changeProgramName (int index, const juce::String& newName)
{
    // Only the current program can be renamed, because effSetProgramName takes no index.
    if (index < 0 || getNumPrograms() < 1 || index != getCurrentProgram())
        return;

    // An unchanged name is not sent again.
    if (newName == readCurrentProgramName())
        return;

    // Effects keep short fixed name buffers: the name is cut to its first 24
    // characters, and further to whole characters within 24 bytes.
    char buffer[sentNameBufferSize] = {};
    newName.substring (0, maxSentNameCharacters).copyToUTF8 (buffer, sizeof (buffer));
    dispatchOpcode (effSetProgramName, 0, 0, buffer, 0.0f);
}

juce::String VSTPluginInstance::readCurrentProgramName()
{
    if (effect == nullptr)
        return {};

    char buffer[programNameBufferSize] = {};
    dispatchOpcode (effGetProgramName, 0, 0, buffer, 0.0f);
    // The buffer starts zero-filled, so an effect that writes nothing yields an empty name.
    const auto name = textFromEffectBytes (buffer, sizeof (buffer)).trim();

    // Only a program that a bank has a slot for is recorded: the number comes
    // from the effect and must not size the list on its own.
    const auto current = getCurrentProgram();

    // With jmax (1, …), program 0 is still recorded when the effect reports no programs. Only an
    // empty entry is filled, so the first name seen for a program stays until the entry is
    // cleared.
    if (current >= 0 && current < juce::jmax (1, getNumPrograms()) && cachedProgramNames[current].isEmpty())
    {
        // The list is padded with empty names up to the current index. For example, a list of 2
        // names with current 4 gets 3 more entries before entry 4 is set.
        while (cachedProgramNames.size() <= current)
            cachedProgramNames.add ({});

        cachedProgramNames.set (current, name);
    }

    return name;
}

void VSTPluginInstance::refreshProgramNames()
{
    if (effect == nullptr || getNumPrograms() < 1)
        return;

    char buffer[programNameBufferSize] = {};

    // An effect that names its programs by index needs no walk.
    if (dispatchOpcode (effGetProgramNameIndexed, 0, -1, buffer, 0.0f) != 0)
        return;

    // Selecting each program changes the live name and parameter values. The current program and a
    // snapshot of both are taken first, so the walk can be undone afterwards.
    const auto current = getCurrentProgram();
    juce::MemoryBlock snapshot;
    saveParameterSnapshot (snapshot);

    // Each selection is followed by readCurrentProgramName, which fills that program's entry in
    // the name cache.
    for (int i = 0; i < getNumPrograms(); ++i)
    {
        setCurrentProgram (i);
        readCurrentProgramName();
    }

    setCurrentProgram (current);
    restoreParameterSnapshot (snapshot);
}

//==============================================================================
void VSTPluginInstance::saveParameterSnapshot (juce::MemoryBlock& block)
{
    const auto& parameters = getParameters();
    // Snapshot layout: a 64-byte name field, then one native-order float per parameter. With 3
    // parameters the block is 64 + 12 = 76 bytes.
    const auto n = (size_t) parameters.size();

    block.reset();
    // The block is zero-filled, so a null parameter leaves 0.0f in its slot and the name stays
    // terminated.
    block.setSize (snapshotNameBytes + sizeof (float) * n, true);

    auto* bytes = static_cast<char*> (block.getData());
    // The limit counts the terminator, so at most 62 bytes of name are kept and the 64th byte is
    // always zero.
    readCurrentProgramName().copyToUTF8 (bytes, snapshotNameByteLimit);

    for (size_t i = 0; i < n; ++i)
    {
        if (auto* parameter = parameters[(int) i])
        {
            const auto value = parameter->getValue();
            std::memcpy (bytes + snapshotNameBytes + sizeof (float) * i, &value, sizeof (value));
        }
    }
}

void VSTPluginInstance::restoreParameterSnapshot (const juce::MemoryBlock& block)
{
    const auto* bytes = static_cast<const char*> (block.getData());
    const auto size = block.getSize();

    // The name is only applied if it differs from the current program's name (see
    // changeProgramName).
    changeProgramName (getCurrentProgram(), textFromEffectBytes (bytes, juce::jmin (size, snapshotNameBytes)));

    const auto& parameters = getParameters();
    // The float count comes from the block size, not from the parameter list. For example, a
    // 76-byte block holds (76 - 64) / 4 = 3 values; with 5 parameters only the first 3 are set.
    const auto stored = size > snapshotNameBytes ? (size - snapshotNameBytes) / sizeof (float) : 0;
    const auto n = juce::jmin ((size_t) parameters.size(), stored);

    for (size_t i = 0; i < n; ++i)
    {
        if (auto* parameter = parameters[(int) i])
        {
            float value;
            std::memcpy (&value, bytes + snapshotNameBytes + sizeof (float) * i, sizeof (value));
            parameter->setValue (value);
        }
    }
}

//==============================================================================
bool VSTPluginInstance::readEffectChunk (juce::MemoryBlock& dest, bool program)
{
    // Only effects flagged for program chunks are asked. For any other effect the caller falls
    // back to parameter records.
    if (! usesProgramChunks (effect))
        return false;

    void* data = nullptr;
    // effGetChunk returns the size and fills data with a pointer. Its bytes are copied into dest
    // before any further call to the effect.
    const auto size = (uint64_t) dispatchOpcode (effGetChunk, program ? kChunkProgram : kChunkBank, 0, &data, 0.0f);

    // A missing pointer or a size above kFxMaxChunkSize is refused. A zero size with a pointer
    // yields an empty block and still succeeds.
    if (data == nullptr || size > (uint64_t) kFxMaxChunkSize)
        return false;

    dest.replaceAll (data, (size_t) size);
    return true;
}

// destination must hold fxProgramRecordSize (numParams) zero-filled bytes. byteSize is left at 0,
// and values are stored through the big-endian float type.
void VSTPluginInstance::writeProgramRecord (void* destination)
{
    auto& record = recordAt<FxProgramRecord> (destination);
    const auto& parameters = getParameters();

    record.header.chunkMagic.set (kFxChunkMagic);
    record.header.byteSize.set (0);
    record.header.fxMagic.set (kFxProgramMagic);
    record.header.version.set (kFxVersion);
    record.header.fxID.set (getEffectUid());
    record.header.fxVersion.set (effect != nullptr ? effect->version : 0);
    record.numParams.set (parameters.size());
    // prgName takes at most 26 bytes plus the terminator.
    readCurrentProgramName().copyToUTF8 (record.prgName, imageNameByteLimit);

    auto* values = fxProgramValues (record);

    for (int i = 0; i < parameters.size(); ++i)
        if (auto* parameter = parameters[i])
            values[i].set (parameter->getValue());
}

bool VSTPluginInstance::restoreProgramFromRecord (const void* data, size_t bytesAvailable)
{
    // Only the fixed part is checked here; the float count is bounded below.
    if (data == nullptr || bytesAvailable < sizeof (FxProgramRecord))
        return false;

    const auto& record = recordAt<FxProgramRecord> (data);

    if (! fxMagicMatches (record.header.chunkMagic.get(), kFxChunkMagic)
         || ! fxMagicMatches (record.header.fxMagic.get(), kFxProgramMagic))
        return false;

    changeProgramName (getCurrentProgram(), textFromEffectBytes (record.prgName, sizeof (record.prgName)));

    // Values past the bytes given are never read, whatever numParams says.
    const auto& parameters = getParameters();
    // For example, with bytesAvailable = sizeof (FxProgramRecord) + 40, held is 10. With numParams
    // 16 and 12 parameters, n is 10.
    const auto held = (int64_t) (bytesAvailable - sizeof (FxProgramRecord)) / (int64_t) sizeof (BigEndianFloat32);
    const auto n = juce::jmin ((int64_t) record.numParams.get(), held, (int64_t) parameters.size());
    const auto* values = fxProgramValues (record);

    for (int i = 0; i < (int) n; ++i)
        if (auto* parameter = parameters[i])
            parameter->setValue (values[i].get());

    return true;
}

//==============================================================================
namespace
{
    // Writes the header shared by every image into a zero-filled record.
    void writeImageHeader (FxRecordHeader& header, int32_t fxMagic, int32_t fxID, int32_t fxVersion)
    {
        header.chunkMagic.set (kFxChunkMagic);
        header.byteSize.set (0);
        header.fxMagic.set (fxMagic);
        header.version.set (kFxVersion);
        header.fxID.set (fxID);
        header.fxVersion.set (fxVersion);
    }
}

bool VSTPluginInstance::saveToFxData (juce::MemoryBlock& dest, bool bank)
{
    const auto count = getNumPrograms();
    const auto numParams = getParameters().size();
    const auto fxID = getEffectUid();
    const auto fxVersion = effect != nullptr ? effect->version : 0;

    try
    {
        // Chunk effects are saved as one opaque chunk, either for the bank or for the current
        // program. No parameter values are written.
        if (usesProgramChunks (effect))
        {
            juce::MemoryBlock chunk;

            // A chunk the effect does not give is no state: nothing is written,
            // rather than an image that looks valid and restores nothing.
            if (! readEffectChunk (chunk, ! bank))
            {
                dest.reset();
                return false;
            }

            const auto chunkSize = chunk.getSize();

            if (bank)
            {
                dest.reset();
                // The zero-filled record is followed directly by the chunk bytes at offset sizeof
                // (FxBankChunkRecord).
                dest.setSize (sizeof (FxBankChunkRecord) + chunkSize, true);
                auto& record = recordAt<FxBankChunkRecord> (dest.getData());
                writeImageHeader (record.header, kFxBankChunkMagic, fxID, fxVersion);
                record.numPrograms.set (count);
                // chunkSize fits in 32 bits because readEffectChunk refuses chunks above
                // kFxMaxChunkSize.
                record.chunkSize.set ((int32_t) chunkSize);
                dest.copyFrom (chunk.getData(), (int) sizeof (FxBankChunkRecord), chunkSize);
            }
            else
            {
                const auto name = readCurrentProgramName();
                dest.reset();
                dest.setSize (sizeof (FxProgramChunkRecord) + chunkSize, true);
                auto& record = recordAt<FxProgramChunkRecord> (dest.getData());
                writeImageHeader (record.header, kFxProgramChunkMagic, fxID, fxVersion);
                record.numPrograms.set (count);
                name.copyToUTF8 (record.prgName, imageNameByteLimit);
                record.chunkSize.set ((int32_t) chunkSize);
                dest.copyFrom (chunk.getData(), (int) sizeof (FxProgramChunkRecord), chunkSize);
            }

            return true;
        }

        if (! bank)
        {
            dest.reset();
            // A program image is one program record holding the current program's live values.
            dest.setSize ((size_t) fxProgramRecordSize (numParams), true);
            writeProgramRecord (dest.getData());
            return true;
        }

        // Every slot has the same length, computed from the current parameter count. Slot i starts
        // i slots after the bank record; with count 4, program 2 starts at sizeof (FxBankRecord) +
        // 2 * slotLength.
        const auto slotLength = (size_t) fxProgramRecordSize (numParams);
        const auto slots = juce::jmax (1, count);

        dest.reset();
        dest.setSize ((size_t) fxBankRecordSize (count, numParams), true);

        auto& record = recordAt<FxBankRecord> (dest.getData());
        writeImageHeader (record.header, kFxBankMagic, fxID, fxVersion);
        record.numPrograms.set (count);

        auto* firstSlot = static_cast<uint8_t*> (dest.getData()) + sizeof (FxBankRecord);

        juce::MemoryBlock snapshot;
        // The snapshot keeps the current name and values, which the walk overwrites by selecting
        // other programs.
        saveParameterSnapshot (snapshot);

        // The current program goes first, from its live state, before the walk
        // selects other programs.
        const auto current = getCurrentProgram();

        if (current >= 0 && current < slots)
            writeProgramRecord (firstSlot + (size_t) current * slotLength);

        // Each other program is selected and then written from its live values.
        for (int i = 0; i < count; ++i)
        {
            if (i == current)
                continue;

            setCurrentProgram (i);
            writeProgramRecord (firstSlot + (size_t) i * slotLength);
        }

        if (current >= 0)
            setCurrentProgram (current);

        // Restoring the snapshot after reselecting puts back any name or value that the selections
        // changed.
        restoreParameterSnapshot (snapshot);
        return true;
    }
    catch (const std::bad_alloc&)
    {
        // An image too large to hold in memory.
        dest.reset();
        // A bad_alloc from any of the buffer allocations above ends here with an empty dest.
        return false;
    }
}

bool VSTPluginInstance::loadFromFxData (const void* data, int size)
{
    // Shorter data is refused before any header field is read.
    if (data == nullptr || size < 28)
        return false;

    const auto* bytes = static_cast<const uint8_t*> (data);
    const auto available = (int64_t) size;
    const auto& header = recordAt<FxRecordHeader> (bytes);

    // Images of a newer format version than kFxVersion are refused.
    if (! fxMagicMatches (header.chunkMagic.get(), kFxChunkMagic) || header.version.get() > kFxVersion)
        return false;

    const auto fxMagic = header.fxMagic.get();

    // The image kind comes from fxMagic, not from which caller passed the data. Either setter
    // accepts a bank or a program image.
    if (fxMagicMatches (fxMagic, kFxProgramChunkMagic))
    {
        if (available < (int64_t) sizeof (FxProgramChunkRecord))
            return false;

        const auto& record = recordAt<FxProgramChunkRecord> (bytes);
        const auto chunkSize = (int64_t) record.chunkSize.get();

        // The declared chunk must lie wholly within the data before it is handed to the effect.
        if (available < (int64_t) sizeof (FxProgramChunkRecord) + chunkSize)
            return false;

        if (chunkSize > 0 && usesProgramChunks (effect))
            dispatchOpcode (effSetChunk, kChunkProgram, chunkSize,
                            const_cast<uint8_t*> (bytes + sizeof (FxProgramChunkRecord)), 0.0f);

        // The name in the record is applied even when no chunk was sent.
        changeProgramName (getCurrentProgram(), textFromEffectBytes (record.prgName, sizeof (record.prgName)));
        return true;
    }

    if (fxMagicMatches (fxMagic, kFxBankChunkMagic))
    {
        if (available < (int64_t) sizeof (FxBankChunkRecord))
            return false;

        const auto& record = recordAt<FxBankChunkRecord> (bytes);
        const auto chunkSize = (int64_t) record.chunkSize.get();

        if (available < (int64_t) sizeof (FxBankChunkRecord) + chunkSize)
            return false;

        if (chunkSize > 0 && usesProgramChunks (effect))
        {
            dispatchOpcode (effSetChunk, kChunkBank, chunkSize,
                            const_cast<uint8_t*> (bytes + sizeof (FxBankChunkRecord)), 0.0f);
            // A bank chunk can rename every program, so the name cache is rebuilt from the effect.
            refreshProgramNames();
        }

        return true;
    }

    if (fxMagicMatches (fxMagic, kFxProgramMagic))
    {
        // Both the fixed record and the length its own numParams claims must fit.
        if (available < (int64_t) sizeof (FxProgramRecord)
             || available < fxProgramRecordSize (recordAt<FxProgramRecord> (bytes).numParams.get()))
            return false;

        return restoreProgramFromRecord (bytes, (size_t) available);
    }

    if (! fxMagicMatches (fxMagic, kFxBankMagic))
        return false;

    const auto numPrograms = recordAt<FxBankRecord> (bytes).numPrograms.get();

    if (numPrograms < 0)
        return true;

    // The slot length comes from the first slot's numParams: a bank too short
    // to hold it, or with a negative count, has no sound slot layout (slots
    // would overlap, and a walk over them would never leave the data).
    if (available < (int64_t) (sizeof (FxBankRecord) + sizeof (FxProgramRecord)))
        return false;

    // The first slot's numParams fixes the stride for all slots. A later slot with a larger
    // numParams is still checked against its own length in slotWithinData.
    const auto firstSlotParams = recordAt<FxProgramRecord> (bytes + sizeof (FxBankRecord)).numParams.get();

    if (firstSlotParams < 0)
        return false;

    const auto slotLength = fxProgramRecordSize (firstSlotParams);

    // The start of slot i when the slot lies wholly within the data, else -1.
    const auto slotWithinData = [&] (int64_t i) -> int64_t
    {
        const auto room = available - (int64_t) sizeof (FxBankRecord);

        // i is bounded by room / slotLength before it is multiplied, so i * slotLength cannot
        // exceed room. For example, with room = 3 * slotLength, i = 3 passes this check but fails
        // the next one, because no record fits after the third slot.
        if (i < 0 || i > room / slotLength)
            return -1;

        const auto start = (int64_t) sizeof (FxBankRecord) + i * slotLength;

        if (start + (int64_t) sizeof (FxProgramRecord) > available)
            return -1;

        // A slot whose own numParams claims more values than the data holds is refused too.
        const auto ownLength = fxProgramRecordSize (recordAt<FxProgramRecord> (bytes + start).numParams.get());
        return start + ownLength <= available ? start : -1;
    };

    const auto restoreSlot = [&] (int64_t start)
    {
        return restoreProgramFromRecord (bytes + start, (size_t) (available - start));
    };

    // The other programs are restored first, each after being selected. The current program's slot
    // is restored last, after it is reselected, so its live state ends as the image's.
    const auto current = getCurrentProgram();

    for (int i = 0; i < numPrograms; ++i)
    {
        if (i == current)
            continue;

        const auto start = slotWithinData (i);

        if (start < 0)
            return false;

        setCurrentProgram (i);

        if (! restoreSlot (start))
            return false;
    }

    if (numPrograms > 0)
        setCurrentProgram (current);

    // A negative current program gives -1 here, and the load reports failure.
    const auto start = slotWithinData (current);
    return start >= 0 && restoreSlot (start);
}

//==============================================================================
void VSTPluginInstance::getStateInformation (juce::MemoryBlock& destData)
{
    // A bank image is written, holding every program's state.
    saveToFxData (destData, true);
}

void VSTPluginInstance::getCurrentProgramStateInformation (juce::MemoryBlock& destData)
{
    // Only the current program's state is written.
    saveToFxData (destData, false);
}

void VSTPluginInstance::setStateInformation (const void* data, int sizeInBytes)
{
    loadFromFxData (data, sizeInBytes);
}

void VSTPluginInstance::setCurrentProgramStateInformation (const void* data, int sizeInBytes)
{
    loadFromFxData (data, sizeInBytes);
}
