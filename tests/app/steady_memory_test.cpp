// A program that runs for hours of typing must not grow: once the first keys have sized
// everything (the surface, the repaint marks), a key allocates nothing at all. Counted at
// operator new, so any container that grows, any string built per line, shows up.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <span>

#include "batched_trace.h"
#include "key_cycle.h"
#include "support/fake_device.h"

namespace {

std::atomic<long> g_allocations{0};

}  // namespace

void* operator new(std::size_t size) {
    ++g_allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace orbits {
namespace {

TEST(SteadyMemory, KeysAfterTheFirstAllocateNothing) {
    TImage image(862, 606);
    testing::FakeDevice device;
    device.keep_bytes = false;  // takes every byte and keeps none, as the null device does
    TextOutput output(device);
    KeyCycle cycle(image, output);
    cycle.Start();
    for (int key = 0; key < 10; ++key) cycle.RunKey();

    const long before = g_allocations.load();
    for (int key = 0; key < 3000; ++key) cycle.RunKey();
    EXPECT_EQ(g_allocations.load() - before, 0);
}

// orbits-trace's ways: the latest run's values kept in place of a picture, or nothing kept,
// with the large blocks it writes to files and pipes.
TEST(SteadyMemory, KeysThatOnlyKeepTheirValuesAllocateNothing) {
    for (const Plotting plotting : {Plotting::kLatestRun, Plotting::kNone}) {
        SCOPED_TRACE(plotting == Plotting::kNone ? "nothing kept" : "the latest run kept");
        TImage image(862, 606);
        testing::FakeDevice device;
        device.keep_bytes = false;
        TextOutput output(device, 64 * 1024);
        KeyCycle cycle(image, output, plotting);
        cycle.Start();
        cycle.RunKey();

        const long before = g_allocations.load();
        for (int key = 0; key < 3000; ++key) cycle.RunKey();
        EXPECT_EQ(g_allocations.load() - before, 0);
    }
}

// orbits-trace on a file or a pipe: its threads and buffers are all set up before the first
// batch, so a trace of 3000 keys allocates exactly as much as one of 100.
TEST(SteadyMemory, BatchedTraceAllocatesNoMoreForMoreKeys) {
    const auto allocations = [](std::int64_t keys) {
        testing::FakeDevice device;
        device.keep_bytes = false;
        const long before = g_allocations.load();
        {
            BatchedTrace trace(device, keys, 862, 2);
            while (!trace.Wait(std::chrono::seconds(1))) {
            }
        }
        return g_allocations.load() - before;
    };
    allocations(100);  // whatever the C++ library sets up for its first threads
    EXPECT_EQ(allocations(3000), allocations(100));
}

}  // namespace
}  // namespace orbits
