#pragma once

#include "AAX_IEffectGUI.h"
#include "AAX_Errors.h"
#include "AAX_IController.h"
#include "AAX_IEffectParameters.h"
#include "AAX_ITransport.h"
#include "AAX_IViewContainer.h"

class AAX_VController;
class AAX_VTransport;
class AAX_VViewContainer;

/** Base of the plug-in's GUI object: the host's controller and transport of its own,
    the effect's parameters object, and the host's view container while a view is open.

    A subclass creates its view contents, places them in the container and removes them.
*/
class AAX_CEffectGUI : public AAX_IEffectGUI
{
public:
    AAX_CEffectGUI();
    ~AAX_CEffectGUI() override;

    ACFRESULT QueryInterfaceInternal (const acfIID& iid, void** interfaceOut) override;

    AAX_Result Initialize (IACFUnknown* host) override;
    AAX_Result Uninitialize() override;
    AAX_Result ReservedOperation5() override;
    AAX_Result AttachViewContainer (IACFUnknown* viewContainer) override;
    AAX_Result GetViewSize (AAX_Point* size) const override;
    AAX_Result ReservedOperation8() override;
    AAX_Result ReservedOperation9() override;
    AAX_Result ParameterUpdated (AAX_CParamID id) override;
    AAX_Result ReturnNullObject() override;
    AAX_Result SetControlHighlightInfo (AAX_CParamID id, AAX_CBoolean highlighted, AAX_EHighlightColor colour) override;

    /** Hook: creates the view contents. */
    virtual void CreateViewContents() = 0;
    /** Hook: places the view contents in the attached container. */
    virtual void CreateViewContainer() = 0;
    /** Hook: removes the view contents. */
    virtual void DeleteViewContainer() = 0;
    /** Asks the effect for the identifier of every parameter. */
    virtual void RefreshAllParameters();

    /** The effect's parameters object, or null. */
    AAX_IEffectParameters* GetEffectParameters() const noexcept     { return mEffectParameters; }
    /** The attached view container, or null. */
    AAX_IViewContainer* GetViewContainer() const noexcept;
    /** The attached container's native view, or null. */
    void* GetViewContainerPtr() const;
    /** The attached container's kind of native view; 0 without a container. */
    int32_t GetViewContainerType() const;
    /** The host's controller and transport while initialised; null otherwise. */
    AAX_IController* Controller() const noexcept;
    const AAX_ITransport* Transport() const noexcept;

private:
    void ReleaseEverything();

    AAX_VController* mController = nullptr;
    AAX_IEffectParameters* mEffectParameters = nullptr;
    AAX_VViewContainer* mViewContainer = nullptr;
    AAX_VTransport* mTransport = nullptr;
};
