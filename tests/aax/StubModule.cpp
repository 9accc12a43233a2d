// A module made of the exports and a one-effect description, loaded by the export tests.

#include <AAX_Exports.cpp>
#include <AAX_ICollection.h>
#include <AAX_IEffectDescriptor.h>

AAX_Result GetEffectDescriptions (AAX_ICollection* collection)
{
    auto* descriptor = collection->NewDescriptor();
    descriptor->AddName ("Stub");
    return collection->AddEffect ("com.stub", descriptor);
}
