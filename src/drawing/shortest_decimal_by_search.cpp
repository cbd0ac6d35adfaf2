#include "shortest_decimal.h"

namespace orbits {

// This C++ library converts no double with std::to_chars: the search gives the same text.
std::size_t ShortestDecimal(double v, char* out) { return ShortestDecimalBySearch(v, out); }

}  // namespace orbits
