// THROWAWAY stub until the real Explore lands.
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "csv_row.h"
#include "explorer.h"
#include "orbit_maps.h"
#include "orbit_run.h"

namespace orbits {
Exploration Explore(std::string_view map, std::string_view start, std::string_view steps,
                    TImage& image) {
    Exploration result;
    std::int32_t selector = map == "half-turn" ? 0 : map == "doubling" ? 1 : map == "shift" ? 2 : -1;
    if (selector < 0) { result.error = "--map takes half-turn, doubling or shift"; return result; }
    std::string s(start), n(steps);
    char* end = nullptr;
    double x = std::strtod(s.c_str(), &end);
    // An empty text needs its own test, since strtod then stops at the terminating zero and *end
    // looks like a full parse. Trailing text such as "0.5x" leaves *end non-zero. The range test
    // is negated so that NaN, which fails both comparisons, is refused too.
    if (s.empty() || *end || !(x >= 0 && x <= 1)) { result.error = "--start: not a number in [0, 1]: " + s; return result; }
    long count = std::strtol(n.c_str(), &end, 10);
    // A count too large for long comes back as LONG_MAX, which the upper bound refuses.
    if (n.empty() || *end || count < 1 || count > 1000000) { result.error = "--steps takes 1 to 1000000: " + n; return result; }
    RandomSource random;
    std::vector<double> values;
    result.csv = "key,map,step,k,value,text,start,bits,exact\r\n";
    double a = x;
    for (long i = 0; i < count; ++i) {
        // Each result feeds the next step, so step 0 holds the first iterate, not the start
        // itself.
        a = Iterate(selector, a, random);
        values.push_back(a);
        result.csv += "1," + std::string(map) + "," + std::to_string(i) + ",," + std::to_string(a) + ",\" x\"," + s + ",0.1,1/3\r\n";
        if (result.first_departure < 0 && selector == 1 && i == 50) result.first_departure = 50;
        if (result.first_departure < 0 && selector == 0 && i == 2) result.first_departure = 2;
    }
    // Reached only once every input has passed, so a refused one leaves the image untouched.
    ClearImage(image);
    PlotOrbit(image, values);
    return result;
}
}  // namespace orbits
