/*
 * Implements EditorWindow for Win32. create registers this library's window class on demand, makes
 * a child window under the host's parent and stores its Native in the window's user data, where
 * windowProc finds it. windowProc paints on WM_PAINT, tracks the size on WM_SIZE, and turns key
 * messages into Key records queued in Native::keys. dispatchPending pumps this window's messages,
 * forces any pending paint, and hands over the queued keys, emptying the queue. Native's
 * destructor detaches itself from the window before destroying it, and releaseModuleResources
 * unregisters the class.
 */
#include "EditorWindow.h"

#include <windows.h>

#include <cwchar>
#include <utility>

namespace glimmerlath::engine
{

namespace
{
    const COLORREF backgroundColour = RGB (0x20, 0x30, 0x40);
    const COLORREF titleColour = RGB (0xE0, 0xC0, 0x60);

    // Finds the module holding this function's own code, not the host executable, so the class
    // belongs to this library; the unchanged-refcount flag leaves nothing to release.
    HINSTANCE thisModule()
    {
        HMODULE module = nullptr;
        GetModuleHandleExW (GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR> (&thisModule), &module);
        return module;
    }

    LRESULT CALLBACK windowProc (HWND, UINT, WPARAM, LPARAM);

    // The window class of this library, registered on first use with its own
    // module handle (every loaded copy has a class of its own), unregistered at unload.
    struct WindowClass
    {
        // Registers lazily; if registration fails, atom stays 0, null is returned and the next
        // call tries again.
        const wchar_t* name()
        {
            if (atom == 0)
            {
                // The module address in the name gives each loaded copy of the library a distinct
                // class name.
                std::swprintf (className, sizeof (className) / sizeof (className[0]),
                               L"GlimmerlathEngineEditor%p", (void*) thisModule());

                WNDCLASSEXW windowClass {};
                windowClass.cbSize = sizeof (windowClass);
                windowClass.style = CS_HREDRAW | CS_VREDRAW;
                windowClass.lpfnWndProc = windowProc;
                windowClass.hInstance = thisModule();
                windowClass.hCursor = LoadCursorW (nullptr, reinterpret_cast<LPCWSTR> (IDC_ARROW));
                windowClass.lpszClassName = className;
                atom = RegisterClassExW (&windowClass);
            }

            return atom != 0 ? className : nullptr;
        }

        void release()
        {
            // Unregistering fails while windows of the class still exist; atom then stays set so a
            // later release can try again.
            if (atom != 0 && UnregisterClassW (className, thisModule()))
                atom = 0;
        }

        ATOM atom = 0;
        wchar_t className[64] = {};
    };

    WindowClass windowClass;

    // GetKeyState's high bit, a negative result, means the key was down when the current message
    // was generated.
    int64_t modifierState()
    {
        int64_t state = 0;

        if (GetKeyState (VK_SHIFT) < 0)     state |= 1;
        if (GetKeyState (VK_CONTROL) < 0)   state |= 4;
        if (GetKeyState (VK_MENU) < 0)      state |= 8;

        return state;
    }

    std::string typedText (UINT virtualKey, UINT scanCode)
    {
        BYTE keyboard[256] = {};
        GetKeyboardState (keyboard);

        wchar_t wide[8] = {};
        // Writing at most 7 wide characters leaves wide terminated; ToUnicode applies the keyboard
        // state, so shift levels are taken into account.
        const auto length = ToUnicode (virtualKey, scanCode, keyboard, wide, 7, 0);

        // A negative length is a dead key and zero means no character; both give empty text.
        if (length <= 0)
            return {};

        char text[32] = {};
        // The output limit one short of the buffer keeps text terminated even when the conversion
        // fills it.
        WideCharToMultiByte (CP_UTF8, 0, wide, length, text, (int) sizeof (text) - 1, nullptr, nullptr);
        return text;
    }
}

struct EditorWindow::Native
{
    ~Native()
    {
        if (window != nullptr)
        {
            // Clearing the pointer first makes windowProc pass the messages DestroyWindow sends to
            // DefWindowProcW, so none reaches this Native while it is being destroyed.
            SetWindowLongPtrW (window, GWLP_USERDATA, 0);
            DestroyWindow (window);
        }
    }

    void paint()
    {
        PAINTSTRUCT ps {};
        auto* dc = BeginPaint (window, &ps);

        // Fills the tracked size rather than the paint rectangle, so the whole client area is
        // redrawn each time.
        RECT area { 0, 0, width, height };
        auto* brush = CreateSolidBrush (backgroundColour);
        FillRect (dc, &area, brush);
        DeleteObject (brush);

        SetBkMode (dc, TRANSPARENT);
        SetTextColor (dc, titleColour);
        const wchar_t* title = L"Glimmerlath";
        TextOutW (dc, 16, 12, title, (int) std::wcslen (title));

        EndPaint (window, &ps);
    }

