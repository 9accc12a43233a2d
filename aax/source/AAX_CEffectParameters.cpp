/*
 * Serves the host's parameter interface over a parameter manager. Most calls look up a parameter
 * by ID and forward to it, reporting AAX_ERROR_INVALID_PARAMETER_ID on a miss. Initialize builds
 * controller, automation-delegate and transport wrappers from the host, hands the delegate to the
 * manager and the controller to the packet dispatcher, then runs EffectInit and counts the
 * parameters that go into chunks. Updates mark packets dirty and count changes for
 * GetNumberOfChanges. Teardown removes the parameters before deleting the wrappers they use.
 */
#include "AAX_CEffectParameters.h"
#include "AAX_Assert.h"
#include "AAX_CString.h"
#include "AAX_VAutomationDelegate.h"
#include "AAX_VController.h"
#include "AAX_VPageTable.h"
#include "AAX_VTransport.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

// A bypass parameter is recognised only when it is registered under this ID; the preview state
// goes to the parameter with the ID below.
const char* const cDefaultMasterBypassID = "MasterBypassID";
const char* const cPreviewID = "PreviewID";

namespace
{
    // Clamps to [0, 1]; under std::min and std::max's comparisons a NaN comes out as 1.0.
    double clampNormalized (double value)
    {
        return std::max (0.0, std::min (1.0, value));
    }
}

AAX_CEffectParameters::AAX_CEffectParameters() = default;

AAX_CEffectParameters::~AAX_CEffectParameters()
{
    // Parameters leave the delegate while it still exists; wrappers that Uninitialize
    // did not get to are given back here, with their host references.
    mParameterManager.RemoveAllParameters();
    // After Uninitialize these pointers are null, so the deletes do nothing.
    delete mController;
    delete mAutomationDelegate;
    delete mTransport;
}

ACFRESULT AAX_CEffectParameters::QueryInterfaceInternal (const acfIID& iid, void** interfaceOut)
{
    // All four versions get the same V4 pointer, so one object serves each version.
    if (iid == IID_IAAXEffectParametersV1 || iid == IID_IAAXEffectParametersV2
         || iid == IID_IAAXEffectParametersV3 || iid == IID_IAAXEffectParametersV4)
    {
        auto* hostInterface = static_cast<AAX_IACFEffectParameters_V4*> (this);
        *interfaceOut = hostInterface;
        hostInterface->AddRef();
        return ACF_OK;
    }

    return CACFUnknown::QueryInterfaceInternal (iid, interfaceOut);
}

AAX_IController* AAX_CEffectParameters::Controller() const noexcept     { return mController; }
const AAX_ITransport* AAX_CEffectParameters::Transport() const noexcept { return mTransport; }

