/*
 * GUI side of an effect, tied to the host through wrappers. Initialize builds controller and
 * transport wrappers from the host, takes a reference to the host's effect-parameters interface
 * and creates the view contents. AttachViewContainer wraps a host container and places the
 * contents in it, or tears them down when given null. Uninitialize and the destructor end in
 * ReleaseEverything, which deletes the wrappers and gives the effect reference back.
 */
#include "AAX_CEffectGUI.h"
#include "AAX_CString.h"
#include "AAX_IACFEffectParameters.h"
#include "AAX_IEffectParameters.h"
#include "AAX_VController.h"
#include "AAX_VTransport.h"
#include "AAX_VViewContainer.h"

#include <utility>

AAX_CEffectGUI::AAX_CEffectGUI() = default;

AAX_CEffectGUI::~AAX_CEffectGUI()
{
    ReleaseEverything();
}

// Answers the GUI interface identifier itself; every other identifier goes to the base, which also
// answers IACFUnknown.
ACFRESULT AAX_CEffectGUI::QueryInterfaceInternal (const acfIID& iid, void** interfaceOut)
{
    if (iid == IID_IAAXEffectGUIV1)
    {
        auto* hostInterface = static_cast<AAX_IACFEffectGUI*> (this);
        *interfaceOut = hostInterface;
        hostInterface->AddRef();
        return ACF_OK;
    }

    return CACFUnknown::QueryInterfaceInternal (iid, interfaceOut);
}

AAX_Result AAX_CEffectGUI::Initialize (IACFUnknown* host)
{
    // The controller is created before the host is checked, so a failed call still leaves it for
    // ReleaseEverything to delete.
    mController = new AAX_VController (host);

    if (host == nullptr)
        return AAX_ERROR_NOT_INITIALIZED;

    // The query's result is not looked at: a host without the effect leaves the field null.
    void* effect = nullptr;
    // A successful query takes a reference, which ReleaseEverything gives back.
    host->QueryInterface (IID_IAAXEffectParametersV1, &effect);

    if (effect != nullptr)
        mEffectParameters = static_cast<AAX_IEffectParameters*> (static_cast<AAX_IACFEffectParameters_V4*> (static_cast<AAX_IACFEffectParameters*> (effect)));

    mTransport = new AAX_VTransport (host);
    CreateViewContents();
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectGUI::Uninitialize()
{
    // The view contents go first, container or not: they may hold the effect's editor,
    // which must not outlive the effect the release below may destroy.
    DeleteViewContainer();
    ReleaseEverything();
    return AAX_SUCCESS;
}

// Each pointer is nulled as it is taken, so a call after Uninitialize, as from the destructor,
// releases nothing twice. The container wrapper goes before the effect reference.
void AAX_CEffectGUI::ReleaseEverything()
{
    delete std::exchange (mViewContainer, nullptr);

    if (auto* effect = std::exchange (mEffectParameters, nullptr))
        effect->Release();

    delete std::exchange (mController, nullptr);
    delete std::exchange (mTransport, nullptr);
}

AAX_Result AAX_CEffectGUI::AttachViewContainer (IACFUnknown* viewContainer)
{
    if (viewContainer == nullptr)
    {
        DeleteViewContainer();
        // The contents are removed before the wrapper they sit in is deleted.
        delete std::exchange (mViewContainer, nullptr);
        return AAX_SUCCESS;
    }

    // The new wrapper is installed first; then the old one is deleted.
    delete std::exchange (mViewContainer, new AAX_VViewContainer (viewContainer));

    // View contents are made for the effect: without it there are none, and placing them
    // in the container would reach a view that does not exist (JUCE's dereferences it).
    if (mEffectParameters != nullptr)
        CreateViewContainer();

    RefreshAllParameters();
    return AAX_SUCCESS;
}

void AAX_CEffectGUI::RefreshAllParameters()
{
    // Without the effect, or when counting fails or gives a negative count, nothing is walked.
    if (mEffectParameters == nullptr)
        return;

    int32_t count = 0;

    if (mEffectParameters->CountParameters (&count) != AAX_SUCCESS || count < 0)
        return;

    for (int32_t index = 0; index < count; ++index)
    {
        AAX_CString id;
        mEffectParameters->QueryParameterIDFromIndex (index, &id);
    }
}

AAX_Result AAX_CEffectGUI::ReservedOperation5()                  { return AAX_SUCCESS; }
AAX_Result AAX_CEffectGUI::GetViewSize (AAX_Point*) const        { return AAX_SUCCESS; }
AAX_Result AAX_CEffectGUI::ReservedOperation8()                  { return AAX_SUCCESS; }
AAX_Result AAX_CEffectGUI::ReservedOperation9()                  { return AAX_SUCCESS; }
AAX_Result AAX_CEffectGUI::ParameterUpdated (AAX_CParamID)       { return AAX_SUCCESS; }
// Reports the null-object error without doing anything else.
AAX_Result AAX_CEffectGUI::ReturnNullObject()                    { return AAX_ERROR_NULL_OBJECT; }

AAX_Result AAX_CEffectGUI::SetControlHighlightInfo (AAX_CParamID, AAX_CBoolean, AAX_EHighlightColor)
{
    return AAX_SUCCESS;
}

AAX_IViewContainer* AAX_CEffectGUI::GetViewContainer() const noexcept   { return mViewContainer; }
AAX_IController* AAX_CEffectGUI::Controller() const noexcept            { return mController; }
const AAX_ITransport* AAX_CEffectGUI::Transport() const noexcept        { return mTransport; }

void* AAX_CEffectGUI::GetViewContainerPtr() const
{
    // Null when no container is attached; otherwise the host's native view handle.
    return mViewContainer != nullptr ? mViewContainer->QueryNativeView() : nullptr;
}

int32_t AAX_CEffectGUI::GetViewContainerType() const
{
    // 0 when no container is attached.
    return mViewContainer != nullptr ? mViewContainer->QueryViewType() : 0;
}
