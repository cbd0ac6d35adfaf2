// What a user waits for: one key (clear, run, write, plot), next to a baseline that only
// clears the surface, in the same run.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <span>

#include "app/key_cycle.h"

namespace orbits {
namespace {

// Takes every write and keeps nothing, so only our own work is timed.
class NullDevice : public OutputDevice {
public:
    int Open() override { return kNoError; }
    bool IsCharacterDevice() override { return false; }
    int WriteAll(std::span<const char> bytes) override {
        benchmark::DoNotOptimize(bytes.data());
        return kNoError;
    }
};

// Baseline: the fill that starts every key, alone.
void BM_ClearImageBaseline(benchmark::State& state) {
    TImage image(862, 606);
    for (auto _ : state) {
        ClearImage(image);
        benchmark::DoNotOptimize(image.picture()->rgb());
    }
}
BENCHMARK(BM_ClearImageBaseline);

// One key of each map in turn, on the standard image.
void BM_KeyCycle(benchmark::State& state) {
    TImage image(862, 606);
    NullDevice device;
    TextOutput output(device);
    KeyCycle cycle(image, output);
    cycle.Start();
    for (auto _ : state) {
        cycle.RunKey();
        benchmark::DoNotOptimize(image.picture()->rgb());
    }
}
BENCHMARK(BM_KeyCycle);

// The trace alone: 87 lines of a doubling run through the text output.
void BM_TraceLines(benchmark::State& state) {
    NullDevice device;
    TextOutput output(device);
    for (auto _ : state) {
        double a = 0x1p-32 * 134775814.0;
        for (int index = 0; index < 87; ++index) {
            a = a * 2.0 > 1.0 ? a * 2.0 - 1.0 : a * 2.0;
            WriteTraceLine(output, index, a);
        }
        output.WriteLineEnd();
    }
}
BENCHMARK(BM_TraceLines);

// Baseline for the trace: the same lines from the C library's formatter (correctly rounded,
// so not the same digits on every value) into a plain array.
void BM_TraceLinesBaselineSnprintf(benchmark::State& state) {
    char lines[87 * 32 + 2];
    for (auto _ : state) {
        double a = 0x1p-32 * 134775814.0;
        char* cursor = lines;
        for (int index = 0; index < 87; ++index) {
            a = a * 2.0 > 1.0 ? a * 2.0 - 1.0 : a * 2.0;
            cursor += std::snprintf(cursor, 32, "%3d : % .14E\r\n", index, a);
        }
        benchmark::DoNotOptimize(lines);
    }
}
BENCHMARK(BM_TraceLinesBaselineSnprintf);

}  // namespace
}  // namespace orbits

BENCHMARK_MAIN();
