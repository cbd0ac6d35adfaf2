// What a user waits for: one key (clear, draw a start value, run, write, plot) on the
// standard surface, next to the floor no key can beat: filling that surface with white.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include "descriptor_device.h"
#include "key_cycle.h"

namespace orbits {
namespace {

constexpr int kWidth = 862;
constexpr int kHeight = 606;

// The floor: a surface of the same size exists already and is only filled with white, every
// pixel of it, as a key's clear would do if it knew nothing of what the last key drew.
void BM_SurfaceFill(benchmark::State& state) {
    Bitmap surface(kWidth, kHeight, kWhite);
    for (auto _ : state) {
        surface.Fill({0, 0, kWidth, kHeight}, kWhite);
        benchmark::DoNotOptimize(surface.rgb());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SurfaceFill);

// Whole keys, the map cycle going on from iteration to iteration, the trace going through
// the real text output into /dev/null.
void BM_KeyCycle(benchmark::State& state) {
    const int fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        state.SkipWithError("cannot open /dev/null");
        return;
    }
    {
        FileDescriptorDevice device(fd);
        TextOutput output(device);
        TImage image(kWidth, kHeight);
        KeyCycle cycle(image, output);
        cycle.Start();
        // As in a running program, the surface exists and has been drawn on: the first key's
        // allocation and page faults are start-up, not a key.
        for (int key = 0; key < 3; ++key) cycle.RunKey();
        for (auto _ : state) {
            cycle.RunKey();
            benchmark::DoNotOptimize(image.canvas()->bitmap().rgb());
            benchmark::ClobberMemory();
        }
        output.Close();
    }
    ::close(fd);
}
BENCHMARK(BM_KeyCycle);

}  // namespace
}  // namespace orbits

BENCHMARK_MAIN();
