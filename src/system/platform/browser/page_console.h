#pragma once

// Standard output of the page: the console beside the picture.

#include <span>

#include "output_device.h"

namespace orbits {

// Hands every write to the page, which keeps the whole trace, byte for byte, and shows its
// last lines in the console. A character device: like a terminal, the console shows every
// line as it ends (the panel redraws on the next animation frame). A page also never closes
// from inside, so whatever a block buffer held back would never reach the trace at all.
class PageConsoleDevice : public OutputDevice {
public:
    int Open() override;
    bool IsCharacterDevice() override;
    // Fails with "Disk full" when the page has no memory left for the bytes.
    int WriteAll(std::span<const char> bytes) override;
};

}  // namespace orbits
