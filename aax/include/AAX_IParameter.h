#pragma once

#include "AAX.h"

class AAX_IString;
class AAX_CString;
class AAX_IParameterValue;
class AAX_IAutomationDelegate;
class AAX_ITaperDelegateBase;
class AAX_IDisplayDelegateBase;

/** One automatable control of the effect as the host sees it.

    Values are exchanged with the host in normalized form (0 to 1); the typed
    operations answer false, writing nothing, for types the parameter does not hold.
*/
class AAX_IParameter
{
public:
    virtual ~AAX_IParameter() {}

    /** A new value object with the identifier and current value, owned by the caller. */
    virtual AAX_IParameterValue* CloneValue() const = 0;
    virtual AAX_CParamID Identifier() const = 0;
    virtual void SetName (const AAX_CString& name) = 0;
    virtual const AAX_IString& Name() const = 0;
    /** Keeps a shorter name under its length; one per length. */
    virtual void AddShortenedName (const AAX_CString& name) = 0;
    /** The best name for a length (shortened names or the full one). */
    virtual const AAX_IString& ShortenedName (int32_t length) const = 0;
    virtual void ClearShortenedNames() = 0;
    virtual bool Automatable() const = 0;
    /** Registers with the host's delegate (null leaves the host). */
    virtual void SetAutomationDelegate (AAX_IAutomationDelegate* delegate) = 0;
    /** The start and end of a gesture, through the delegate. */
    virtual void Touch() = 0;
    virtual void Release() = 0;

    virtual void SetNormalizedValue (double normalizedValue) = 0;
    virtual double NormalizedValue() const = 0;
    virtual void SetNormalizedDefaultValue (double normalizedDefault) = 0;
    virtual double GetNormalizedDefaultValue() const = 0;
    virtual void SetToDefaultValue() = 0;
    virtual void SetNumberOfSteps (uint32_t steps) = 0;
    virtual uint32_t GetNumberOfSteps() const = 0;
    virtual int32_t StepValue() const = 0;
    virtual double NormalizedValueFromStep (int32_t step) const = 0;
    virtual int32_t StepValueFromNormalizedValue (double normalizedValue) const = 0;
    virtual void SetStepValue (int32_t step) = 0;

    /** The text of the current value (maxChars is not applied). */
    virtual bool ValueStringOfLength (int32_t maxChars, AAX_CString* text) const = 0;
    virtual bool ValueString (AAX_CString* text) const = 0;
    virtual bool NormalizedFromBool (bool value, double* normalizedValue) const = 0;
    virtual bool NormalizedFromInt32 (int32_t value, double* normalizedValue) const = 0;
    virtual bool NormalizedFromFloat (float value, double* normalizedValue) const = 0;
    virtual bool NormalizedFromDouble (double value, double* normalizedValue) const = 0;
    virtual bool NormalizedFromString (const AAX_CString& text, double* normalizedValue) const = 0;
    virtual bool BoolFromNormalized (double normalizedValue, bool* value) const = 0;
    virtual bool Int32FromNormalized (double normalizedValue, int32_t* value) const = 0;
    virtual bool FloatFromNormalized (double normalizedValue, float* value) const = 0;
    virtual bool DoubleFromNormalized (double normalizedValue, double* value) const = 0;
    /** The text of a normalized value, at most maxChars long; false when outside the range. */
    virtual bool StringFromNormalizedOfLength (double normalizedValue, int32_t maxChars, AAX_CString* text) const = 0;
    virtual bool StringFromNormalized (double normalizedValue, AAX_CString* text) const = 0;
    virtual bool SetValueFromString (const AAX_CString& text) = 0;

    virtual bool ValueAsBool (bool* value) const = 0;
    virtual bool ValueAsInt32 (int32_t* value) const = 0;
    virtual bool ValueAsFloat (float* value) const = 0;
    virtual bool ValueAsDouble (double* value) const = 0;
    virtual bool ValueAsString (AAX_IString* text) const = 0;
    /** Asks for a new value of a type; false, with no effect, for types the parameter does not hold. */
    virtual bool SetValueWithBool (bool value) = 0;
    virtual bool SetValueWithInt32 (int32_t value) = 0;
    virtual bool SetValueWithFloat (float value) = 0;
    virtual bool SetValueWithDouble (double value) = 0;
    virtual bool SetValueWithString (const AAX_IString& text) = 0;

    virtual void SetType (int32_t type) = 0;
    virtual int32_t GetType() const = 0;
    virtual void SetOrientation (int32_t orientation) = 0;
    virtual int32_t Orientation() const = 0;
    /** Replaces the taper; keeps the real value (asked of the host) or the normalized position. */
    virtual void SetTaperDelegate (const AAX_ITaperDelegateBase& taper, bool preserveRealValue) = 0;
    /** Replaces the display and has the host refresh the text. */
    virtual void SetDisplayDelegate (const AAX_IDisplayDelegateBase& display) = 0;
    /** Stores a normalized value the host confirmed, and reports it when it changed. */
    virtual void UpdateNormalizedValue (double normalizedValue) = 0;
};
