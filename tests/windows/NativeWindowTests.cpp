/*
 * Drives the platform's child-window, window-geometry and key-hook helpers with real Win32
 * windows. The fixture registers two window classes, a host that records key and app-command
 * messages into receivedByHost and an effect that answers effectQuery, and creates the host window
 * and a separate top-level parent. The hook callback forwardKeys records each key kind it sees in
 * seenByHook, passes the forwardable ones on to forwardTarget, and answers with windowHasOwner.
 * These are free globals because the window procedures and the callback carry no state of their
 * own, so SetUp resets them before every test.
 */
#include "platform/NativeWindow.h"
#include "platform/NativeWindowKeys.h"

#include <gtest/gtest.h>

#ifndef NOMINMAX
 #define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <vector>

using namespace glimmerlath::platform;

namespace
{
    // A copy of one message that reached the host window, so that its parameters can be compared
    // after SendMessageW returns.
    struct Received { UINT message; WPARAM wParam; LPARAM lParam; };

    std::vector<Received> receivedByHost;
    std::vector<NativeKeyMessage::Kind> seenByHook;
    NativeWindowHandle forwardTarget = nullptr;
    // The callback's answer; the test below shows that true lets a message go on to the hooked
    // window's own procedure and false gives it the system's default handling.
    bool windowHasOwner = true;

    // The host's window: records what reaches it.
    LRESULT CALLBACK hostWindowProc (HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        // The key range spans key and character messages, including dead and system characters;
        // WM_APPCOMMAND lies outside it and is added separately.
        if ((message >= WM_KEYFIRST && message <= WM_KEYLAST) || message == WM_APPCOMMAND)
            receivedByHost.push_back ({ message, wParam, lParam });

        return DefWindowProcW (window, message, wParam, lParam);
    }

    // The effect's editor window: answers one message of its own.
    constexpr UINT effectQuery = WM_USER + 1;
    constexpr LRESULT effectAnswer = 42;

    LRESULT CALLBACK effectWindowProc (HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        return message == effectQuery ? effectAnswer : DefWindowProcW (window, message, wParam, lParam);
    }

    // As the host layer does: keys, characters and app commands go on to the host,
    // dead and system characters and other messages do not.
    bool forwardKeys (NativeWindowHandle, const NativeKeyMessage& message)
    {
        using Kind = NativeKeyMessage::Kind;

        // Non-key messages are not recorded, so seenByHook holds only key kinds and each test
        // message adds exactly one entry.
        if (message.kind == Kind::other)
            return windowHasOwner;

        seenByHook.push_back (message.kind);

        // Dead and system characters are still recorded but are not sent on, so the host receives
        // nothing for them.
        if (windowHasOwner && message.kind != Kind::deadCharacter && message.kind != Kind::systemCharacter)
            sendKeyMessage (forwardTarget, message);

        return windowHasOwner;
    }

    // A plain top-level window to hold the child windows, and the host's own
    // window apart from it (a child passes unhandled app commands to its parent).
    struct TopLevelWindow : public ::testing::Test
    {
        // Registration results are not checked: from the second test on the classes already exist,
        // registration fails, and the first registration stays in effect.
        void SetUp() override
        {
            WNDCLASSEXW windowClass {};
            windowClass.cbSize = sizeof (windowClass);
            windowClass.lpfnWndProc = hostWindowProc;
            windowClass.hInstance = GetModuleHandleW (nullptr);
            windowClass.lpszClassName = L"GlimmerlathTestHost";
            RegisterClassExW (&windowClass);
            // The same structure is reused for the second class, with only the procedure and the
            // class name changed.
            windowClass.lpfnWndProc = effectWindowProc;
            windowClass.lpszClassName = L"GlimmerlathTestEffect";
            RegisterClassExW (&windowClass);

            host = CreateWindowExW (0, L"GlimmerlathTestHost", L"host", WS_OVERLAPPEDWINDOW,
                                    40, 40, 200, 100, nullptr, nullptr, GetModuleHandleW (nullptr), nullptr);
            parent = CreateWindowExW (0, L"STATIC", L"parent", WS_OVERLAPPEDWINDOW,
                                      60, 60, 800, 600, nullptr, nullptr, GetModuleHandleW (nullptr), nullptr);
            ASSERT_NE (host, nullptr) << "error " << GetLastError();
            ASSERT_NE (parent, nullptr);
            // Clears the globals the previous test left behind and points forwarding at this
            // test's host window.
            receivedByHost.clear();
            seenByHook.clear();
            forwardTarget = host;
            windowHasOwner = true;
        }

        void TearDown() override
        {
            // IsWindow guards against windows a test has already destroyed, such as the parent in
            // the first test.
            for (auto* window : { host, parent })
                if (IsWindow (window))
                    DestroyWindow (window);
        }

        HWND host = nullptr;
        HWND parent = nullptr;
    };
}

