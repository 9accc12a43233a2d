/*
 * Keeps an owning list of parameters in insertion order beside an ID lookup table, and fills and
 * clears both together so positions and lookups agree. Each added parameter is given the manager's
 * automation delegate. Every held parameter is deleted when the list is cleared or the manager is
 * destroyed.
 */
#include "AAX_CParameterManager.h"

#include <cstring>

AAX_CParameterManager::~AAX_CParameterManager()
{
    RemoveAllParameters();
}

void AAX_CParameterManager::AddParameter (AAX_IParameter* parameter)
{
    // A null parameter, or one whose ID is already held, is turned away untouched, and the manager
    // does not take ownership of it.
    if (parameter == nullptr || GetParameterByID (parameter->Identifier()) != nullptr)
        return;

    parameter->SetAutomationDelegate (mAutomationDelegate);
    mParameters.push_back (parameter);
    mParametersByID.emplace (parameter->Identifier(), parameter);
}

AAX_IParameter* AAX_CParameterManager::GetParameterByID (AAX_CParamID id) const
{
    if (id == nullptr)
        return nullptr;

    const auto found = mParametersByID.find (id);
    return found != mParametersByID.end() ? found->second : nullptr;
}

int32_t AAX_CParameterManager::GetParameterIndex (AAX_CParamID id) const
{
    if (id == nullptr)
        return -1;

    // Linear scan comparing ID text, so the index is the insertion position; -1 when the ID is
    // absent.
    for (size_t i = 0; i < mParameters.size(); ++i)
        if (std::strcmp (mParameters[i]->Identifier(), id) == 0)
            return int32_t (i);

    return -1;
}

AAX_IParameter* AAX_CParameterManager::GetParameter (int32_t index) const
{
    return index >= 0 && size_t (index) < mParameters.size() ? mParameters[size_t (index)] : nullptr;
}

void AAX_CParameterManager::RemoveAllParameters()
{
    for (auto* parameter : mParameters)
        delete parameter;

    mParameters.clear();
    mParametersByID.clear();
}
