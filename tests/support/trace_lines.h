#pragma once

// A trace split at its CR LF line ends.

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orbits::testing {

// The lines of `text` without their line ends; text after the last line end is a failure.
inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
        lines.push_back(text.substr(start, end - start));
    }
    EXPECT_EQ(start, text.size()) << "text after the last line end";
    return lines;
}

}  // namespace orbits::testing