TEST_F (TopLevelWindow, ChildWindowLivesInItsParentAndTakesItsSizes)
{
    NativeChildWindow child;
    // With no parent the creation fails and leaves the handle null.
    EXPECT_FALSE (child.create (nullptr));
    EXPECT_EQ (child.getHandle(), nullptr);

    ASSERT_TRUE (child.create (parent));
    EXPECT_EQ (child.getParent(), parent);
    EXPECT_EQ (getFirstChildWindow (parent), child.getHandle());

    // An editor window made inside it, as an effect does on effEditOpen.
    NativeChildWindow editor;
    ASSERT_TRUE (editor.create (child.getHandle()));
    EXPECT_EQ (getFirstChildWindow (child.getHandle()), editor.getHandle());

    child.setBounds ({ 10, 20, 300, 200 });
    const auto placed = getWindowRectangle (child.getHandle());
    ASSERT_TRUE (placed.has_value());
    EXPECT_EQ (placed->getWidth(), 300);
    EXPECT_EQ (placed->getHeight(), 200);

    setWindowSize (child.getHandle(), 640, 480);
    const auto resized = getWindowRectangle (child.getHandle());
    ASSERT_TRUE (resized.has_value());
    // setWindowSize changes only the size; the position given by setBounds stays.
    EXPECT_EQ (resized->getPosition(), placed->getPosition());
    EXPECT_EQ (resized->getWidth(), 640);
    EXPECT_EQ (resized->getHeight(), 480);

    // A zero width and a negative height are each raised to one pixel.
    child.setBounds ({ 0, 0, 0, -5 });
    EXPECT_EQ (getWindowRectangle (child.getHandle())->getWidth(), 1);
    EXPECT_EQ (getWindowRectangle (child.getHandle())->getHeight(), 1);

    // Destroying the parent takes the children with it; the objects notice.
    const auto childHandle = child.getHandle();
    DestroyWindow (parent);
    // The handle itself outlives the window, so the helpers must recognise a destroyed window and
    // answer with false or no rectangle.
    EXPECT_FALSE (windowExists (childHandle));
    EXPECT_FALSE (getWindowRectangle (childHandle).has_value());
    // destroy is called after the windows are already gone and must still reset the objects,
    // leaving the handle null.
    editor.destroy();
    child.destroy();
    EXPECT_EQ (child.getHandle(), nullptr);
}

TEST_F (TopLevelWindow, KeyHookForwardsKeysKeepsTheWindowProcedureAndPutsItBack)
{
    // A window of the effect class is used so that its own procedure can be told apart from the
    // default one by the answer to effectQuery.
    auto* hwnd = CreateWindowExW (0, L"GlimmerlathTestEffect", L"", WS_CHILD, 0, 0, 100, 100,
                                  parent, nullptr, GetModuleHandleW (nullptr), nullptr);
    ASSERT_NE (hwnd, nullptr);
    // Kept so the test can check that removing the hook puts exactly this procedure back.
    const auto ownProcedure = GetWindowLongPtrW (hwnd, GWLP_WNDPROC);

    NativeKeyHook hook;
    EXPECT_FALSE (hook.install (nullptr, forwardKeys));
    ASSERT_TRUE (hook.install (hwnd, forwardKeys));
    EXPECT_EQ (hook.getHookedWindow(), hwnd);

    using Kind = NativeKeyMessage::Kind;
    struct Case { UINT message; Kind kind; bool reachesHost; };
    const Case cases[] = {
        { WM_KEYDOWN,    Kind::keyDown,         true },
        { WM_KEYUP,      Kind::keyUp,           true },
        { WM_CHAR,       Kind::character,       true },
        { WM_DEADCHAR,   Kind::deadCharacter,   false },
        { WM_SYSKEYDOWN, Kind::systemKeyDown,   true },
        { WM_SYSKEYUP,   Kind::systemKeyUp,     true },
        { WM_SYSCHAR,    Kind::systemCharacter, false },
        { WM_APPCOMMAND, Kind::appCommand,      true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.message);
        receivedByHost.clear();
        seenByHook.clear();

        // The same wParam and lParam are sent for every kind, so the host must receive them
        // unchanged.
        SendMessageW (hwnd, c.message, 'Q', 0x00100001);

        EXPECT_EQ (seenByHook, std::vector<Kind> { c.kind });
        ASSERT_EQ (receivedByHost.size(), c.reachesHost ? 1u : 0u);

        if (c.reachesHost)
        {
            EXPECT_EQ (receivedByHost[0].message, c.message);
            EXPECT_EQ (receivedByHost[0].wParam, (WPARAM) 'Q');
            EXPECT_EQ (receivedByHost[0].lParam, (LPARAM) 0x00100001);
        }
    }

    // Other messages still reach the window's own procedure; for a window
    // that is nobody's any more they get the system's default handling.
    EXPECT_EQ (SendMessageW (hwnd, effectQuery, 0, 0), effectAnswer);
    windowHasOwner = false;
    EXPECT_EQ (SendMessageW (hwnd, effectQuery, 0, 0), 0);
    windowHasOwner = true;

    hook.remove();
    EXPECT_FALSE (hook.isInstalled());
    // Removal restores the window's original procedure, and after it neither keys nor other
    // messages pass through the hook.
    EXPECT_EQ (GetWindowLongPtrW (hwnd, GWLP_WNDPROC), ownProcedure);

    seenByHook.clear();
    SendMessageW (hwnd, WM_KEYDOWN, 'Q', 0);
    EXPECT_TRUE (seenByHook.empty());
    EXPECT_EQ (SendMessageW (hwnd, effectQuery, 0, 0), effectAnswer);
}

TEST_F (TopLevelWindow, HookOnADestroyedWindowIsForgotten)
{
    NativeKeyHook hook;

    {
        NativeChildWindow effectWindow;
        ASSERT_TRUE (effectWindow.create (parent));
        ASSERT_TRUE (hook.install (effectWindow.getHandle(), forwardKeys));
    }

    // Removing a hook whose window has been destroyed still leaves the hook uninstalled.
    hook.remove();
    EXPECT_FALSE (hook.isInstalled());
    // The child window is gone with its scope, so this install must fail rather than hook a window
    // that no longer exists.
    EXPECT_FALSE (hook.install (getFirstChildWindow (parent), forwardKeys));
}
