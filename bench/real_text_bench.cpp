// RealText against the C and C++ libraries' formatters on the same values. Both give 15
// significant digits, correctly rounded (so not always RealText's digits); the ratios are the
// price of the emulated extended arithmetic and the fixed layout.

#include <benchmark/benchmark.h>

#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>

#include "orbit_values.h"
#include "real_text.h"
#include "shortest_decimal.h"

namespace orbits {
namespace {

const std::array<double, 1024> kValues = FirstOrbitValues();

void CountValues(benchmark::State& state) {
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kValues.size()));
}

void BM_RealText(benchmark::State& state) {
    for (auto _ : state) {
        for (double v : kValues) {
            RealTextChars text = RealText(v);
            benchmark::DoNotOptimize(text);
        }
    }
    CountValues(state);
}
BENCHMARK(BM_RealText);

void BM_ToCharsE14(benchmark::State& state) {
    for (auto _ : state) {
        for (double v : kValues) {
            std::array<char, 32> text;
            auto result = std::to_chars(text.data(), text.data() + text.size(), v,
                                        std::chars_format::scientific, 14);
            benchmark::DoNotOptimize(text);
            benchmark::DoNotOptimize(result);
        }
    }
    CountValues(state);
}
BENCHMARK(BM_ToCharsE14);

void BM_SnprintfE14(benchmark::State& state) {
    for (auto _ : state) {
        for (double v : kValues) {
            std::array<char, 32> text;
            int length = std::snprintf(text.data(), text.size(), "%.14E", v);
            benchmark::DoNotOptimize(text);
            benchmark::DoNotOptimize(length);
        }
    }
    CountValues(state);
}
BENCHMARK(BM_SnprintfE14);

// The CSV's value column on the values of a shift run (multiples of 2^-16): the search that
// the page builds with, which takes their exact digits, against std::to_chars.
void ShiftValues(benchmark::State& state, std::size_t (*convert)(double, char*)) {
    for (auto _ : state) {
        for (int k = 0; k < 1024; ++k) {
            char text[kShortestDecimalMaxLength];
            benchmark::DoNotOptimize(convert((k * 64 + 17) / 65536.0, text));
            benchmark::DoNotOptimize(text);
        }
    }
    state.SetItemsProcessed(state.iterations() * 1024);
}
void BM_ShortestDecimalSearchShiftValues(benchmark::State& state) {
    ShiftValues(state, ShortestDecimalBySearch);
}
void BM_ShortestDecimalToCharsShiftValues(benchmark::State& state) {
    ShiftValues(state, [](double v, char* out) {
        return static_cast<std::size_t>(std::to_chars(out, out + kShortestDecimalMaxLength, v).ptr -
                                        out);
    });
}
BENCHMARK(BM_ShortestDecimalSearchShiftValues);
BENCHMARK(BM_ShortestDecimalToCharsShiftValues);

}  // namespace
}  // namespace orbits
