// A small DLL for the library tests: one exported function and, from
// ProbeLibrary.rc, a "VSTXML" resource with id 1.
extern "C" __declspec (dllexport) int glimmerlathProbeAnswer()
{
    return 42;
}
