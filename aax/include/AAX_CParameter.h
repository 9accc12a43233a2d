/*
 * Declares a float parameter that keeps its identifier and real value in an AAX_CParameterValue.
 * It converts between normalized, real, step and text forms through its taper and display
 * delegates. Every change the plug-in side makes goes through SetValue. With an automation
 * delegate attached, that change is a request to the host, and the stored value changes only when
 * the host calls UpdateNormalizedValue. Without a delegate, the value is stored at once. Shortened
 * names sit in a map beside the full name.
 */
#pragma once

#include "AAX_IParameter.h"
#include "AAX_CParameterValue.h"
#include "AAX_CString.h"
#include "AAX_ITaperDelegate.h"
#include "AAX_IDisplayDelegate.h"

#include <map>
#include <type_traits>

/** A parameter holding a real value, converted through its own taper and display.

    While it has an automation delegate, every change the plug-in wants is a request to
    the host; the value is stored only when the host confirms it (UpdateNormalizedValue).
*/
template <typename T>
class AAX_CParameter : public AAX_IParameter
{
    /* Only float is instantiated, so any other type fails here at compile time instead of leaving
       members undefined at link time. */
    static_assert (std::is_same_v<T, float>, "only float parameters exist");

public:
    AAX_CParameter (AAX_CParamID identifier, const AAX_IString& name, T defaultValue,
                    const AAX_ITaperDelegate<T>& taper, const AAX_IDisplayDelegate<T>& display, bool automatable);
    ~AAX_CParameter() override;

    AAX_IParameterValue* CloneValue() const override;
    AAX_CParamID Identifier() const override;
    void SetName (const AAX_CString& name) override;
    const AAX_IString& Name() const override;
    void AddShortenedName (const AAX_CString& name) override;
    const AAX_IString& ShortenedName (int32_t length) const override;
    void ClearShortenedNames() override;
    bool Automatable() const override;
    /* Attaching a delegate switches the parameter from storing plug-in changes itself to asking
       the host for them. */
    void SetAutomationDelegate (AAX_IAutomationDelegate* delegate) override;
    void Touch() override;
    void Release() override;

    void SetNormalizedValue (double normalizedValue) override;
    double NormalizedValue() const override;
    void SetNormalizedDefaultValue (double normalizedDefault) override;
    double GetNormalizedDefaultValue() const override;
    void SetToDefaultValue() override;
    void SetNumberOfSteps (uint32_t steps) override;
    uint32_t GetNumberOfSteps() const override;
    int32_t StepValue() const override;
    double NormalizedValueFromStep (int32_t step) const override;
    int32_t StepValueFromNormalizedValue (double normalizedValue) const override;
    void SetStepValue (int32_t step) override;

    bool ValueStringOfLength (int32_t maxChars, AAX_CString* text) const override;
    bool ValueString (AAX_CString* text) const override;
    bool NormalizedFromBool (bool value, double* normalizedValue) const override;
    bool NormalizedFromInt32 (int32_t value, double* normalizedValue) const override;
    bool NormalizedFromFloat (float value, double* normalizedValue) const override;
    bool NormalizedFromDouble (double value, double* normalizedValue) const override;
    bool NormalizedFromString (const AAX_CString& text, double* normalizedValue) const override;
    bool BoolFromNormalized (double normalizedValue, bool* value) const override;
    bool Int32FromNormalized (double normalizedValue, int32_t* value) const override;
    bool FloatFromNormalized (double normalizedValue, float* value) const override;
    bool DoubleFromNormalized (double normalizedValue, double* value) const override;
    bool StringFromNormalizedOfLength (double normalizedValue, int32_t maxChars, AAX_CString* text) const override;
    bool StringFromNormalized (double normalizedValue, AAX_CString* text) const override;
    bool SetValueFromString (const AAX_CString& text) override;

    bool ValueAsBool (bool* value) const override;
    bool ValueAsInt32 (int32_t* value) const override;
    bool ValueAsFloat (float* value) const override;
    bool ValueAsDouble (double* value) const override;
    bool ValueAsString (AAX_IString* text) const override;
    bool SetValueWithBool (bool value) override;
    bool SetValueWithInt32 (int32_t value) override;
    bool SetValueWithFloat (float value) override;
    bool SetValueWithDouble (double value) override;
    bool SetValueWithString (const AAX_IString& text) override;

    void SetType (int32_t type) override;
    int32_t GetType() const override;
    void SetOrientation (int32_t orientation) override;
    int32_t Orientation() const override;
    void SetTaperDelegate (const AAX_ITaperDelegateBase& taper, bool preserveRealValue) override;
    void SetDisplayDelegate (const AAX_IDisplayDelegateBase& display) override;
    /* This is the host's confirmation path. It stores the value even while a delegate is attached,
       when the plug-in's own changes only become requests. */
    void UpdateNormalizedValue (double normalizedValue) override;

    /** Every change the plug-in side makes: a request through the delegate, or stored at once without one. */
    void SetValue (T realValue);

private:
    AAX_CString mName;
    std::map<uint32_t, AAX_CString> mShortenedNames;
    bool mAutomatable;
    uint32_t mNumSteps = 0;
    int32_t mType = 1;
    int32_t mOrientation = 0;
    AAX_ITaperDelegate<T>* mTaperDelegate = nullptr;
    AAX_IDisplayDelegate<T>* mDisplayDelegate = nullptr;
    AAX_IAutomationDelegate* mAutomationDelegate = nullptr;
    bool mNeedNotify = true;
    /* Holds the identifier, cut to 31 characters, together with the current value. That value is
       kept in real units, not normalized. */
    AAX_CParameterValue<T> mValue;
    /* Kept in real units, as the constructor's defaultValue of type T is given. */
    T mDefaultValue;

    /* Copying is deleted. CloneValue copies only the value side, as an AAX_IParameterValue, not
       the delegates or names. */
    AAX_CParameter (const AAX_CParameter&) = delete;
    AAX_CParameter& operator= (const AAX_CParameter&) = delete;
};

/* The float members are declared extern here, so files including this header do not instantiate
   them. One translation unit has to instantiate AAX_CParameter<float> explicitly, or every user
   fails to link. */
extern template class AAX_CParameter<float>;
