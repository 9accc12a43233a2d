#pragma once

#include "AAX_IViewContainer.h"
#include "AAX_IACFViewContainer_V2.h"

/** The host's view container in the versions it offers. The host keeps its interfaces: they are detached, not released, when it goes. */
class AAX_VViewContainer : public AAX_IViewContainer
{
public:
    explicit AAX_VViewContainer (IACFUnknown* container);
    ~AAX_VViewContainer() override;

    int32_t QueryViewType() override;
    void* QueryNativeView() override;
    AAX_Result GetModifiers (uint32_t* modifiers) override;
    AAX_Result SetViewSize (AAX_Point& size) override;
    AAX_Result HandleParameterMouseDown (AAX_CParamID id, uint32_t modifiers) override;
    AAX_Result HandleParameterMouseDrag (AAX_CParamID id, uint32_t modifiers) override;
    AAX_Result HandleParameterMouseUp (AAX_CParamID id, uint32_t modifiers) override;
    AAX_Result ForwardToV2Slot10() override;
    AAX_Result ForwardToV2Slot11() override;
    AAX_Result ForwardToV2Slot12() override;

private:
    AAX_IACFViewContainer*    mIViewContainer   = nullptr;
    AAX_IACFViewContainer_V2* mIViewContainerV2 = nullptr;

    AAX_VViewContainer (const AAX_VViewContainer&) = delete;
    AAX_VViewContainer& operator= (const AAX_VViewContainer&) = delete;
};
