#pragma once

#include "AAX.h"

#include <set>
#include <string>

namespace AAX::Exception
{

/** Base of the library's exceptions: a description with the function and line it came from.
    Not a std::exception; registration turns it back into a result code.
*/
class Any
{
public:
    explicit Any (std::string description, std::string function = {}, std::string line = {});
    virtual ~Any();

    Any (const Any&) = default;
    Any& operator= (const Any&) = default;

    const std::string& Desc() const noexcept       { return mDesc; }
    const std::string& Function() const noexcept   { return mFunction; }
    const std::string& Line() const noexcept       { return mLine; }

    /** The description, then " func:" and the function, then " line:" and the line, each when not empty. */
    const std::string& What() const noexcept       { return mWhat; }

    static std::string FullText (const std::string& description, const std::string& function, const std::string& line);

private:
    std::string mDesc, mFunction, mLine, mWhat;
};

/** A refused result code, described as "<name> (<code>)". */
class ResultError : public Any
{
public:
    explicit ResultError (AAX_Result code);

    AAX_Result Result() const noexcept   { return mResult; }

private:
    AAX_Result mResult;
};

} // namespace AAX::Exception

/** Holds a result and throws AAX::Exception::ResultError as soon as it holds a code it does not accept.

    Only success is accepted. A refused code is traced, then thrown; afterwards the
    holder keeps success as its current result and the code as its last error.
*/
class AAX_CheckedResult
{
public:
    AAX_CheckedResult (AAX_Result result = 0);
    AAX_CheckedResult& operator= (AAX_Result result);

    AAX_Result Get() const noexcept         { return mCurrent; }
    AAX_Result LastError() const noexcept   { return mLastError; }

private:
    void Check();

    AAX_Result mCurrent;
    AAX_Result mLastError = 0;
    std::set<AAX_Result> mAccepted { 0 };
};
