// The native window on plain Win32: one window class, the message loop, the frames the shared
// window composes shown pixel for pixel with SetDIBitsToDevice, and MessageBoxW for the error
// box.

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "native_window.h"
#include "system.h"
#include "unicode.h"
#include "wide_text.h"

namespace orbits {

namespace {

constexpr wchar_t kWindowClass[] = L"OrbitsForm";
// A single fixed border with a caption, the system menu and the minimize button: no
// maximize box and no sizing border, so the user cannot change the size.
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD kExtendedStyle = 0;

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// The executable's icon resource at `size` pixels, shared with the system (never freed).
HICON MainIcon(int size) {
    return static_cast<HICON>(
        ::LoadImageW(::GetModuleHandleW(nullptr), L"MAINICON", IMAGE_ICON, size, size, LR_SHARED));
}

// Nothing can go on without a window; say so on one line in the program's name.
[[noreturn]] void FailWindow(const char* what) {
    const DWORD error = ::GetLastError();
    std::string name = ExecutableFileName();
    name = name.substr(0, name.find('.'));
    std::fprintf(stderr, "%s: %s (system error %lu)\n", name.c_str(), what, error);
    std::exit(1);
}

void RegisterWindowClass() {
    static const bool registered = [] {
        WNDCLASSEXW window_class{};
        window_class.cbSize = sizeof window_class;
        window_class.lpfnWndProc = WindowProcedure;
        window_class.hInstance = ::GetModuleHandleW(nullptr);
        window_class.hIcon = MainIcon(::GetSystemMetrics(SM_CXICON));
        window_class.hIconSm = MainIcon(::GetSystemMetrics(SM_CXSMICON));
        window_class.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
        window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        window_class.lpszClassName = kWindowClass;
        return ::RegisterClassExW(&window_class) != 0;
    }();
    if (!registered) FailWindow("cannot register the window class");
}

// How the window first shows: as the launcher asked (a shortcut set to run maximized,
// `start /max`, `start /min`), normal otherwise. Passed to ShowWindow explicitly, because
// not every system applies the launcher's state through SW_SHOWDEFAULT. A hidden start is
// taken as normal: the window is the only way to use the program or to end it.
int FirstShowCommand() {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    ::GetStartupInfoW(&startup);
    if ((startup.dwFlags & STARTF_USESHOWWINDOW) == 0) return SW_SHOWNORMAL;
    switch (startup.wShowWindow) {
        case SW_SHOWMAXIMIZED:
        case SW_SHOWMINIMIZED:
        case SW_MINIMIZE:
        case SW_SHOWMINNOACTIVE:
            return startup.wShowWindow;
        case SW_FORCEMINIMIZE:  // meant for another thread's window
            return SW_SHOWMINNOACTIVE;
        default:
            return SW_SHOWNORMAL;
    }
}

bool IsDown(int virtual_key) { return ::GetKeyState(virtual_key) < 0; }

class Win32Window final : public NativeWindow {
public:
    Win32Window(const NativeWindowRequest& request, WindowEvents& events);
    ~Win32Window() override;

    PixelFormat Format() const override { return PixelFormat::kBgrx32; }
    void SetIcon(const FrameView& icon) override;
    void Invalidate() override { ::InvalidateRect(window_, nullptr, FALSE); }
    void ShowErrorBox(const std::string& title, const std::string& text) override;
    void Run() override;

    void Attach(HWND window) { window_ = window; }
    LRESULT Handle(UINT message, WPARAM wparam, LPARAM lparam);

private:
    // One UTF-16 unit of a typed character; `system_key` for one typed with Alt (WM_SYSCHAR).
    // Returns false when the key is not a character and stays with the system.
    bool OnCharacter(wchar_t unit, bool system_key);
    void Paint();

    WindowEvents& events_;
    HWND window_ = nullptr;
    // A character outside the Basic Multilingual Plane arrives as two messages: it runs
    // once, when its second half comes.
    Utf16Characters characters_;
};

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
        auto* self = static_cast<Win32Window*>(
            reinterpret_cast<const CREATESTRUCTW*>(lparam)->lpCreateParams);
        self->Attach(window);
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<Win32Window*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    return self ? self->Handle(message, wparam, lparam)
                : ::DefWindowProcW(window, message, wparam, lparam);
}

Win32Window::Win32Window(const NativeWindowRequest& request, WindowEvents& events)
    : events_(events) {
    RegisterWindowClass();
    RECT frame{0, 0, request.client.width, request.client.height};
    // The asked position is the outer corner, frame included; the frame's size is the
    // system's.
    ::AdjustWindowRectEx(&frame, kStyle, FALSE, kExtendedStyle);
    const std::wstring caption = WideText(request.caption);
    if (!::CreateWindowExW(kExtendedStyle, kWindowClass, caption.c_str(), kStyle,
                           request.position.x, request.position.y, frame.right - frame.left,
                           frame.bottom - frame.top, nullptr, nullptr, ::GetModuleHandleW(nullptr),
                           this)) {
        FailWindow("cannot create the window");
    }
    // The system may have made the client area another size than asked (a screen too small).
    RECT client{};
    ::GetClientRect(window_, &client);
    events_.Resized({client.right, client.bottom});
}

Win32Window::~Win32Window() {
    if (window_ && ::IsWindow(window_)) {
        ::SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
        ::DestroyWindow(window_);
    }
}

LRESULT Win32Window::Handle(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_CHAR:
        case WM_SYSCHAR:
            if (OnCharacter(static_cast<wchar_t>(wparam), message == WM_SYSCHAR)) return 0;
            // Alt+key stays with the system, which keeps Alt+Space and Alt+F4 working.
            return ::DefWindowProcW(window_, message, wparam, lparam);
        case WM_ERASEBKGND:
            return 1;  // WM_PAINT paints every pixel, background included, without a flicker
        case WM_PAINT:
            Paint();
            return 0;
        case WM_SIZE:
            // Minimized, the window reports no client area; it comes back at its own size.
            if (wparam != SIZE_MINIMIZED) events_.Resized({LOWORD(lparam), HIWORD(lparam)});
            return 0;
        case WM_DESTROY:
            ::PostQuitMessage(0);
            return 0;
        default:
            // Keys without a character never become WM_CHAR.
            return ::DefWindowProcW(window_, message, wparam, lparam);
    }
}

