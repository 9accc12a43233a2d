/*
 * Reaches host services through the host's component factory: the constructor creates three
 * service interface versions from one class ID, and each method forwards to the one version that
 * carries it. When that version was not created, the method returns an error code instead.
 */
#include "AAX_VHostServices.h"
#include "AAX_Errors.h"
#include "AAX_Interfaces.h"
#include "IACFComponentFactory.h"

AAX_VHostServices::AAX_VHostServices (IACFUnknown* host)
{
    if (host == nullptr)
        return;

    IACFComponentFactory* factory = nullptr;

    if (host->QueryInterface (componentFactoryID, reinterpret_cast<void**> (&factory)) != ACF_OK)
        return;

    // A successful query that still yields no factory is thrown as a pointer error, unlike a
    // failed query, which returns quietly and leaves every interface null.
    if (factory == nullptr)
        throw ACF_E_POINTER;

    factory->CreateInstance (AAXCompatibleHostServicesClassID, nullptr, IID_IAAXHostServicesV1, reinterpret_cast<void**> (&mIACFHostServices));
    factory->CreateInstance (AAXCompatibleHostServicesClassID, nullptr, IID_IAAXHostServicesV2, reinterpret_cast<void**> (&mIACFHostServicesV2));
    factory->CreateInstance (AAXCompatibleHostServicesClassID, nullptr, IID_IAAXHostServicesV3, reinterpret_cast<void**> (&mIACFHostServicesV3));
    // The factory is released once the three creation requests are made. The service interfaces
    // are kept until the destructor releases them in reverse order.
    factory->Release();
}

AAX_VHostServices::~AAX_VHostServices()
{
    ReleaseInterface (mIACFHostServicesV3);
    ReleaseInterface (mIACFHostServicesV2);
    ReleaseInterface (mIACFHostServices);
}

AAX_Result AAX_VHostServices::ReportAssertFailure (const char* file, int32_t line, const char* condition, int32_t flags)
{
    return mIACFHostServicesV3 != nullptr ? mIACFHostServicesV3->HandleAssertFailure (file, line, condition, flags)
                                          : AAX_ERROR_NULL_OBJECT;
}

AAX_Result AAX_VHostServices::Trace (uint32_t priority, const char* message)
{
    return mIACFHostServices != nullptr ? mIACFHostServices->Trace (priority, message)
                                        : AAX_ERROR_NULL_OBJECT;
}

AAX_Result AAX_VHostServices::TraceExtended (uint32_t priority, uint32_t flags, const char* message)
{
    return mIACFHostServicesV2 != nullptr ? mIACFHostServicesV2->TraceExtended (priority, flags, message)
                                          : AAX_ERROR_UNIMPLEMENTED;
}
