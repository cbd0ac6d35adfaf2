#pragma once

// The system's own words for a message number: an error from GetLastError, or an HRESULT.

#include <windows.h>

#include <string>

#include "wide_text.h"

namespace orbits {

// The system's text for `message`, without the full stop and line end it gives its sentences,
// so that the words alone can go in parentheses; empty where it has none.
inline std::string WindowsErrorWords(DWORD message) {
    wchar_t* text = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, message, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring words = length > 0 ? std::wstring(text, length) : std::wstring();
    if (text) ::LocalFree(text);
    while (!words.empty() && (words.back() == L'\r' || words.back() == L'\n' ||
                              words.back() == L' ' || words.back() == L'.')) {
        words.pop_back();
    }
    return Utf8Text(words);
}

}  // namespace orbits
