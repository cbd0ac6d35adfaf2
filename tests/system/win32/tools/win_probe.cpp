// orbits-win-probe: what the Windows tests need to know from inside Wine, as Windows itself
// reports it, one "name value" line each.
//
//   orbits-win-probe window          the main window (captioned Form1): outer and client
//                                    rectangles on the screen, style, the button-face
//                                    colour, show state, whether it is enabled and in front
//   orbits-win-probe box             the error box (captioned orbits): its owner, text,
//                                    icon and buttons
//   orbits-win-probe char UNIT...    post character messages to the main window, one per
//                                    UTF-16 unit given in hexadecimal (e9 for é; d83d de00
//                                    for U+1F600), as some tools type
//   orbits-win-probe show minimize   minimize the main window, as its button does
//   orbits-win-probe show restore    restore the minimized or maximized main window
//   orbits-win-probe icon EXE FILE   write the icon resource MAINICON of EXE to FILE as an
//                                    icon file, and say whether it loads as a 32 x 32 icon
//   orbits-win-probe resources EXE   the manifest and the version of EXE
//
// With --report FILE before the command, the lines go to FILE rather than to standard output:
// a program started through Wine's desktop (explorer /desktop=...) has no standard output of
// its starter's on newer Wine, so its lines would be lost.
//
// The probe is dpi-aware, as the program it asks about is: Windows tells a program that is not
// every other window's rectangle scaled to 96 dpi (at 120 dpi, 198 171 becomes 158 137).
//
// Exits 1, with the reason on standard error, when the window or resource is not there.

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

int Fail(const char* message) {
    std::fprintf(stderr, "orbits-win-probe: %s\n", message);
    return 1;
}

std::string Narrow(const std::wstring& text) {
    if (text.empty()) return {};
    const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                           nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(),
                        length, nullptr, nullptr);
    return result;
}

std::wstring Widen(const char* text) {
    const int length = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    std::wstring result(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, -1, result.data(), length);
    result.resize(result.size() - 1);
    return result;
}

std::string WindowText(HWND window) {
    wchar_t text[512] = {};
    GetWindowTextW(window, text, 512);
    return Narrow(text);
}

std::string ClassName(HWND window) {
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    return Narrow(name);
}

const char* YesNo(bool value) { return value ? "yes" : "no"; }

HWND MainWindow() { return FindWindowW(nullptr, L"Form1"); }

int Window() {
    HWND window = MainWindow();
    if (!window) return Fail("no window captioned Form1");
    RECT outer{}, client{};
    GetWindowRect(window, &outer);
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    std::printf("caption %s\n", WindowText(window).c_str());
    std::printf("outer_corner %ld %ld\n", outer.left, outer.top);
    std::printf("outer_size %ld %ld\n", outer.right - outer.left, outer.bottom - outer.top);
    std::printf("client_corner %ld %ld\n", origin.x, origin.y);
    std::printf("client_size %ld %ld\n", client.right, client.bottom);
    std::printf("caption_bar %s\n", YesNo((style & WS_CAPTION) == WS_CAPTION));
    std::printf("system_menu %s\n", YesNo(style & WS_SYSMENU));
    std::printf("minimize_box %s\n", YesNo(style & WS_MINIMIZEBOX));
    std::printf("maximize_box %s\n", YesNo(style & WS_MAXIMIZEBOX));
    std::printf("sizing_border %s\n", YesNo(style & WS_THICKFRAME));
    std::printf("button_face %d %d %d\n", GetRValue(face), GetGValue(face), GetBValue(face));
    std::printf("state %s\n", IsZoomed(window)   ? "maximized"
                              : IsIconic(window) ? "minimized"
                                                 : "normal");
    std::printf("enabled %s\n", YesNo(IsWindowEnabled(window)));
    std::printf("foreground %s\n", YesNo(GetForegroundWindow() == window));
    // Which window has the keyboard instead, for a test that finds the keys went elsewhere.
    HWND foreground = GetForegroundWindow();
    std::printf("foreground_caption %s\n", foreground ? WindowText(foreground).c_str() : "");
    return 0;
}

BOOL CALLBACK ListChild(HWND child, LPARAM context) {
    auto& lines = *reinterpret_cast<std::vector<std::string>*>(context);
    const std::string name = ClassName(child);
    const LONG_PTR style = GetWindowLongPtrW(child, GWL_STYLE);
    if (name == "Button") {
        lines.push_back("button " + WindowText(child));
    } else if (name == "Static" && (style & SS_TYPEMASK) == SS_ICON) {
        lines.push_back(std::string("icon ") + YesNo(SendMessageW(child, STM_GETICON, 0, 0) != 0));
    } else if (name == "Static" && !WindowText(child).empty()) {
        lines.push_back("text " + WindowText(child));
    }
    return TRUE;
}

int Box() {
    HWND box = FindWindowW(L"#32770", L"orbits");
    if (!box) return Fail("no box captioned orbits");
    HWND owner = GetWindow(box, GW_OWNER);
    std::printf("owner %s\n", owner == nullptr ? "none" : WindowText(owner).c_str());
    std::vector<std::string> lines;
    EnumChildWindows(box, ListChild, reinterpret_cast<LPARAM>(&lines));
    for (const std::string& line : lines) std::printf("%s\n", line.c_str());
    HWND window = MainWindow();
    std::printf("main_window_enabled %s\n", YesNo(window && IsWindowEnabled(window)));
    return 0;
}

int Show(const std::string& how) {
    HWND window = MainWindow();
    if (!window) return Fail("no window captioned Form1");
    if (how != "minimize" && how != "restore") return Fail("show minimize or show restore");
    ShowWindow(window, how == "minimize" ? SW_MINIMIZE : SW_RESTORE);
    return 0;
}

