// The window on plain Win32: one window class, the message loop, the picture shown pixel for
// pixel with SetDIBitsToDevice, and MessageBoxW for the error box.

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "system.h"
#include "utf16.h"
#include "window.h"
#include "window_rules.h"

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
    std::fprintf(stderr, "%s: %s (system error %lu)\n",
                 ApplicationTitle(ExecutableFileName()).c_str(), what, error);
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

// The screen's vertical resolution as the system gives it to a program that declared itself
// dpi-aware; an unaware one would always be told 96 and have its pixels stretched.
int SystemDpi() {
    HDC screen = ::GetDC(nullptr);
    const int dpi = screen ? ::GetDeviceCaps(screen, LOGPIXELSY) : 0;
    if (screen) ::ReleaseDC(nullptr, screen);
    return dpi;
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

}  // namespace

struct TForm::Impl {
    explicit Impl(TForm& owner) : form(owner) {}
    ~Impl();

    LRESULT Handle(UINT message, WPARAM wparam, LPARAM lparam);
    void OnCharacter(wchar_t unit);
    // Runs the key handler for one character and shows what escaped from it.
    void Dispatch(std::string_view character);
    void ShowErrorBox(const std::string& title, const std::string& text);
    void Paint();

    TForm& form;
    HWND window = nullptr;
    const TImage* image = nullptr;
    // The client area's size, kept while the window is minimized (when the system reports
    // none) so that a key then still runs on the window's own size.
    int client_width = 0, client_height = 0;
    // The first half of a character outside the Basic Multilingual Plane, which arrives as
    // two messages: the character runs once, when its second half comes.
    wchar_t high_surrogate = 0;
    bool error_box_open = false;
    // The shown part of the picture as SetDIBitsToDevice takes it: 32-bit pixels, blue in
    // the low byte, rows from the top. Kept to save an allocation per paint.
    std::vector<std::uint32_t> device_pixels;
};

namespace {

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
        auto* impl = static_cast<TForm::Impl*>(
            reinterpret_cast<const CREATESTRUCTW*>(lparam)->lpCreateParams);
        impl->window = window;
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(impl));
    }
    auto* impl = reinterpret_cast<TForm::Impl*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    return impl ? impl->Handle(message, wparam, lparam)
                : ::DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace

TForm::Impl::~Impl() {
    if (window && ::IsWindow(window)) {
        ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        ::DestroyWindow(window);
    }
}

LRESULT TForm::Impl::Handle(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_CHAR:
            OnCharacter(static_cast<wchar_t>(wparam));
            return 0;
        case WM_ERASEBKGND:
            return 1;  // WM_PAINT paints every pixel, background included, without a flicker
        case WM_PAINT:
            Paint();
            return 0;
        case WM_SIZE:
            if (wparam != SIZE_MINIMIZED &&
                (LOWORD(lparam) != client_width || HIWORD(lparam) != client_height)) {
                client_width = LOWORD(lparam);
                client_height = HIWORD(lparam);
                if (form.OnResize) form.OnResize();
            }
            return 0;
        case WM_DESTROY:
            ::PostQuitMessage(0);
            return 0;
        default:
            // Alt+key arrives as WM_SYSCHAR and stays with the system, which keeps Alt+Space
            // and Alt+F4 working; keys without a character never become WM_CHAR.
            return ::DefWindowProcW(window, message, wparam, lparam);
    }
}

void TForm::Impl::OnCharacter(wchar_t unit) {
    if (IS_HIGH_SURROGATE(unit)) {
        high_surrogate = unit;
        return;
    }
    const wchar_t pair[2] = {high_surrogate, unit};
    const bool whole_pair = high_surrogate != 0 && IS_LOW_SURROGATE(unit);
    high_surrogate = 0;
    // The Tab key moves the focus between a window's controls; this one has none, so the key
    // does nothing. With Ctrl (Ctrl+I) the same character counts like any other.
    if (unit == L'\t' && ::GetKeyState(VK_CONTROL) >= 0) return;
    // While the box is open the main window takes no input. Being disabled keeps the
    // keyboard away from it, but a character posted to it (by a program that types) still
    // comes through the box's message loop.
    if (error_box_open) return;
    Dispatch(Utf8FromUtf16(whole_pair ? std::wstring_view(pair, 2) : std::wstring_view(&unit, 1)));
}

void TForm::Impl::Dispatch(std::string_view character) {
    try {
        if (form.OnKeyPress) form.OnKeyPress(character);
    } catch (const std::exception& error) {
        // What the run drew before it failed stays on the picture, and shows behind the box.
        ::InvalidateRect(window, nullptr, FALSE);
        ShowErrorBox(ApplicationTitle(ExecutableFileName()), ErrorBoxText(error.what()));
    }
    // WM_PAINT comes only when no other message is waiting: characters typed ahead all run
    // first, and only the last picture is painted.
    ::InvalidateRect(window, nullptr, FALSE);
}

