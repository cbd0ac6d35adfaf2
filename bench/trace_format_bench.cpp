// The CSV against the trace, step for step: the same keys made in both formats in the same
// run, on one thread into a device that drops the bytes, and through the batched trace that
// orbits-trace runs on files and pipes. Items are steps, so the two compare per step although
// a CSV row is more than twice as long as a trace line. The explorer's rows (one map from a
// typed start, with the true orbit beside it) are timed against the cycle's CSV rows: their
// values are no multiples of 2^-32, their bits run to 55 places and their exact value changes
// every step, where the cycle's rows repeat most of theirs; and a shift run's, nearly every
// value of which is new.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

#include "batched_trace.h"
#include "key_cycle.h"
#include "orbit_run.h"

namespace orbits {
namespace {

constexpr int kWidth = 862;
constexpr std::int64_t kStepsPerKey = kWidth / PlotStep + 1;

// What the null device does, without a system call: the bytes are made and dropped.
class DroppingDevice : public OutputDevice {
public:
    int Open() override { return kNoError; }
    bool IsCharacterDevice() override { return false; }
    int WriteAll(std::span<const char> bytes) override {
        benchmark::DoNotOptimize(bytes.data());
        return kNoError;
    }
};

// Three keys an iteration, one of each map, on one thread in 64 KiB blocks.
void KeysOnOneThread(benchmark::State& state, TraceFormat format) {
    DroppingDevice device;
    TextOutput output(device, BatchedTrace::kBlockSize);
    TImage image(kWidth, 1);
    KeyCycle cycle(image, output, Plotting::kNone, format);
    cycle.Start();
    for (auto _ : state) {
        for (int key = 0; key < 3; ++key) cycle.RunKey();
    }
    output.Close();
    state.SetItemsProcessed(state.iterations() * 3 * kStepsPerKey);
}
void BM_TraceSteps(benchmark::State& state) { KeysOnOneThread(state, TraceFormat::kTrace); }
void BM_CsvSteps(benchmark::State& state) { KeysOnOneThread(state, TraceFormat::kCsv); }
BENCHMARK(BM_TraceSteps);
BENCHMARK(BM_CsvSteps);

// The explorer's run of `map` from `start`, a key an iteration; its items are steps, as
// BM_CsvSteps's are, so the two compare row for row.
void ExplorerKeys(benchmark::State& state, std::int32_t map, ChosenStart start) {
    DroppingDevice device;
    TextOutput output(device, BatchedTrace::kBlockSize);
    TImage image(kWidth, 1);
    RunChoice choice;
    choice.map = map;
    choice.start = start;
    KeyCycle cycle(image, output, Plotting::kNone, TraceFormat::kCsv, choice);
    cycle.Start();
    for (auto _ : state) cycle.RunKey();
    output.Close();
    state.SetItemsProcessed(state.iterations() * kStepsPerKey);
}
// orbits-trace --map doubling --start 0.1 --steps 87 --format csv.
void BM_ExplorerCsvSteps(benchmark::State& state) {
    ExplorerKeys(state, kDoublingMap, ChosenStart{0.1, Fraction{1, 10}});
}
// orbits-trace --map shift --start 0.1 --steps 87 --format csv: nearly every value is new,
// so no row reuses the fields of the one before.
void BM_ExplorerShiftCsvSteps(benchmark::State& state) {
    ExplorerKeys(state, kShiftMap, ChosenStart{0.1, Fraction{1, 10}});
}
BENCHMARK(BM_ExplorerCsvSteps);
BENCHMARK(BM_ExplorerShiftCsvSteps);

// 3,000 keys an iteration through the batched trace, its makers and its writer, as
// orbits-trace runs them on a file or a pipe of a two-core machine: one maker.
void KeysBatched(benchmark::State& state, TraceFormat format) {
    constexpr std::int64_t kKeys = 3000;
    for (auto _ : state) {
        DroppingDevice device;
        BatchedTrace trace(device, kKeys, kWidth, 1, format);
        while (!trace.Wait(std::chrono::seconds(1))) {
        }
        benchmark::DoNotOptimize(trace.Code());
    }
    state.SetItemsProcessed(state.iterations() * kKeys * kStepsPerKey);
}
void BM_BatchedTraceSteps(benchmark::State& state) { KeysBatched(state, TraceFormat::kTrace); }
void BM_BatchedCsvSteps(benchmark::State& state) { KeysBatched(state, TraceFormat::kCsv); }
BENCHMARK(BM_BatchedTraceSteps)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BatchedCsvSteps)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orbits
