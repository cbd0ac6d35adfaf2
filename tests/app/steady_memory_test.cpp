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

// Every form of new counts and takes its memory from malloc, and every form of delete gives
// it back with free: a form left to the runtime takes its memory from AddressSanitizer's
// operator new, and when the standard library gives that back through a form of ours (GCC 14's
// does), free meets memory that new made, which AddressSanitizer reports as a mismatch.
void* Allocate(std::size_t size) noexcept {
    ++g_allocations;
    return std::malloc(size == 0 ? 1 : size);
}
void* AllocateAligned(std::size_t size, std::align_val_t align) noexcept {
    ++g_allocations;
    const auto alignment = static_cast<std::size_t>(align);
    // aligned_alloc wants a size that is a multiple of the alignment.
    return std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
}
void* OrThrow(void* p) {
    if (p == nullptr) throw std::bad_alloc();
    return p;
}

}  // namespace

void* operator new(std::size_t size) { return OrThrow(Allocate(size)); }
void* operator new[](std::size_t size) { return OrThrow(Allocate(size)); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new(std::size_t size, std::align_val_t align) {
    return OrThrow(AllocateAligned(size, align));
}
void* operator new[](std::size_t size, std::align_val_t align) {
    return OrThrow(AllocateAligned(size, align));
}
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return AllocateAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return AllocateAligned(size, align);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }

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
