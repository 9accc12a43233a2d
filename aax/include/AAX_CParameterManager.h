#pragma once

#include "AAX_IParameter.h"

#include <map>
#include <string>
#include <vector>

class AAX_IAutomationDelegate;

/** Owns the effect's parameters, in the order the host sees as their index. */
class AAX_CParameterManager
{
public:
    AAX_CParameterManager() = default;
    ~AAX_CParameterManager();

    /** The delegate every parameter added from now on gets. */
    void Initialize (AAX_IAutomationDelegate* delegate) noexcept   { mAutomationDelegate = delegate; }

    /** Takes the parameter and gives it the delegate; a parameter whose identifier is taken stays the caller's. */
    void AddParameter (AAX_IParameter* parameter);
    /** The parameter with exactly this identifier, or null. */
    AAX_IParameter* GetParameterByID (AAX_CParamID id) const;
    /** The first index whose parameter has this identifier, or -1. */
    int32_t GetParameterIndex (AAX_CParamID id) const;
    /** The parameter at an index, or null. */
    AAX_IParameter* GetParameter (int32_t index) const;
    /** Destroys every parameter, in index order. */
    void RemoveAllParameters();

    int32_t NumParameters() const noexcept   { return (int32_t) mParameters.size(); }

private:
    AAX_IAutomationDelegate* mAutomationDelegate = nullptr;
    std::vector<AAX_IParameter*> mParameters;
    std::map<std::string, AAX_IParameter*> mParametersByID;

    AAX_CParameterManager (const AAX_CParameterManager&) = delete;
    AAX_CParameterManager& operator= (const AAX_CParameterManager&) = delete;
};
