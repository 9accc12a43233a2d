/*
 * Holds one typed parameter whose real value maps through a taper delegate to a 0..1 normalized
 * form and through a display delegate to text. Every value change goes through SetValue. With an
 * automation delegate attached, the change becomes touch, change and release requests, and the
 * value is stored only when UpdateNormalizedValue is called back. Without one, it is stored at
 * once. Among these methods, only UpdateNormalizedValue writes mValue and reports it. Only float
 * is instantiated, and only the float and string forms are accepted.
 */
#include "AAX_CParameter.h"
#include "AAX_Assert.h"
#include "AAX_IAutomationDelegate.h"

#include <cmath>
#include <cstring>

//==============================================================================
template <typename T>
AAX_CParameterValue<T>::AAX_CParameterValue (AAX_CParamID identifier, T value)
    : mValue (value)
{
    // The identifier is cut to fit the fixed buffer; the value is kept as given.
    SetIdentifier (identifier);
}

template <typename T>
void AAX_CParameterValue<T>::SetIdentifier (AAX_CParamID identifier)
{
    const auto length = identifier != nullptr ? std::strlen (identifier) : 0;
    // An identifier of eParemeterDefaultMaxIdentifierSize characters or more is cut to one less
    // than that size, leaving room for the terminator. A null identifier gives an empty one.
    const auto kept = length < size_t (eParemeterDefaultMaxIdentifierSize) ? length : size_t (eParemeterDefaultMaxIdentifierSize - 1);

    AAX_Assert (length < size_t (eParemeterDefaultMaxIdentifierSize), "aax_cparameter", 194, "len < eParemeterDefaultMaxIdentifierSize");

    if (kept > 0)
        std::memcpy (mIdentifier, identifier, kept);

    mIdentifier[kept] = 0;
}

template <typename T> AAX_CParameterValue<T>* AAX_CParameterValue<T>::Clone() const   { return new AAX_CParameterValue (*this); }
template <typename T> AAX_CParamID AAX_CParameterValue<T>::Identifier() const         { return mIdentifier; }
// Only the float form answers. The other getters report failure and leave the output untouched.
template <typename T> bool AAX_CParameterValue<T>::GetValueAsBool (bool*) const       { return false; }
template <typename T> bool AAX_CParameterValue<T>::GetValueAsInt32 (int32_t*) const   { return false; }
template <typename T> bool AAX_CParameterValue<T>::GetValueAsDouble (double*) const   { return false; }
template <typename T> bool AAX_CParameterValue<T>::GetValueAsString (AAX_IString*) const { return false; }

template <typename T>
bool AAX_CParameterValue<T>::GetValueAsFloat (float* value) const
{
    *value = mValue;
    return true;
}

template class AAX_CParameterValue<float>;

//==============================================================================
namespace
{
    // Different, or NaN on either side.
    template <typename T>
    bool differs (T a, T b)   { return ! (a == b); }
}

template <typename T>
AAX_CParameter<T>::AAX_CParameter (AAX_CParamID identifier, const AAX_IString& name, T defaultValue,
                                   const AAX_ITaperDelegate<T>& taper, const AAX_IDisplayDelegate<T>& display, bool automatable)
    : mName (name.Get()),
      mAutomatable (automatable),
      mTaperDelegate (taper.Clone()),
      mDisplayDelegate (display.Clone()),
      mValue (identifier, T (0)),
      mDefaultValue (defaultValue)
{
    mNumSteps = 128;    // the default of type 1, which every new parameter has
    // The default goes through SetValue. With no automation delegate set, the stored value is
    // therefore the default after a taper round trip.
    SetValue (mDefaultValue);
}

template <typename T>
AAX_CParameter<T>::~AAX_CParameter()
{
    // Unregistered while the identifier is still readable, before the delegates are deleted.
    if (mAutomationDelegate != nullptr)
        mAutomationDelegate->UnregisterParameter (Identifier());

    mAutomationDelegate = nullptr;
    delete mTaperDelegate;
    delete mDisplayDelegate;
}

template <typename T> AAX_IParameterValue* AAX_CParameter<T>::CloneValue() const      { return new AAX_CParameterValue<T> (mValue); }
template <typename T> AAX_CParamID AAX_CParameter<T>::Identifier() const              { return mValue.Identifier(); }
template <typename T> void AAX_CParameter<T>::SetName (const AAX_CString& name)       { mName = name; }
template <typename T> const AAX_IString& AAX_CParameter<T>::Name() const              { return mName; }
template <typename T> void AAX_CParameter<T>::ClearShortenedNames()                   { mShortenedNames.clear(); }
template <typename T> bool AAX_CParameter<T>::Automatable() const                     { return mAutomatable; }

