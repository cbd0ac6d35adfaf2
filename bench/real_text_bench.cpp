// RealText against the standard library's formatter on the same values: std::to_chars with
// 14 digits after the point gives 15 significant digits too (correctly rounded), so the ratio
// is the price of the emulated extended arithmetic and the fixed layout.

#include <benchmark/benchmark.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "drawing/orbit_drawing.h"

namespace orbits {
namespace {

// Orbit-like values: multiples of 2^-32 in [0, 1], most of them spread evenly (as the
// half-turn and shift maps leave them), one in four small (as the doubling map's values near
// 0 are). A fixed linear congruential sequence keeps every run on the same values.
std::array<double, 1024> OrbitLikeValues() {
    std::array<double, 1024> values{};
    std::uint64_t state = 12345;
    for (std::size_t i = 0; i < values.size(); ++i) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        std::uint64_t k = state >> 32;
        if (i % 4 == 3) {
            k >>= (state >> 16) % 32;
        }
        values[i] = std::ldexp(static_cast<double>(k), -32);
    }
    return values;
}

const std::array<double, 1024> kValues = OrbitLikeValues();

void BM_RealText(benchmark::State& state) {
    for (auto _ : state) {
        for (double v : kValues) {
            RealTextChars text = RealText(v);
            benchmark::DoNotOptimize(text);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kValues.size()));
}
BENCHMARK(BM_RealText);

void BM_RealTextBaselineToChars(benchmark::State& state) {
    for (auto _ : state) {
        for (double v : kValues) {
            std::array<char, 32> text;
            auto result = std::to_chars(text.data(), text.data() + text.size(), v,
                                        std::chars_format::scientific, 14);
            benchmark::DoNotOptimize(text);
            benchmark::DoNotOptimize(result);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kValues.size()));
}
BENCHMARK(BM_RealTextBaselineToChars);

}  // namespace
}  // namespace orbits
