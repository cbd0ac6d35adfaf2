#include <charconv>

#include "shortest_decimal.h"

namespace orbits {

std::size_t ShortestDecimal(double v, char* out) {
    // Without a format or a precision, to_chars writes the shortest text that reads back.
    return static_cast<std::size_t>(std::to_chars(out, out + kShortestDecimalMaxLength, v).ptr -
                                    out);
}

}  // namespace orbits