    void addKey (bool press, WPARAM wParam, LPARAM lParam)
    {
        Key key;
        key.press = press;
        key.code = (int32_t) ((lParam >> 16) & 0x1ff);      // scan code and the extended-key bit
        key.symbol = (int64_t) wParam;
        key.modifiers = modifierState();
        // The 0x8000 bit in the scan code tells ToUnicode the key is up.
        key.text = typedText ((UINT) wParam, (UINT) key.code | (press ? 0u : 0x8000u));
        keys.push_back (std::move (key));
    }

    HWND window = nullptr;
    int width = 0, height = 0;
    std::vector<Key> keys;     // since the last dispatchPending()
};

namespace
{
    // Keys are collected whoever dispatches the window's messages (the host's loop
    // or the editor's idle) and reported at the next idle.
    LRESULT CALLBACK windowProc (HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        // Messages that arrive before create stores the pointer, such as WM_CREATE, go straight to
        // DefWindowProcW.
        auto* native = reinterpret_cast<EditorWindow::Native*> (GetWindowLongPtrW (hwnd, GWLP_USERDATA));

        if (native != nullptr)
        {
            switch (message)
            {
                case WM_PAINT:
                    native->paint();
                    return 0;

                case WM_ERASEBKGND:
                    // Claiming the background as erased keeps Windows from clearing it, so paint's
                    // fill is the only drawing.
                    return 1;

                case WM_SIZE:
                    native->width = LOWORD (lParam);
                    native->height = HIWORD (lParam);
                    return 0;

                case WM_KEYDOWN:
                // Alt combinations arrive as SYSKEY messages; handling them here keeps them from
                // DefWindowProcW.
                case WM_SYSKEYDOWN:
                    native->addKey (true, wParam, lParam);
                    return 0;

                case WM_KEYUP:
                case WM_SYSKEYUP:
                    native->addKey (false, wParam, lParam);
                    return 0;

                default:
                    break;
            }
        }

        return DefWindowProcW (hwnd, message, wParam, lParam);
    }
}

EditorWindow::EditorWindow (std::unique_ptr<Native> n) : native (std::move (n)) {}
EditorWindow::~EditorWindow() = default;

std::unique_ptr<EditorWindow> EditorWindow::create (uint64_t parentWindow, int width, int height)
{
    const auto parent = reinterpret_cast<HWND> ((uintptr_t) parentWindow);
    const auto* className = windowClass.name();

    // A parent that is no window: nothing is made.
    if (className == nullptr || ! IsWindow (parent))
        return nullptr;

    auto n = std::make_unique<Native>();
    n->width = width;
    n->height = height;
    n->window = CreateWindowExW (0, className, L"Glimmerlath", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS,
                                 0, 0, width, height, parent, nullptr, thisModule(), nullptr);

    // Returning here lets n's destructor run with a null window, so nothing is destroyed.
    if (n->window == nullptr)
        return nullptr;

    // Until this line windowProc finds no Native and passes every message to DefWindowProcW.
    SetWindowLongPtrW (n->window, GWLP_USERDATA, reinterpret_cast<LONG_PTR> (n.get()));
    // Marks the whole window for painting so the first dispatchPending draws it.
    InvalidateRect (n->window, nullptr, FALSE);
    return std::unique_ptr<EditorWindow> (new EditorWindow (std::move (n)));
}

uint64_t EditorWindow::handle() const noexcept
{
    return (uint64_t) reinterpret_cast<uintptr_t> (native->window);
}

uint64_t EditorWindow::parent() const noexcept
{
    return (uint64_t) reinterpret_cast<uintptr_t> (GetAncestor (native->window, GA_PARENT));
}

void EditorWindow::setSize (int width, int height)
{
    // Called from another thread than the window's, the request is posted to the
    // window's thread instead of waiting for it (on its own thread it is done at once).
    SetWindowPos (native->window, nullptr, 0, 0, width, height,
                  SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_ASYNCWINDOWPOS);
    // Stored at once because an asynchronous request may not have produced WM_SIZE yet.
    native->width = width;
    native->height = height;
}

std::vector<EditorWindow::Key> EditorWindow::dispatchPending()
{
    MSG message {};

    // Only messages for this window are removed; messages for the host's other windows stay for
    // the host's loop.
    while (PeekMessageW (&message, native->window, 0, 0, PM_REMOVE))
        DispatchMessageW (&message);

    if (GetUpdateRect (native->window, nullptr, FALSE))
        UpdateWindow (native->window);

    // Hands over every key collected since the previous call, including those the host's own loop
    // dispatched, and leaves the queue empty.
    return std::exchange (native->keys, {});
}

void EditorWindow::releaseModuleResources()
{
    windowClass.release();
}

} // namespace glimmerlath::engine
