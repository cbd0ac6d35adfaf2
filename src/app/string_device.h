#pragma once

// Standard output's place taken by memory, for a table the program hands over whole (the
// page's Save CSV, the explorer's rows): it keeps every byte and never fills.

#include <span>
#include <string>

#include "output_device.h"

namespace orbits {

class StringDevice final : public OutputDevice {
public:
    int Open() override { return kNoError; }
    bool IsCharacterDevice() override { return false; }
    int WriteAll(std::span<const char> bytes) override {
        text.append(bytes.data(), bytes.size());
        return kNoError;
    }
    std::string text;
};

}  // namespace orbits
