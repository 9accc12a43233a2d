/*
 * Builds exceptions that carry a description plus optional function and line text; one kind names
 * an AAX result code. A checked-result holder throws that exception whenever it is given a code
 * outside its accepted set.
 */
#include "AAX_Exception.h"
#include "AAX_Errors.h"
#include "AAX_Trace.h"

namespace AAX::Exception
{

Any::Any (std::string description, std::string function, std::string line)
    : mDesc (std::move (description)),
      mFunction (std::move (function)),
      mLine (std::move (line)),
      mWhat (FullText (mDesc, mFunction, mLine))
{
}

Any::~Any() = default;

std::string Any::FullText (const std::string& description, const std::string& function, const std::string& line)
{
    // Example: description "bad", function "Init" and an empty line give "bad func:Init".
    auto text = description;

    if (! function.empty())
        text += " func:" + function;

    if (! line.empty())
        text += " line:" + line;

    return text;
}

ResultError::ResultError (AAX_Result code)
    : Any (AAX_ResultName (code) + " (" + AAX_ResultNumber (code) + ")"),
      mResult (code)
{
}

} // namespace AAX::Exception

AAX_CheckedResult::AAX_CheckedResult (AAX_Result result)
    : mCurrent (result)
{
    Check();
}

AAX_CheckedResult& AAX_CheckedResult::operator= (AAX_Result result)
{
    mCurrent = result;
    Check();
    return *this;
}

void AAX_CheckedResult::Check()
{
    if (mAccepted.count (mCurrent) != 0)
        return;

    // Before throwing, the failing code is kept as the last error and the current value goes back
    // to success, so a holder that has been caught can be reused.
    const AAX::Exception::ResultError error (mCurrent);
    mLastError = mCurrent;
    mCurrent = AAX_SUCCESS;

    AAX_Trace (AAX_eTracePriority_Warning, "AAX_CheckedResult - throwing %s", error.What().c_str());
    throw error;
}