void TForm::Impl::ShowErrorBox(const std::string& title, const std::string& text) {
    error_box_open = true;
    // A box with no owner leaves the thread's other windows enabled: the main window is
    // disabled while it is open, as an owner would be, and given back the keyboard after.
    ::EnableWindow(window, FALSE);
    ::MessageBoxW(nullptr, Utf16FromUtf8(text).c_str(), Utf16FromUtf8(title).c_str(),
                  MB_ICONERROR | MB_OK);
    ::EnableWindow(window, TRUE);
    ::SetForegroundWindow(window);
    ::SetActiveWindow(window);
    error_box_open = false;
}

void TForm::Impl::Paint() {
    PAINTSTRUCT paint;
    HDC device = ::BeginPaint(window, &paint);
    const Canvas* canvas = image ? image->canvas() : nullptr;
    int shown_width = 0, shown_height = 0;
    if (canvas) {
        const Bitmap& picture = canvas->bitmap();
        shown_width = std::min(picture.width(), client_width);
        shown_height = std::min(picture.height(), client_height);
    }
    if (shown_width > 0 && shown_height > 0) {
        const Bitmap& picture = canvas->bitmap();
        device_pixels.resize(static_cast<std::size_t>(shown_width) * shown_height);
        std::uint32_t* out = device_pixels.data();
        for (int y = 0; y < shown_height; ++y) {
            const std::uint8_t* rgb = picture.row(y);
            for (int x = 0; x < shown_width; ++x, rgb += 3) {
                *out++ = static_cast<std::uint32_t>(rgb[0]) << 16 |
                         static_cast<std::uint32_t>(rgb[1]) << 8 | rgb[2];
            }
        }
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = shown_width;
        info.bmiHeader.biHeight = -shown_height;  // negative: rows from the top
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        ::SetDIBitsToDevice(
            device, 0, 0, static_cast<DWORD>(shown_width), static_cast<DWORD>(shown_height), 0, 0,
            0, static_cast<UINT>(shown_height), device_pixels.data(), &info, DIB_RGB_COLORS);
    }
    for (const Rect& rect :
         BackgroundRects(client_width, client_height, shown_width, shown_height)) {
        const RECT area{rect.left, rect.top, rect.right, rect.bottom};
        ::FillRect(device, &area, ::GetSysColorBrush(COLOR_BTNFACE));
    }
    ::EndPaint(window, &paint);
}

TForm::TForm(const FormDescription& description) : impl_(std::make_unique<Impl>(*this)) {
    RegisterWindowClass();
    const int text_height = TextHeightForDpi(SystemDpi());
    RECT frame{0, 0, ScaleLength(description.client_width, text_height),
               ScaleLength(description.client_height, text_height)};
    // The stored position is the outer corner, frame included; the frame's size is the
    // system's.
    ::AdjustWindowRectEx(&frame, kStyle, FALSE, kExtendedStyle);
    const std::wstring caption = Utf16FromUtf8(description.caption);
    if (!::CreateWindowExW(kExtendedStyle, kWindowClass, caption.c_str(), kStyle, description.left,
                           description.top, frame.right - frame.left, frame.bottom - frame.top,
                           nullptr, nullptr, ::GetModuleHandleW(nullptr), impl_.get())) {
        FailWindow("cannot create the window");
    }
    RECT client{};
    ::GetClientRect(impl_->window, &client);
    impl_->client_width = client.right;
    impl_->client_height = client.bottom;
}

TForm::~TForm() = default;

int TForm::ClientWidth() const { return impl_->client_width; }
int TForm::ClientHeight() const { return impl_->client_height; }

void TForm::SetImage(const TImage& image) {
    impl_->image = &image;
    ::InvalidateRect(impl_->window, nullptr, FALSE);
}

void TForm::SetIcon(const Bitmap& /*icon*/) {
    // The executable's icon resource MAINICON is this same drawing, made from it when the
    // program was built; the window shows the resource, as Explorer and the task bar do.
    ::SendMessageW(impl_->window, WM_SETICON, ICON_BIG,
                   reinterpret_cast<LPARAM>(MainIcon(::GetSystemMetrics(SM_CXICON))));
    ::SendMessageW(impl_->window, WM_SETICON, ICON_SMALL,
                   reinterpret_cast<LPARAM>(MainIcon(::GetSystemMetrics(SM_CXSMICON))));
}

void TForm::Create() {
    if (OnCreate) OnCreate();
}

void RunApplication(TForm& main_form) {
    TForm::Impl& impl = *main_form.impl_;
    // A maximized start resizes the client area here, before the first key.
    ::ShowWindow(impl.window, FirstShowCommand());
    MSG message;
    // Ends when the window is closed (WM_QUIT) or the loop itself fails (-1).
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
}

}  // namespace orbits