template <typename T>
void AAX_CParameter<T>::AddShortenedName (const AAX_CString& name)
{
    // Keyed by length, so a later name of the same length replaces the earlier one.
    mShortenedNames[name.Length()] = name;
}

template <typename T>
const AAX_IString& AAX_CParameter<T>::ShortenedName (int32_t length) const
{
    // A request of at least the full name's length, a negative request, or an empty set of
    // shortened names all give the full name.
    if (length >= int32_t (mName.Length()) || mShortenedNames.empty() || length < 0)
        return mName;

    // The longest that fits; when none fits, the shortest there is.
    auto fitting = mShortenedNames.upper_bound (uint32_t (length));

    // With names of length 4 and 8, a request for 6 finds 8 as the upper bound and steps back to
    // 4. A request for 3 lands on begin and gets the 4-character name.
    if (fitting == mShortenedNames.begin())
        return fitting->second;

    return std::prev (fitting)->second;
}

template <typename T>
void AAX_CParameter<T>::SetAutomationDelegate (AAX_IAutomationDelegate* delegate)
{
    // The old delegate is unregistered before the new one registers, so the parameter is never
    // registered with two at once.
    if (mAutomationDelegate != nullptr)
        mAutomationDelegate->UnregisterParameter (Identifier());

    mAutomationDelegate = delegate;

    if (mAutomationDelegate != nullptr)
        mAutomationDelegate->RegisterParameter (Identifier());
}

template <typename T>
void AAX_CParameter<T>::Touch()
{
    if (mAutomationDelegate != nullptr)
        mAutomationDelegate->RequestTouch (Identifier());
}

template <typename T>
void AAX_CParameter<T>::Release()
{
    if (mAutomationDelegate != nullptr)
        mAutomationDelegate->RequestRelease (Identifier());
}

template <typename T>
void AAX_CParameter<T>::SetValue (T realValue)
{
    // A NaN is no value: it is neither asked of the host nor stored.
    if (std::isnan (realValue))
        return;

    const double normalized = mTaperDelegate->RealToNormalized (realValue);

    if (mAutomationDelegate != nullptr)
    {
        // A request only: the host answers with UpdateNormalizedValue.
        mAutomationDelegate->RequestTouch (Identifier());
        mAutomationDelegate->RequestValueChange (Identifier(), normalized);

        if (mAutomationDelegate != nullptr)
            mAutomationDelegate->RequestRelease (Identifier());
    }
    else
    {
        // Forces the store and report in UpdateNormalizedValue even when the value equals the
        // current one.
        mNeedNotify = true;
        UpdateNormalizedValue (normalized);
    }
}

template <typename T>
void AAX_CParameter<T>::UpdateNormalizedValue (double normalizedValue)
{
    const T real = mTaperDelegate->NormalizedToReal (normalizedValue);

    if (std::isnan (normalizedValue) || std::isnan (real))
        return;

    // An unchanged value is skipped unless mNeedNotify forces it. differs would treat NaN as
    // changed, but NaN has already returned above.
    if (! mNeedNotify && ! differs (real, mValue.Get()))
        return;

    mValue.Set (real);

    if (mAutomationDelegate != nullptr)
        mAutomationDelegate->ReportCurrentValue (Identifier(), normalizedValue);

    // Cleared only after a store, so a request the host never answers leaves the flag set for the
    // next update.
    mNeedNotify = false;
}

// Converts through the real value and back, so the automation path of SetValue applies to
// normalized sets too.
template <typename T> void AAX_CParameter<T>::SetNormalizedValue (double normalizedValue)   { SetValue (mTaperDelegate->NormalizedToReal (normalizedValue)); }
template <typename T> double AAX_CParameter<T>::NormalizedValue() const                     { return mTaperDelegate->RealToNormalized (mValue.Get()); }
template <typename T> double AAX_CParameter<T>::GetNormalizedDefaultValue() const           { return mTaperDelegate->RealToNormalized (mDefaultValue); }
template <typename T> void AAX_CParameter<T>::SetToDefaultValue()                           { SetValue (mDefaultValue); }
template <typename T> uint32_t AAX_CParameter<T>::GetNumberOfSteps() const                  { return mNumSteps; }

template <typename T>
void AAX_CParameter<T>::SetNormalizedDefaultValue (double normalizedDefault)
{
    if (std::isnan (normalizedDefault))
        return;

    // The new default is constrained by the taper; the current value is left as it is.
    mDefaultValue = mTaperDelegate->ConstrainReal (mTaperDelegate->NormalizedToReal (normalizedDefault));
}

