#include "adapter/AdapterAudioProcessor.h"
#include "adapter/StateFormats.h"

#include "vst2host/VstInterface.h"

#include <cmath>
#include <limits>

namespace
{
    constexpr juce::pointer_sized_int programBlockSize = (juce::pointer_sized_int) sizeof (ProgramBlock);
}

void AdapterAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    if (engineInstance == nullptr)
        return;

    if (isAAX)
    {
        const auto program = engineInstance->getCurrentProgram();
        const auto numParameters = engineInstance->getParameters().size();
        const auto numPrograms = engineInstance->getNumPrograms();
        const auto size = AAXStateBlock::getSize (numParameters, numPrograms);

        // A block the host could not hand back is not written.
        if (size < 0 || size > std::numeric_limits<int>::max())
            return;

        void* chunk = nullptr;
        const auto reportedSize = callEngineDispatcher (vst2::effGetChunk, vst2::kChunkBank, 0, &chunk, 0.0f);

        // Without the engine's record there is no state to save: an empty one
        // restores as nothing rather than as a record of zeros.
        if (chunk == nullptr || reportedSize <= 0)
            return;

        programBlock.readFromChunk (chunk, reportedSize);
        programBlockHeld = true;

        const auto start = destData.getSize();
        destData.setSize (start + (size_t) size);
        AAXStateBlock::write (destData.begin() + start, program, numParameters, numPrograms, programBlock);
        return;
    }

    juce::MemoryBlock image;
    engineInstance->getStateInformation (image);

    // An engine that failed to give its state leaves no image: saving the
    // program suffix alone would pass for a valid state.
    if (image.isEmpty())
        return;

    const auto program = engineInstance->getCurrentProgram();

    if (juce::isPositiveAndBelow (program, engineInstance->getNumPrograms()))
    {
        const auto imageSize = image.getSize();
        image.setSize (imageSize + sizeof (ProgramSuffix));
        ProgramSuffix::write (image.begin() + imageSize, program);
    }

    destData.append (image.getData(), image.getSize());
}

void AdapterAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (engineInstance == nullptr)
        return;

    // The Pro Tools gate opens with the first restore, whatever it holds.
    if (isAAX)
        suppressSetParameter = false;

    AdapterStateReader reader;
    reader.isAAX = isAAX;
    reader.isVST3 = isVST3;
    reader.numPrograms = engineInstance->getNumPrograms();
    reader.numParameters = engineInstance->getParameters().size();

    const auto previous = programBlock;
    const auto restore = reader.read (data, sizeInBytes, programBlock);

    if (restore.programBlockFilled)
    {
        // A value that is not a number never reaches the engine: the record
        // keeps what it held for that parameter.
        for (int j = 0; j < ProgramBlock::numParameterValues; ++j)
            if (std::isnan (programBlock.parameterValues[j]))
                programBlock.parameterValues[j] = previous.parameterValues[j];

        programBlockHeld = true;
    }

    // A state without a record sends the one last held; a record of zeros that
    // nothing ever filled would wipe the engine's program.
    const auto sendProgramBlock = [this]
    {
        if (programBlockHeld)
            callEngineDispatcher (vst2::effSetChunk, vst2::kChunkBank, programBlockSize, &programBlock, 0.0f);
    };

    switch (restore.kind)
    {
        case StateRestore::Kind::aaxBlock:
            sendProgramBlock();
            engineInstance->setCurrentProgram (restore.program);
            break;

        case StateRestore::Kind::programImage:
            sendProgramBlock();
            break;

        case StateRestore::Kind::bankImage:
            if (restore.size > 0)
                engineInstance->setStateInformation (restore.data, (int) restore.size);

            if (juce::isPositiveAndBelow (restore.program, getNumPrograms()))
                setCurrentProgram (restore.program);

            break;

        case StateRestore::Kind::rawChunk:
            callEngineDispatcher (vst2::effSetChunk, vst2::kChunkBank, (juce::pointer_sized_int) restore.size,
                                  const_cast<void*> (restore.data), 0.0f);
            break;

        case StateRestore::Kind::nothing:
            break;
    }
}
