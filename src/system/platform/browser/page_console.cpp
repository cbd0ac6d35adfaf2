#include "page_console.h"

#include "console_bridge.h"
#include "io_error.h"

namespace orbits {

int PageConsoleDevice::Open() { return kNoError; }

bool PageConsoleDevice::IsCharacterDevice() { return true; }

int PageConsoleDevice::WriteAll(std::span<const char> bytes) {
    // A write is one line or one 128-byte buffer, far below the int range.
    const int status = orbits_page_write_trace(bytes.data(), static_cast<int>(bytes.size()));
    return status == 0 ? kNoError : kDiskFull;
}

}  // namespace orbits