//==============================================================================
AAX_Result AAX_CEffectParameters::Initialize (IACFUnknown* host)
{
    // The wrappers must exist before the manager and dispatcher are initialized with them below.
    mController = new AAX_VController (host);
    mAutomationDelegate = new AAX_VAutomationDelegate (host);
    mTransport = new AAX_VTransport (host);

    mParameterManager.Initialize (mAutomationDelegate);
    mPacketDispatcher.Initialize (mController, this);

    // EffectInit runs once the manager and dispatcher are set up; a failure returns early and
    // leaves the wrappers for Uninitialize or the destructor.
    if (const auto result = EffectInit(); result != AAX_SUCCESS)
        return result;

    AAX_CString bypassID;

    if (const auto result = FindMasterBypassID (&bypassID); result != AAX_SUCCESS)
        return result;

    // When no bypass parameter exists the empty ID is inserted, so the filtered set still holds an
    // entry.
    filteredParameterIDs.insert (bypassID.StdString());

    int32_t count = 0;

    if (const auto result = CountParameters (&count); result != AAX_SUCCESS)
        return result;

    // With 5 parameters and the bypass ID filtered, 4 are chunked; a count of 0 leaves the field
    // as it was.
    if (count > 0)
    {
        mNumChunkedParameters = count - int32_t (filteredParameterIDs.size());
        AAX_Assert (mNumChunkedParameters >= 0, "aax_ceffectparameters", 128, "mNumChunkedParameters >= 0");
    }

    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::Uninitialize()
{
    // Same order as the destructor: parameters leave the delegate before it is deleted.
    mParameterManager.RemoveAllParameters();

    delete std::exchange (mController, nullptr);
    delete std::exchange (mAutomationDelegate, nullptr);
    delete std::exchange (mTransport, nullptr);
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::NotificationReceived (AAX_CTypeID type, const void* data, uint32_t size)
{
    // The preview state is an int32: a shorter payload is not read.
    if (type == AAX_eNotificationEvent_ASPreviewState && data != nullptr && size >= sizeof (int32_t))
    {
        if (auto* preview = mParameterManager.GetParameterByID (cPreviewID))
        {
            int32_t state = 0;
            std::memcpy (&state, data, sizeof (state));
            preview->SetValueWithBool (state != 0);
        }
    }

    return AAX_SUCCESS;
}

//==============================================================================
AAX_Result AAX_CEffectParameters::CountParameters (int32_t* count) const
{
    *count = mParameterManager.NumParameters();
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::FindMasterBypassID (AAX_IString* id) const
{
    // Empty when no parameter has the bypass ID; the call still succeeds.
    id->Set (mParameterManager.GetParameterByID (cDefaultMasterBypassID) != nullptr ? cDefaultMasterBypassID : "");
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::QueryParameterAutomatable (AAX_CParamID id, AAX_CBoolean* automatable) const
{
    *automatable = false;
    auto* parameter = mParameterManager.GetParameterByID (id);

    if (parameter == nullptr)
        return AAX_ERROR_INVALID_PARAMETER_ID;

    *automatable = parameter->Automatable();
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::QueryParameterStepCount (AAX_CParamID id, int32_t* steps) const
{
    auto* parameter = mParameterManager.GetParameterByID (id);

    if (parameter == nullptr)
        return AAX_ERROR_INVALID_PARAMETER_ID;

    const uint32_t count = parameter->GetNumberOfSteps();

    // Counts above the largest int32, such as 0x80000000, cannot be returned and are refused.
    if (count > 0x7FFFFFFFu)
        return AAX_ERROR_SIGNED_INT_OVERFLOW;

    *steps = int32_t (count);
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterName (AAX_CParamID id, AAX_IString* name) const
{
    auto* parameter = mParameterManager.GetParameterByID (id);
    // An unknown ID gives an empty name and still succeeds.
    name->Set (parameter != nullptr ? parameter->Name().Get() : "");
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterNameOfLength (AAX_CParamID id, AAX_IString* name, int32_t length) const
{
    // A null output is refused with the string-conversion error.
    if (name == nullptr)
        return AAX_ERROR_INVALID_STRING_CONVERSION;

    auto* parameter = mParameterManager.GetParameterByID (id);

    if (parameter == nullptr)
    {
        name->Set ("");
        return AAX_SUCCESS;
    }

    // The shortened name may hold several lines; the longest one that fits wins.
    const std::string text (parameter->ShortenedName (length).Get());
    // Only the first 255 characters are split into lines; the fallback below truncates the full
    // text.
    const std::string considered = text.substr (0, 255);

    std::string best;
    bool found = false;
    size_t start = 0;

    while (start < considered.size())
    {
        // A line without a newline runs to the end of the considered text.
        const auto end = std::min (considered.find ('\n', start), considered.size());
        const auto line = considered.substr (start, end - start);

        // Ties keep the earlier line. For "Gain\nGn\nG" with length 3, "Gain" is too long and "Gn"
        // beats "G", so "Gn" wins.
        if (! line.empty() && int64_t (line.size()) <= int64_t (length) && line.size() > best.size())
        {
            best = line;
            found = true;
        }

        // Steps past the newline; a trailing newline ends the loop without an empty line.
        start = end + 1;
    }

    // With no fitting line, "Frequency" at length 4 becomes "Freq".
    if (found)
        name->Set (best.c_str());
    else if (considered.empty())
        ; // nothing to offer: the output stays as it was
    else if (length <= 0)
        name->Set ("");
    else
        name->Set (text.substr (0, std::min (size_t (length), text.size())).c_str());

    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterDefaultNormalizedValue (AAX_CParamID id, double* value) const
{
    auto* parameter = mParameterManager.GetParameterByID (id);

    if (parameter == nullptr)
        return AAX_ERROR_INVALID_PARAMETER_ID;

    *value = parameter->GetNormalizedDefaultValue();
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::ChangeParameterDefaultNormalized (AAX_CParamID id, double value)
{
    auto* parameter = mParameterManager.GetParameterByID (id);

    if (parameter == nullptr)
        return AAX_ERROR_INVALID_PARAMETER_ID;

    // NaN is checked after the lookup, so an unknown ID is reported first.
    if (std::isnan (value))
        return AAX_ERROR_INVALID_ARGUMENT;

    parameter->SetNormalizedDefaultValue (value);
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::QueryParameterType (AAX_CParamID id, int32_t* type) const
{
    auto* parameter = mParameterManager.GetParameterByID (id);

    if (parameter == nullptr)
        return AAX_ERROR_INVALID_PARAMETER_ID;

    *type = parameter->GetType();
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::QueryParameterOrientation (AAX_CParamID id, int32_t* orientation) const
{
    auto* parameter = mParameterManager.GetParameterByID (id);

    if (parameter == nullptr)
        return AAX_ERROR_INVALID_PARAMETER_ID;

    *orientation = parameter->Orientation();
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::LookUpParameter (AAX_CParamID id, AAX_IParameter** parameter) const
{
    *parameter = mParameterManager.GetParameterByID (id);
    // The output is null when the ID is unknown.
    return *parameter != nullptr ? AAX_SUCCESS : AAX_ERROR_INVALID_PARAMETER_ID;
}

AAX_Result AAX_CEffectParameters::QueryParameterIndex (AAX_CParamID id, int32_t* index) const
{
    *index = mParameterManager.GetParameterIndex (id);
    // The manager's index is negative for an unknown ID.
    return *index >= 0 ? AAX_SUCCESS : AAX_ERROR_INVALID_PARAMETER_ID;
}

AAX_Result AAX_CEffectParameters::QueryParameterIDFromIndex (int32_t index, AAX_IString* id) const
{
    if (auto* parameter = mParameterManager.GetParameter (index))
    {
        id->Set (parameter->Identifier());
        return AAX_SUCCESS;
    }

    // An out-of-range index leaves an empty ID.
    id->Set ("");
    return AAX_ERROR_INVALID_PARAMETER_ID;
}

// The output is zeroed before the unimplemented result is returned.
AAX_Result AAX_CEffectParameters::QueryParameterValueInfo (AAX_CParamID, int32_t, int32_t* value) const
{
    *value = 0;
    return AAX_ERROR_UNIMPLEMENTED;
}

AAX_Result AAX_CEffectParameters::GetParameterValueFromString (AAX_CParamID id, double* value, const AAX_IString& text) const
{
    auto* parameter = mParameterManager.GetParameterByID (id);

    if (parameter == nullptr)
        return AAX_ERROR_INVALID_PARAMETER_ID;

    double normalized = 0.0;

    // The parameter parses the text into a normalized value; the output is written only on
    // success.
    if (! parameter->NormalizedFromString (AAX_CString (text), &normalized))
        return AAX_ERROR_INVALID_STRING_CONVERSION;

    *value = normalized;
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterStringFromValue (AAX_CParamID id, double value, AAX_IString* text, int32_t maxChars) const
{
    auto* parameter = mParameterManager.GetParameterByID (id);

    if (parameter == nullptr)
        return AAX_ERROR_INVALID_PARAMETER_ID;

    AAX_CString valueText;

    // maxChars bounds the text the parameter produces for the given value.
    if (! parameter->StringFromNormalizedOfLength (value, maxChars, &valueText))
        return AAX_ERROR_INVALID_STRING_CONVERSION;

    text->Assign (valueText);
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::QueryParameterValueString (AAX_CParamID id, AAX_IString* text, int32_t maxChars) const
{
    auto* parameter = mParameterManager.GetParameterByID (id);

    if (parameter == nullptr)
        return AAX_ERROR_INVALID_PARAMETER_ID;

    AAX_CString valueText;
    parameter->ValueStringOfLength (maxChars, &valueText);
    text->Assign (valueText);
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterNormalizedValue (AAX_CParamID id, double* value) const
{
    auto* parameter = mParameterManager.GetParameterByID (id);

    if (parameter == nullptr)
        return AAX_ERROR_INVALID_PARAMETER_ID;

    *value = parameter->NormalizedValue();
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::ChangeParameterNormalized (AAX_CParamID id, double value)
{
    // These three guard against NaN and then forward to the Set and Update methods below.
    return std::isnan (value) ? AAX_ERROR_INVALID_ARGUMENT : SetParameterNormalizedValue (id, value);
}

AAX_Result AAX_CEffectParameters::ChangeParameterNormalizedRelative (AAX_CParamID id, double delta)
{
    return std::isnan (delta) ? AAX_ERROR_INVALID_ARGUMENT : SetParameterNormalizedRelative (id, delta);
}

AAX_Result AAX_CEffectParameters::UpdateParameterNormalized (AAX_CParamID id, double value, AAX_EUpdateSource source)
{
    return std::isnan (value) ? AAX_ERROR_INVALID_ARGUMENT : UpdateParameterNormalizedValue (id, value, source);
}

AAX_Result AAX_CEffectParameters::SetParameterNormalizedValue (AAX_CParamID id, double value)
{
    auto* parameter = mParameterManager.GetParameterByID (id);

    if (parameter == nullptr)
        return AAX_ERROR_INVALID_PARAMETER_ID;

    parameter->SetNormalizedValue (value);
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::SetParameterNormalizedRelative (AAX_CParamID id, double delta)
{
    double current = 0.0;

    if (const auto result = GetParameterNormalizedValue (id, &current); result != AAX_SUCCESS)
        return result;

    // A current value of 0.8 with delta 0.3 gives 1.1, clamped to 1.0.
    return SetParameterNormalizedValue (id, clampNormalized (current + delta));
}

AAX_Result AAX_CEffectParameters::TouchParameter (AAX_CParamID id)
{
    auto* parameter = mParameterManager.GetParameterByID (id);

    if (parameter == nullptr)
        return AAX_ERROR_INVALID_PARAMETER_ID;

    parameter->Touch();
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::ReleaseParameter (AAX_CParamID id)
{
    auto* parameter = mParameterManager.GetParameterByID (id);

    if (parameter == nullptr)
        return AAX_ERROR_INVALID_PARAMETER_ID;

    parameter->Release();
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::ReservedOperation28()   { return AAX_SUCCESS; }

// Writes the value, marks its packet dirty and counts the change; the update source is not used.
AAX_Result AAX_CEffectParameters::UpdateParameterNormalizedValue (AAX_CParamID id, double value, AAX_EUpdateSource)
{
    auto* parameter = mParameterManager.GetParameterByID (id);

    if (parameter == nullptr)
        return AAX_ERROR_INVALID_PARAMETER_ID;

    const double previous = parameter->NormalizedValue();
    parameter->UpdateNormalizedValue (value);
    // The dispatcher's result is what the caller gets, while the counter below moves either way.
    const auto result = mPacketDispatcher.SetDirty (id);

    // The value as asked, against the one before: a request the taper clamps still counts.
    if (! (value == previous))
        ++changeCounter;

    return result;
}

AAX_Result AAX_CEffectParameters::UpdateParameterNormalizedRelative (AAX_CParamID id, double delta)
{
    // The NaN check sits here because this path does not pass through the guarded forwarders
    // above.
    if (std::isnan (delta))
        return AAX_ERROR_INVALID_ARGUMENT;

    double current = 0.0;

    if (const auto result = GetParameterNormalizedValue (id, &current); result != AAX_SUCCESS)
        return result;

    return UpdateParameterNormalizedValue (id, clampNormalized (current + delta), AAX_eUpdateSource_Unspecified);
}

AAX_Result AAX_CEffectParameters::DispatchPackets()
{
    // Packets marked dirty by updates are sent here.
    return mPacketDispatcher.Dispatch();
}

AAX_Result AAX_CEffectParameters::ResetFieldData (AAX_CFieldIndex, void* data, uint32_t size) const
{
    // Zeroes the whole field; a null buffer is left alone and still succeeds.
    if (data != nullptr)
        std::memset (data, 0, size);

    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetNumberOfChanges (int32_t* count) const
{
    // A negative counter leaves the output as it was.
    if (changeCounter >= 0)
        *count = changeCounter;

    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::ReservedOperation40()   { return AAX_SUCCESS; }

AAX_Result AAX_CEffectParameters::GetCurveData (AAX_CTypeID, const float*, uint32_t, float*) const
{
    return AAX_ERROR_UNIMPLEMENTED;
}

AAX_Result AAX_CEffectParameters::ClearSlot42Output (AAX_CTypeID, uint32_t, uint32_t, int32_t* value) const
{
    // Clears the output if one is given; the other arguments are not used.
    if (value != nullptr)
        *value = 0;

    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::ReservedOperation43()   { return AAX_SUCCESS; }
AAX_Result AAX_CEffectParameters::ReservedOperation44()   { return AAX_SUCCESS; }
AAX_Result AAX_CEffectParameters::ReservedOperation45()   { return AAX_ERROR_UNIMPLEMENTED; }
AAX_Result AAX_CEffectParameters::ReservedOperation46()   { return AAX_SUCCESS; }
AAX_Result AAX_CEffectParameters::ReservedOperation47()   { return AAX_SUCCESS; }

AAX_Result AAX_CEffectParameters::GetCurveDataMeterIds (AAX_CTypeID, uint32_t*, uint32_t*) const
{
    return AAX_ERROR_UNIMPLEMENTED;
}

AAX_Result AAX_CEffectParameters::GetCurveDataDisplayRange (AAX_CTypeID, float*, float*, float*, float*) const
{
    return AAX_ERROR_UNIMPLEMENTED;
}

AAX_Result AAX_CEffectParameters::RefreshPageTable (uint32_t first, uint32_t second, int32_t, IACFUnknown* pageTable)
{
    AAX_VPageTable table (pageTable);
    // An unsupported page table succeeds without being filled.
    return table.IsSupported() ? FillPageTable (first, second, &table) : AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::FillPageTable (uint32_t, uint32_t, AAX_IPageTable*) const
{
    // Unless overridden, a supported table gets this error back through RefreshPageTable.
    return AAX_ERROR_UNIMPLEMENTED;
}

// Hook run by Initialize; any result other than success stops initialization there.
AAX_Result AAX_CEffectParameters::EffectInit()
{
    return AAX_SUCCESS;
}