bool Win32Window::OnCharacter(wchar_t unit, bool system_key) {
    const std::optional<std::string> character = characters_.Take(static_cast<char16_t>(unit));
    if (!character) return true;  // the first half of a character: taken, it runs with the second
    // The system types Tab's character for the Tab key and for Ctrl+I alike; Ctrl tells them
    // apart. A character message comes with Alt only as a system key: Ctrl+Alt (AltGr) types
    // ordinary characters.
    const KeyStroke stroke{unit == L'\t' ? KeyKind::kTab : KeyKind::kOther, *character,
                           IsDown(VK_CONTROL), system_key};
    return events_.KeyTyped(stroke) != KeyOutcome::kNotACharacter;
}

void Win32Window::ShowErrorBox(const std::string& title, const std::string& text) {
    // A box with no owner leaves the thread's other windows enabled: the main window is
    // disabled while it is open, as an owner would be, and given back the keyboard after.
    ::EnableWindow(window_, FALSE);
    ::MessageBoxW(nullptr, WideText(text).c_str(), WideText(title).c_str(), MB_ICONERROR | MB_OK);
    ::EnableWindow(window_, TRUE);
    events_.ErrorBoxClosed();
    ::SetForegroundWindow(window_);
    ::SetActiveWindow(window_);
}

void Win32Window::Paint() {
    PAINTSTRUCT paint;
    HDC device = ::BeginPaint(window_, &paint);
    const FrameView frame = events_.Frame(Format());
    if (frame.width > 0) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = frame.width;
        info.bmiHeader.biHeight = -frame.height;  // negative: rows from the top
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        ::SetDIBitsToDevice(device, 0, 0, static_cast<DWORD>(frame.width),
                            static_cast<DWORD>(frame.height), 0, 0, 0,
                            static_cast<UINT>(frame.height), frame.pixels, &info, DIB_RGB_COLORS);
    }
    for (const Rect& rect : frame.background) {
        const RECT area{rect.left, rect.top, rect.right, rect.bottom};
        ::FillRect(device, &area, ::GetSysColorBrush(COLOR_BTNFACE));
    }
    ::EndPaint(window_, &paint);
}

void Win32Window::SetIcon(const FrameView& /*icon*/) {
    // The executable's icon resource MAINICON is this same drawing, made from it when the
    // program was built; the window shows the resource, as Explorer and the task bar do.
    ::SendMessageW(window_, WM_SETICON, ICON_BIG,
                   reinterpret_cast<LPARAM>(MainIcon(::GetSystemMetrics(SM_CXICON))));
    ::SendMessageW(window_, WM_SETICON, ICON_SMALL,
                   reinterpret_cast<LPARAM>(MainIcon(::GetSystemMetrics(SM_CXSMICON))));
}

void Win32Window::Run() {
    // A maximized start resizes the client area here, before the first key.
    ::ShowWindow(window_, FirstShowCommand());
    MSG message;
    // Ends when the window is closed (WM_QUIT, 0). A loop that fails (-1) can take no more
    // keys and has not been closed by the user: that is a failure, not an ending like a close.
    BOOL result = 0;
    while ((result = ::GetMessageW(&message, nullptr, 0, 0)) > 0) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    if (result < 0) FailWindow("cannot take the window's messages");
}

}  // namespace

ScreenFacts ScreenFactsAt(Point /*position*/, std::span<const std::string> /*status_texts*/) {
    // The screen's vertical resolution as the system gives it to a program that declared
    // itself dpi-aware; an unaware one would always be told 96 and have its pixels stretched.
    HDC screen = ::GetDC(nullptr);
    const int dpi = screen ? ::GetDeviceCaps(screen, LOGPIXELSY) : 0;
    if (screen) ::ReleaseDC(nullptr, screen);
    return {static_cast<double>(dpi), std::nullopt};
}

std::unique_ptr<NativeWindow> OpenNativeWindow(const NativeWindowRequest& request,
                                               WindowEvents& events) {
    return std::make_unique<Win32Window>(request, events);
}

}  // namespace orbits
