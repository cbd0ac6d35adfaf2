#pragma once

// The programs keep text in UTF-8; Windows takes and gives UTF-16.

#include <string>
#include <string_view>

namespace orbits {

std::wstring Utf16FromUtf8(std::string_view text);
std::string Utf8FromUtf16(std::wstring_view text);

}  // namespace orbits
