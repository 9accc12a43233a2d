#pragma once

#include "AAX_IEffectParameters.h"
#include "AAX_CChunkDataParser.h"
#include "AAX_CPacketDispatcher.h"
#include "AAX_CParameter.h"
#include "AAX_CParameterManager.h"
#include "AAX_CString.h"
#include "AAX_Errors.h"
#include "AAX_IController.h"
#include "AAX_ITransport.h"

#include <set>
#include <string>

class AAX_IPageTable;
class AAX_VController;
class AAX_VTransport;
class AAX_VAutomationDelegate;

/** Identifier of the master-bypass parameter. */
extern const char* const cDefaultMasterBypassID;

/** Identifier of the AudioSuite preview parameter. */
extern const char* const cPreviewID;

/** Base of the plug-in's effect-parameters object: the effect's parameters, its
    controls-state chunk and packets, and while initialised the host's controller,
    transport and automation delegate.

    A subclass creates its parameters in EffectInit and may override any host operation.
*/
class AAX_CEffectParameters : public AAX_IEffectParameters
{
public:
    /** Four-character id of the controls-state chunk. */
    static constexpr AAX_CTypeID kControlsChunkID = AAX_FourCC ("elck");

    AAX_CEffectParameters();
    ~AAX_CEffectParameters() override;

    ACFRESULT QueryInterfaceInternal (const acfIID& iid, void** interfaceOut) override;

    AAX_Result Initialize (IACFUnknown* host) override;
    AAX_Result Uninitialize() override;
    AAX_Result NotificationReceived (AAX_CTypeID type, const void* data, uint32_t size) override;
    AAX_Result CountParameters (int32_t* count) const override;
    AAX_Result FindMasterBypassID (AAX_IString* id) const override;
    AAX_Result QueryParameterAutomatable (AAX_CParamID id, AAX_CBoolean* automatable) const override;
    AAX_Result QueryParameterStepCount (AAX_CParamID id, int32_t* steps) const override;
    AAX_Result GetParameterName (AAX_CParamID id, AAX_IString* name) const override;
    AAX_Result GetParameterNameOfLength (AAX_CParamID id, AAX_IString* name, int32_t length) const override;
    AAX_Result GetParameterDefaultNormalizedValue (AAX_CParamID id, double* value) const override;
    AAX_Result ChangeParameterDefaultNormalized (AAX_CParamID id, double value) override;
    AAX_Result QueryParameterType (AAX_CParamID id, int32_t* type) const override;
    AAX_Result QueryParameterOrientation (AAX_CParamID id, int32_t* orientation) const override;
    AAX_Result LookUpParameter (AAX_CParamID id, AAX_IParameter** parameter) const override;
    AAX_Result QueryParameterIndex (AAX_CParamID id, int32_t* index) const override;
    AAX_Result QueryParameterIDFromIndex (int32_t index, AAX_IString* id) const override;
    AAX_Result QueryParameterValueInfo (AAX_CParamID id, int32_t selector, int32_t* value) const override;
    AAX_Result GetParameterValueFromString (AAX_CParamID id, double* value, const AAX_IString& text) const override;
    AAX_Result GetParameterStringFromValue (AAX_CParamID id, double value, AAX_IString* text, int32_t maxChars) const override;
    AAX_Result QueryParameterValueString (AAX_CParamID id, AAX_IString* text, int32_t maxChars) const override;
    AAX_Result GetParameterNormalizedValue (AAX_CParamID id, double* value) const override;
    AAX_Result ChangeParameterNormalized (AAX_CParamID id, double value) final;
    AAX_Result ChangeParameterNormalizedRelative (AAX_CParamID id, double delta) final;
    AAX_Result TouchParameter (AAX_CParamID id) override;
    AAX_Result ReleaseParameter (AAX_CParamID id) override;
    AAX_Result ReservedOperation28() override;
    AAX_Result UpdateParameterNormalized (AAX_CParamID id, double value, AAX_EUpdateSource source) final;
    AAX_Result UpdateParameterNormalizedRelative (AAX_CParamID id, double delta) override;
    AAX_Result DispatchPackets() override;
    AAX_Result ResetFieldData (AAX_CFieldIndex field, void* data, uint32_t size) const override;
    AAX_Result GetNumberOfChunks (int32_t* count) const override;
    AAX_Result GetChunkIDFromIndex (int32_t index, AAX_CTypeID* chunkID) const override;
    AAX_Result GetChunkSize (AAX_CTypeID chunkID, uint32_t* size) const override;
    AAX_Result GetChunk (AAX_CTypeID chunkID, AAX_SPlugInChunk* chunk) const override;
    AAX_Result ApplyChunk (AAX_CTypeID chunkID, const AAX_SPlugInChunk* chunk) final;
    AAX_Result CompareChunkWithState (const AAX_SPlugInChunk* chunk, AAX_CBoolean* isEqual) const override;
    AAX_Result GetNumberOfChanges (int32_t* count) const override;
    AAX_Result ReservedOperation40() override;
    AAX_Result GetCurveData (AAX_CTypeID curveType, const float* inValues, uint32_t count, float* outValues) const override;
    AAX_Result ClearSlot42Output (AAX_CTypeID type, uint32_t first, uint32_t second, int32_t* value) const override;
    AAX_Result ReservedOperation43() override;
    AAX_Result ReservedOperation44() override;
    AAX_Result ReservedOperation45() override;
    AAX_Result ReservedOperation46() override;
    AAX_Result ReservedOperation47() override;
    AAX_Result GetCurveDataMeterIds (AAX_CTypeID curveType, uint32_t* xMeterID, uint32_t* yMeterID) const override;
    AAX_Result GetCurveDataDisplayRange (AAX_CTypeID curveType, float* xMin, float* xMax, float* yMin, float* yMax) const override;
    AAX_Result RefreshPageTable (uint32_t first, uint32_t second, int32_t unused, IACFUnknown* pageTable) override;

