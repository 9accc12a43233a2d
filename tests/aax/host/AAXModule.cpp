/*
 * Opens the module file and looks up its seven exports by name. A file that fails to open, or
 * lacks an export, leaves that pointer null, so isLoaded reports false.
 */
#include "AAXModule.h"

namespace aaxhost
{

Module::Module (const juce::File& file)
{
    if (! library.open (file))
        return;

    const auto bind = [this] (auto& function, const char* name)
    {
        // Each lookup is cast to the member's own pointer type, so the seven bindings share one
        // lambda.
        function = reinterpret_cast<std::remove_reference_t<decltype (function)>> (library.findSymbol (name));
    };

    bind (registerPlugin, "ACFRegisterPlugin");
    bind (registerComponent, "ACFRegisterComponent");
    bind (getClassFactory, "ACFGetClassFactory");
    bind (canUnloadNow, "ACFCanUnloadNow");
    bind (startup, "ACFStartup");
    bind (shutdown, "ACFShutdown");
    bind (getSDKVersion, "ACFGetSDKVersion");
}

} // namespace aaxhost