template <typename T>
void AAX_CParameter<T>::SetNumberOfSteps (uint32_t steps)
{
    AAX_Assert (0 < steps, "aax_cparameter", 834, "0 < numSteps");

    // Zero is ignored and the step count is kept.
    if (steps > 0)
        mNumSteps = steps;
}

template <typename T>
int32_t AAX_CParameter<T>::StepValue() const
{
    return StepValueFromNormalizedValue (mTaperDelegate->RealToNormalized (mValue.Get()));
}

template <typename T>
int32_t AAX_CParameter<T>::StepValueFromNormalizedValue (double normalizedValue) const
{
    const double steps = double (mNumSteps);

    if (steps < 2.0)
        return 0;

    // With 5 steps the step size is 0.25. Normalized 0.6 gives 2.4 + 0.5 = 2.9, truncated to step
    // 2, and 0.65 gives 3.1, step 3. The result is clamped to the range 0 through steps minus one.
    double step = normalizedValue / (1.0 / (steps - 1.0)) + 0.5;
    step = step < 0.0 ? 0.0 : std::fmin (steps - 1.0, step);
    return int32_t (step);
}

template <typename T>
double AAX_CParameter<T>::NormalizedValueFromStep (int32_t step) const
{
    const double steps = double (mNumSteps);

    if (steps < 2.0)
        return 0.0;

    // The step is read as unsigned: a negative one lands far above the top.
    const double normalized = (1.0 / (steps - 1.0)) * double (uint32_t (step));
    // With 5 steps, step 3 gives 0.75, and step 7 gives 1.75, which is clamped to 1.
    return normalized < 0.0 ? 0.0 : std::fmin (1.0, normalized);
}

template <typename T>
void AAX_CParameter<T>::SetStepValue (int32_t step)
{
    if (double (mNumSteps) < 2.0)
        return;

    // Goes through SetValue, so with an automation delegate attached the step becomes a host
    // request.
    SetValue (mTaperDelegate->NormalizedToReal (NormalizedValueFromStep (step)));
}

template <typename T>
bool AAX_CParameter<T>::ValueStringOfLength (int32_t, AAX_CString* text) const
{
    return mDisplayDelegate->ValueToString (mValue.Get(), text);
}

template <typename T>
bool AAX_CParameter<T>::ValueString (AAX_CString* text) const
{
    return mDisplayDelegate->ValueToString (mValue.Get(), text);
}

// Of the conversions, only float and string succeed. These report failure without writing any
// output.
template <typename T> bool AAX_CParameter<T>::NormalizedFromBool (bool, double*) const        { return false; }
template <typename T> bool AAX_CParameter<T>::NormalizedFromInt32 (int32_t, double*) const    { return false; }
template <typename T> bool AAX_CParameter<T>::NormalizedFromDouble (double, double*) const    { return false; }
template <typename T> bool AAX_CParameter<T>::BoolFromNormalized (double, bool*) const        { return false; }
template <typename T> bool AAX_CParameter<T>::Int32FromNormalized (double, int32_t*) const    { return false; }
template <typename T> bool AAX_CParameter<T>::DoubleFromNormalized (double, double*) const    { return false; }

template <typename T>
bool AAX_CParameter<T>::NormalizedFromFloat (float value, double* normalizedValue) const
{
    *normalizedValue = mTaperDelegate->RealToNormalized (value);
    return true;
}

template <typename T>
bool AAX_CParameter<T>::NormalizedFromString (const AAX_CString& text, double* normalizedValue) const
{
    T value {};

    if (! mDisplayDelegate->StringToValue (text, &value))
        return false;

    *normalizedValue = mTaperDelegate->RealToNormalized (value);
    return true;
}

template <typename T>
bool AAX_CParameter<T>::FloatFromNormalized (double normalizedValue, float* value) const
{
    *value = mTaperDelegate->NormalizedToReal (normalizedValue);
    return true;
}

template <typename T>
bool AAX_CParameter<T>::StringFromNormalizedOfLength (double normalizedValue, int32_t maxChars, AAX_CString* text) const
{
    const T real = mTaperDelegate->NormalizedToReal (normalizedValue);
    const bool written = mDisplayDelegate->ValueToStringOfLength (real, maxChars, text);
    // True only when text was written and the real value lies within the taper's minimum and
    // maximum. A NaN fails both comparisons and returns false.
    return written && mTaperDelegate->GetMinimum() <= real && real <= mTaperDelegate->GetMaximum();
}