int Char(char** units, int count) {
    HWND window = MainWindow();
    if (!window) return Fail("no window captioned Form1");
    for (int i = 0; i < count; ++i) {
        const unsigned long unit = std::strtoul(units[i], nullptr, 16);
        if (unit == 0 || unit > 0xffff) return Fail("a UTF-16 unit is 1 to ffff");
        PostMessageW(window, WM_CHAR, unit, 1);
    }
    return 0;
}

// The group directory entry of an icon resource, as the resource compiler stores it.
#pragma pack(push, 2)
struct GroupEntry {
    BYTE width, height, colour_count, reserved;
    WORD planes, bit_count;
    DWORD bytes;
    WORD id;
};
#pragma pack(pop)

int Icon(const char* exe, const char* path) {
    HMODULE module = LoadLibraryExW(Widen(exe).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!module) return Fail("cannot open the executable");
    HRSRC group_info = FindResourceW(module, L"MAINICON", MAKEINTRESOURCEW(14));  // RT_GROUP_ICON
    if (!group_info) return Fail("no icon resource MAINICON");
    const auto* group = static_cast<const BYTE*>(LockResource(LoadResource(module, group_info)));
    const WORD count = *reinterpret_cast<const WORD*>(group + 4);
    // An icon file: the same directory header, entries that give offsets instead of ids,
    // then the images.
    std::vector<BYTE> file(group, group + 6);
    std::vector<BYTE> images;
    const DWORD first_offset = 6 + 16u * count;
    for (WORD i = 0; i < count; ++i) {
        GroupEntry entry;
        std::memcpy(&entry, group + 6 + 14 * i, sizeof entry);
        HRSRC image_info = FindResourceW(module, MAKEINTRESOURCEW(entry.id), MAKEINTRESOURCEW(3));
        if (!image_info) return Fail("an image of MAINICON is missing");
        const auto* image =
            static_cast<const BYTE*>(LockResource(LoadResource(module, image_info)));
        const DWORD size = SizeofResource(module, image_info);
        const DWORD offset = first_offset + static_cast<DWORD>(images.size());
        file.insert(file.end(), group + 6 + 14 * i, group + 6 + 14 * i + 12);
        file.insert(file.end(), reinterpret_cast<const BYTE*>(&offset),
                    reinterpret_cast<const BYTE*>(&offset) + 4);
        images.insert(images.end(), image, image + size);
    }
    file.insert(file.end(), images.begin(), images.end());
    std::FILE* out = std::fopen(path, "wb");
    if (!out || std::fwrite(file.data(), 1, file.size(), out) != file.size() || std::fclose(out)) {
        return Fail("cannot write the icon file");
    }
    HICON icon = static_cast<HICON>(LoadImageW(module, L"MAINICON", IMAGE_ICON, 32, 32, 0));
    ICONINFO info{};
    BITMAP colour{};
    if (!icon || !GetIconInfo(icon, &info) || !GetObjectW(info.hbmColor, sizeof colour, &colour)) {
        return Fail("MAINICON does not load as an icon");
    }
    std::printf("loads %ldx%ld\n", colour.bmWidth, colour.bmHeight);
    return 0;
}

int Resources(const char* exe) {
    const std::wstring path = Widen(exe);
    HMODULE module = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!module) return Fail("cannot open the executable");
    HRSRC manifest_info = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
    if (manifest_info) {
        const auto* text =
            static_cast<const char*>(LockResource(LoadResource(module, manifest_info)));
        const std::string manifest(text, SizeofResource(module, manifest_info));
        std::printf("manifest_dpi_aware %s\n",
                    YesNo(manifest.find("<dpiAware") != std::string::npos &&
                          manifest.find(">true</dpiAware>") != std::string::npos));
    } else {
        std::printf("manifest none\n");
    }
    HRSRC version_info = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(16));
    if (version_info) {
        const auto* block =
            static_cast<const BYTE*>(LockResource(LoadResource(module, version_info)));
        // VS_VERSIONINFO: length, value length, type, the key "VS_VERSION_INFO", padding to
        // 32 bits, then VS_FIXEDFILEINFO.
        const std::size_t fixed_offset = (6 + sizeof L"VS_VERSION_INFO" + 3) / 4 * 4;
        VS_FIXEDFILEINFO fixed;
        std::memcpy(&fixed, block + fixed_offset, sizeof fixed);
        std::printf("version %d.%d.%d.%d\n", HIWORD(fixed.dwFileVersionMS),
                    LOWORD(fixed.dwFileVersionMS), HIWORD(fixed.dwFileVersionLS),
                    LOWORD(fixed.dwFileVersionLS));
    } else {
        std::printf("version none\n");
    }
    return 0;
}

int Command(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "window" && argc == 2) return Window();
    if (command == "box" && argc == 2) return Box();
    if (command == "show" && argc == 3) return Show(argv[2]);
    if (command == "char" && argc >= 3) return Char(argv + 2, argc - 2);
    if (command == "icon" && argc == 4) return Icon(argv[2], argv[3]);
    if (command == "resources" && argc == 3) return Resources(argv[2]);
    return Fail(
        "usage: orbits-win-probe [--report FILE] window | box | char UNIT... | "
        "show minimize|restore | icon EXE FILE | resources EXE");
}

}  // namespace

int main(int argc, char** argv) {
    SetProcessDPIAware();
    if (argc > 2 && std::string(argv[1]) == "--report") {
        if (!std::freopen(argv[2], "w", stdout)) return Fail("cannot write the report file");
        // The last line says the report is whole, and how the probe ended: the starter may
        // return before the probe has.
        const int status = Command(argc - 2, argv + 2);
        std::printf("done %d\n", status);
        return std::fclose(stdout) == 0 ? status : 1;
    }
    return Command(argc, argv);
}
