#pragma once

// Windows takes and gives text as wchar_t, UTF-16 units here; the shared code converts
// between UTF-8 and char16_t (unicode.h), and these carry the units across.

#include <string>
#include <string_view>

#include "unicode.h"

namespace orbits {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows' wchar_t is a UTF-16 unit");

inline std::wstring WideText(std::string_view utf8) {
    const std::u16string units = Utf16FromUtf8(utf8);
    return std::wstring(units.begin(), units.end());
}

inline std::string Utf8Text(std::wstring_view wide) {
    return Utf8FromUtf16(std::u16string(wide.begin(), wide.end()));
}

}  // namespace orbits