template <typename T>
bool AAX_CParameter<T>::StringFromNormalized (double normalizedValue, AAX_CString* text) const
{
    const T real = mTaperDelegate->NormalizedToReal (normalizedValue);
    const bool written = mDisplayDelegate->ValueToString (real, text);
    return written && mTaperDelegate->GetMinimum() <= real && real <= mTaperDelegate->GetMaximum();
}

template <typename T>
bool AAX_CParameter<T>::SetValueFromString (const AAX_CString& text)
{
    T value {};

    if (! mDisplayDelegate->StringToValue (text, &value))
        return false;

    SetValue (value);
    return true;
}

template <typename T> bool AAX_CParameter<T>::ValueAsBool (bool* value) const        { return mValue.GetValueAsBool (value); }
template <typename T> bool AAX_CParameter<T>::ValueAsInt32 (int32_t* value) const    { return mValue.GetValueAsInt32 (value); }
template <typename T> bool AAX_CParameter<T>::ValueAsFloat (float* value) const      { return mValue.GetValueAsFloat (value); }
template <typename T> bool AAX_CParameter<T>::ValueAsDouble (double* value) const    { return mValue.GetValueAsDouble (value); }

template <typename T>
bool AAX_CParameter<T>::ValueAsString (AAX_IString* text) const
{
    if (text == nullptr)
        return false;

    AAX_CString valueText;
    const bool written = mDisplayDelegate->ValueToString (mValue.Get(), &valueText);

    // The caller's string is assigned only when the display delegate succeeds, so on failure it
    // keeps its old content.
    if (written)
        text->Assign (valueText);

    return written;
}

// Only the float and string setters change the value. These return false and leave it as it is.
template <typename T> bool AAX_CParameter<T>::SetValueWithBool (bool)        { return false; }
template <typename T> bool AAX_CParameter<T>::SetValueWithInt32 (int32_t)    { return false; }
template <typename T> bool AAX_CParameter<T>::SetValueWithDouble (double)    { return false; }

template <typename T>
bool AAX_CParameter<T>::SetValueWithFloat (float value)
{
    SetValue (value);
    return true;
}

template <typename T>
bool AAX_CParameter<T>::SetValueWithString (const AAX_IString& text)
{
    return SetValueFromString (AAX_CString (text));
}

template <typename T> void AAX_CParameter<T>::SetType (int32_t type)                  { mType = type; }
template <typename T> int32_t AAX_CParameter<T>::GetType() const                      { return mType; }
template <typename T> void AAX_CParameter<T>::SetOrientation (int32_t orientation)    { mOrientation = orientation; }
template <typename T> int32_t AAX_CParameter<T>::Orientation() const                  { return mOrientation; }

template <typename T>
void AAX_CParameter<T>::SetTaperDelegate (const AAX_ITaperDelegateBase& taper, bool preserveRealValue)
{
    const auto* typedTaper = dynamic_cast<const AAX_ITaperDelegate<T>*> (&taper);

    // A taper of another value type is ignored, and the old taper is kept.
    if (typedTaper == nullptr)
        return;

    // The normalized position is read with the old taper, before the swap.
    const double normalized = mTaperDelegate->RealToNormalized (mValue.Get());
    auto* oldTaper = mTaperDelegate;
    mTaperDelegate = typedTaper->Clone();
    delete oldTaper;

    mNeedNotify = true;

    // Take linear tapers 0..10 then 0..20 with value 5. Preserving the real value keeps 5, now at
    // normalized 0.25. Otherwise normalized 0.5 is kept and the value becomes 10. mNeedNotify
    // makes either path store and report even if the value is unchanged.
    if (preserveRealValue)
        SetValue (mValue.Get());
    else
        UpdateNormalizedValue (normalized);
}

template <typename T>
void AAX_CParameter<T>::SetDisplayDelegate (const AAX_IDisplayDelegateBase& display)
{
    const auto* typedDisplay = dynamic_cast<const AAX_IDisplayDelegate<T>*> (&display);

    if (typedDisplay == nullptr)
        return;

    auto* oldDisplay = mDisplayDelegate;
    mDisplayDelegate = typedDisplay->Clone();
    delete oldDisplay;

    // The value itself is unchanged, but its normalized value is reported again to the automation
    // delegate after the display delegate changes.
    if (mAutomationDelegate != nullptr)
        mAutomationDelegate->ReportCurrentValue (Identifier(), mTaperDelegate->RealToNormalized (mValue.Get()));
}

template class AAX_CParameter<float>;