    /** What the host's slots 24, 25, 29 and 37 do once the host's values are found usable:
        a NaN value or delta, a missing chunk or a negative chunk size never gets this far.
        Subclasses override these.
    */
    virtual AAX_Result SetParameterNormalizedValue (AAX_CParamID id, double value);
    virtual AAX_Result SetParameterNormalizedRelative (AAX_CParamID id, double delta);
    virtual AAX_Result UpdateParameterNormalizedValue (AAX_CParamID id, double value, AAX_EUpdateSource source);
    virtual AAX_Result SetChunk (AAX_CTypeID chunkID, const AAX_SPlugInChunk* chunk);

    /** Hook: fills a host page table; not provided by the base. */
    virtual AAX_Result FillPageTable (uint32_t first, uint32_t second, AAX_IPageTable* pageTable) const;
    /** Hook: creates the effect's parameters at the end of Initialize; 0 by default. */
    virtual AAX_Result EffectInit();

    /** The host's controller and transport while initialised; null otherwise. */
    AAX_IController* Controller() const noexcept;
    const AAX_ITransport* Transport() const noexcept;

protected:
    /** Fills the chunk parser with the value of every unfiltered parameter, in index order. */
    void BuildChunkData() const;

    int32_t changeCounter = 0;
    int32_t& mNumPlugInChanges = changeCounter;    // the name JUCE's wrapper counts its own changes under
    mutable int32_t cachedChunkSize = 0;
    mutable AAX_CChunkDataParser mChunkParser;
    int32_t mNumChunkedParameters = 0;
    AAX_CPacketDispatcher mPacketDispatcher;
    AAX_CParameterManager mParameterManager;
    std::set<std::string> filteredParameterIDs;
    AAX_VController* mController = nullptr;
    AAX_VTransport* mTransport = nullptr;
    AAX_VAutomationDelegate* mAutomationDelegate = nullptr;
};
