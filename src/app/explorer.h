#pragma once

#include <string>
#include <string_view>

#include "image.h"

namespace orbits {
struct Exploration {
    std::string error;
    std::string csv;
    int first_departure = -1;
};
Exploration Explore(std::string_view map, std::string_view start, std::string_view steps,
                    TImage& image);
}  // namespace orbits
