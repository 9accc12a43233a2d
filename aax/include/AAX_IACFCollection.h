#pragma once

#include "AAX.h"
#include "IACFUnknown.h"

/** The host's collection: receives the description of the whole plug-in. */
class AAX_IACFCollection : public IACFUnknown
{
public:
    /** 3 to 6: not used by the library. */
    virtual ACFRESULT Slot3() = 0;
    virtual ACFRESULT Slot4() = 0;
    virtual ACFRESULT Slot5() = 0;
    virtual ACFRESULT Slot6() = 0;
    /** 7: adds an effect under its identifier with the descriptor's interface. */
    virtual AAX_Result AddEffect (const char* effectID, IACFUnknown* effectDescriptor) = 0;
    /** 8: the manufacturer's name. */
    virtual AAX_Result SetManufacturerName (const char* name) = 0;
    /** 9: one more package name. */
    virtual AAX_Result AddPackageName (const char* name) = 0;
    /** 10: the package version. */
    virtual AAX_Result SetPackageVersion (uint32_t version) = 0;
    /** 11: properties of the whole collection. */
    virtual AAX_Result SetProperties (IACFUnknown* propertyMap) = 0;

protected:
    ~AAX_IACFCollection() = default;
};

inline constexpr acfIID   IID_IAAXCollectionV1   = acfMakeUID ("{96D42C2D-EBBC-41DF-B1AB-9991A2EE0CCA}");
inline constexpr acfCLSID AAXCollectionClassID   = acfMakeUID ("{89882C2D-77BC-42EF-707B-7981B7BD0CCA}");

/** The plug-in definition that registration hands back, asked of the collection interface. */
inline constexpr acfIID pluginDefinitionID = acfMakeUID ("{00EEF015-7FD0-11D6-8485-00306542A024}");
