/*
 * Wraps the host's view container in two interface versions, both queried in the constructor and
 * dropped without release in the destructor. Each call forwards to its version when present. The
 * fallbacks differ by call: 0 for the view type, nullptr for the native view, AAX_SUCCESS for a
 * size request and AAX_ERROR_UNIMPLEMENTED for the rest.
 */
#include "AAX_VViewContainer.h"
#include "AAX_Errors.h"
#include "AAX_Interfaces.h"

AAX_VViewContainer::AAX_VViewContainer (IACFUnknown* container)
{
    QueryInterfaceInto (container, IID_IAAXViewContainerV1, mIViewContainer);
    QueryInterfaceInto (container, IID_IAAXViewContainerV2, mIViewContainerV2);
}

// Hosts built for this contract keep the container's interfaces alive themselves and do
// not expect them back: releasing here could free a host object under the host.
AAX_VViewContainer::~AAX_VViewContainer()
{
    mIViewContainer = nullptr;
    mIViewContainerV2 = nullptr;
}

int32_t AAX_VViewContainer::QueryViewType()                   { return mIViewContainer != nullptr ? mIViewContainer->GetType() : 0; }
void* AAX_VViewContainer::QueryNativeView()                   { return mIViewContainer != nullptr ? mIViewContainer->GetPtr() : nullptr; }
AAX_Result AAX_VViewContainer::GetModifiers (uint32_t* modifiers)  { return mIViewContainer != nullptr ? mIViewContainer->GetModifiers (modifiers) : AAX_ERROR_UNIMPLEMENTED; }
// A missing container reports success here, so a caller resizing its view gets no error and the
// size it passed is left as it was.
AAX_Result AAX_VViewContainer::SetViewSize (AAX_Point& size)   { return mIViewContainer != nullptr ? mIViewContainer->SetViewSize (size) : AAX_SUCCESS; }

// Press, drag and release each forward the parameter id and modifier bits unchanged, and each
// answers AAX_ERROR_UNIMPLEMENTED when there is no container.
AAX_Result AAX_VViewContainer::HandleParameterMouseDown (AAX_CParamID id, uint32_t modifiers)
{
    return mIViewContainer != nullptr ? mIViewContainer->HandleParameterMouseDown (id, modifiers) : AAX_ERROR_UNIMPLEMENTED;
}

AAX_Result AAX_VViewContainer::HandleParameterMouseDrag (AAX_CParamID id, uint32_t modifiers)
{
    return mIViewContainer != nullptr ? mIViewContainer->HandleParameterMouseDrag (id, modifiers) : AAX_ERROR_UNIMPLEMENTED;
}

AAX_Result AAX_VViewContainer::HandleParameterMouseUp (AAX_CParamID id, uint32_t modifiers)
{
    return mIViewContainer != nullptr ? mIViewContainer->HandleParameterMouseUp (id, modifiers) : AAX_ERROR_UNIMPLEMENTED;
}

AAX_Result AAX_VViewContainer::ForwardToV2Slot10()   { return mIViewContainerV2 != nullptr ? mIViewContainerV2->Slot10() : AAX_ERROR_UNIMPLEMENTED; }
AAX_Result AAX_VViewContainer::ForwardToV2Slot11()   { return mIViewContainerV2 != nullptr ? mIViewContainerV2->Slot11() : AAX_ERROR_UNIMPLEMENTED; }
AAX_Result AAX_VViewContainer::ForwardToV2Slot12()   { return mIViewContainerV2 != nullptr ? mIViewContainerV2->Slot12() : AAX_ERROR_UNIMPLEMENTED; }
