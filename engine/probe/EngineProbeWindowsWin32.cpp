// The probe's window helpers over Win32.

#include "engine/EngineProbe.h"

#include <windows.h>

namespace glimmerlath::engine
{

namespace
{
    // Window ids pass through uintptr_t so an HWND fits the header's uint64_t and comes back
    // unchanged.
    HWND toHwnd (uint64_t window) noexcept       { return reinterpret_cast<HWND> ((uintptr_t) window); }
    uint64_t toId (HWND window) noexcept         { return (uint64_t) reinterpret_cast<uintptr_t> (window); }

    const wchar_t* hostWindowClass()
    {
        // Registered once by the static initialiser; an existing class of the same name also
        // counts as success.
        static const bool registered = []
        {
            WNDCLASSEXW windowClass {};
            windowClass.cbSize = sizeof (windowClass);
            windowClass.lpfnWndProc = DefWindowProcW;
            windowClass.hInstance = GetModuleHandleW (nullptr);
            windowClass.hbrBackground = static_cast<HBRUSH> (GetStockObject (BLACK_BRUSH));
            windowClass.lpszClassName = L"GlimmerlathProbeHostWindow";
            return RegisterClassExW (&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
        }();

        // Null when registration failed, which makes createWindow answer 0.
        return registered ? L"GlimmerlathProbeHostWindow" : nullptr;
    }
}

EngineProbe::WindowInfo EngineProbe::queryWindow (uint64_t window)
{
    WindowInfo info;
    RECT bounds {};

    // A zero id, a destroyed handle or a failed rectangle query all report exists = false.
    if (window == 0 || ! IsWindow (toHwnd (window)) || ! GetWindowRect (toHwnd (window), &bounds))
        return info;

    info.exists = true;
    info.parent = toId (GetAncestor (toHwnd (window), GA_PARENT));
    info.width = (int) (bounds.right - bounds.left);
    info.height = (int) (bounds.bottom - bounds.top);
    info.mapped = IsWindowVisible (toHwnd (window)) != FALSE;
    return info;
}

// Posted as the keyboard would post it; the window's thread dispatches it.
bool EngineProbe::sendKey (uint64_t window, uint64_t keysym, bool press)
{
    if (window == 0 || ! IsWindow (toHwnd (window)))
        return false;

    // lParam holds repeat count 1 in bits 0–15 and the scan code from bit 16; a release also sets
    // the previous-state bit 30 and the transition bit 31.
    const auto scanCode = (LPARAM) MapVirtualKeyW ((UINT) keysym, MAPVK_VK_TO_VSC);
    LPARAM lParam = 1 | (scanCode << 16);

    if (! press)
        lParam |= (LPARAM) 1 << 30 | (LPARAM) 1 << 31;

    // Answers only whether the message was queued, not whether the window handled it.
    return PostMessageW (toHwnd (window), press ? WM_KEYDOWN : WM_KEYUP, (WPARAM) keysym, lParam) != FALSE;
}

uint64_t EngineProbe::createWindow (int width, int height)
{
    const auto* className = hostWindowClass();

    if (className == nullptr || width <= 0 || height <= 0)
        return 0;

    // A borderless popup at the origin, so its outer size is exactly width × height; a failed
    // creation gives null, returned as 0.
    auto* window = CreateWindowExW (0, className, L"Glimmerlath test host", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN,
                                    0, 0, width, height, nullptr, nullptr, GetModuleHandleW (nullptr), nullptr);
    return toId (window);
}

void EngineProbe::destroyWindow (uint64_t window)
{
    // Ignores 0 and handles that no longer name a window.
    if (window != 0 && IsWindow (toHwnd (window)))
        DestroyWindow (toHwnd (window));
}

} // namespace glimmerlath::engine
