#include "batched_trace.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <new>
#include <stdexcept>
#include <string>

#include "key_cycle.h"
#include "support/fake_device.h"

namespace orbits {
namespace {

using testing::FakeDevice;

constexpr std::int64_t kBlock = BatchedTrace::kBlockSize;
// A run of the trace on the standard image, 862 wide: 87 lines of 31 bytes and an empty line.
constexpr std::int64_t kRun = 2699;

// The trace of `keys` keys on an image `width` wide, from one key cycle on this thread.
std::string CycleTrace(std::int64_t keys, int width) {
    TImage image(width, 10);
    FakeDevice device;
    TextOutput output(device);
    KeyCycle cycle(image, output, Plotting::kNone);
    cycle.Start();
    for (std::int64_t key = 0; key < keys; ++key) cycle.RunKey();
    EXPECT_EQ(output.Close(), kNoError);
    return device.received;
}

// Runs the batched trace to its end.
void RunToEnd(BatchedTrace& trace) {
    while (!trace.Wait(std::chrono::seconds(1))) {
    }
}

struct BatchCase {
    const char* name;
    std::int64_t keys;
    int width;
};

// Each case with one, two and three threads making batches in `format`: the device receives
// exactly `cycle(keys, width)`, every key counts as written, and no write crosses the end of a
// block.
template <std::size_t kCases>
void ExpectBatchesWriteOneCycle(const BatchCase (&cases)[kCases], TraceFormat format,
                                std::string (*cycle)(std::int64_t, int)) {
    for (const int makers : {1, 2, 3}) {
        for (const BatchCase& c : cases) {
            SCOPED_TRACE(::testing::Message() << c.name << ", " << makers << " makers");
            FakeDevice device;
            {
                BatchedTrace trace(device, c.keys, c.width, makers, format);
                RunToEnd(trace);
                EXPECT_EQ(trace.Code(), kNoError);
                EXPECT_EQ(trace.KeysWritten(), c.keys);
                const CutPoint stop = trace.Stop();
                EXPECT_EQ(stop.first_key, c.keys - 1) << "not the last key";
                EXPECT_EQ(stop.stop_offset, 0) << "a stop with no write failed";
            }
            EXPECT_TRUE(device.received == cycle(c.keys, c.width)) << "not the same bytes";
            std::int64_t offset = 0;
            for (const std::size_t size : device.write_sizes) {
                const auto end = offset + static_cast<std::int64_t>(size);
                EXPECT_EQ(offset / kBlock, (end - 1) / kBlock) << "a write from byte " << offset;
                offset = end;
            }
        }
    }
}

// The same bytes as one key cycle, whatever the batches and however many threads make them:
// 97 keys of 2699 bytes each to a batch on the standard image (and a last batch of fewer),
// 7943 runs of 33 bytes on an image under 10 pixels wide, and five runs of 52 KiB at the
// widest. No write crosses the end of a block.
TEST(BatchedTrace, WritesWhatOneKeyCycleWritesInBlocks) {
    const BatchCase cases[] = {
        {"one key", 1, 862},
        {"one batch and one key", 98, 862},
        {"five hundred keys", 500, 862},
        {"runs of a single line", 20000, 9},
        {"runs of 52 KiB", 13, 16384},
    };
    ExpectBatchesWriteOneCycle(cases, TraceFormat::kTrace, CycleTrace);
}

// A device that fails at a chosen byte: what reached it is the start of the trace, nothing is
// written after the failed write, and the keys stop where a key cycle writing whole blocks
// learns of it, the end of that block (or of the trace).
TEST(BatchedTrace, FailedWriteLeavesAPrefixAndStopsAtTheEndOfItsBlock) {
    const std::int64_t keys = 100;  // 269900 bytes: four full blocks and a part, two batches
    const std::string expected = CycleTrace(keys, 862);
    struct Case {
        std::int64_t accept;
        std::int64_t stop;
    };
    const Case cases[] = {
        {0, kBlock},
        {1, kBlock},
        {kBlock - 1, kBlock},
        {kBlock, 2 * kBlock},
        {kBlock + 1, 2 * kBlock},
        {4 * kBlock + 5, 269900},
        {269899, 269900},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.accept);
        FakeDevice device;
        device.accept_bytes = static_cast<std::size_t>(c.accept);
        device.failing_writes = 1;  // a later write would succeed: none may come
        std::int64_t stop = 0;
        {
            BatchedTrace trace(device, keys, 862, 2);
            RunToEnd(trace);
            EXPECT_EQ(trace.Code(), kDiskFull);
            const CutPoint cut = trace.Stop();
            stop = cut.first_key * kRun + cut.stop_offset;
            EXPECT_LE(trace.KeysWritten(), c.accept / kRun);
        }
        EXPECT_EQ(stop, c.stop);
        EXPECT_EQ(device.received, expected.substr(0, static_cast<std::size_t>(c.accept)));
    }
}

// The picture of a cycle that stopped at a byte is that of every run drawn in full until a
// write of that byte fails (a buffer of one byte, so the failure comes with that very byte):
// cut inside a line, at a line's last byte, in the empty line and at the very end, and in runs
// of each map. Each is made again from the start of the run the byte is in.
TEST(DrawCutRun, IsThePictureOfACycleThatFailedThere) {
    const std::int64_t stops[] = {1,
                                  31,
                                  32,
                                  100,
                                  kRun - 2,
                                  kRun,
                                  kRun + 31 * 40 + 7,
                                  2 * kRun + 31 * 86,
                                  3 * kRun,
                                  4 * kRun + 500};
    for (const std::int64_t stop : stops) {
        SCOPED_TRACE(stop);
        TImage expected(862, 606);
        FakeDevice device;
        device.accept_bytes = static_cast<std::size_t>(stop - 1);
        TextOutput output(device, 1);
        KeyCycle cycle(expected, output);
        cycle.Start();
        EXPECT_THROW(
            {
                for (;;) cycle.RunKey();
            },
            EInOutError);

        TImage cut(862, 606);
        const std::int64_t key = (stop - 1) / kRun;
        DrawCutRun(cut, TraceFormat::kTrace, key + 1, {key, stop - key * kRun});
        ASSERT_NE(cut.canvas(), nullptr);
        EXPECT_TRUE(cut.canvas()->bitmap() == expected.canvas()->bitmap());
    }
}

// The CSV of `keys` keys on an image `width` wide from one key cycle on this thread, with its
// header, as orbits-trace writes it on a terminal.
std::string CycleCsv(std::int64_t keys, int width) {
    TImage image(width, 10);
    FakeDevice device;
    TextOutput output(device);
    KeyCycle cycle(image, output, Plotting::kNone, TraceFormat::kCsv);
    cycle.Start();
    WriteCsvHeader(output);
    for (std::int64_t key = 0; key < keys; ++key) cycle.RunKey();
    EXPECT_EQ(output.Close(), kNoError);
    return device.received;
}

// The CSV's runs differ in length, so its batches do not fill their buffers: the same bytes as
// one key cycle all the same, the header once, no write across a block's end.
TEST(BatchedTrace, WritesTheCsvOfOneKeyCycle) {
    const BatchCase cases[] = {
        {"one key", 1, 862},
        {"three batches", 70, 862},
        {"runs of a single row", 9000, 9},
        {"runs longer than a block", 4, 16384},
    };
    ExpectBatchesWriteOneCycle(cases, TraceFormat::kCsv, CycleCsv);
}

// A CSV whose write fails: what reached the device is its start, and the picture made again
// from where the cycle stops is that of one key cycle writing whole blocks to that device,
// which learns of the failure at the end of the block (or of the CSV) and stops in that row.
TEST(BatchedTrace, FailedCsvWriteLeavesAPrefixAndThePictureOfOneCycle) {
    const std::int64_t keys = 100;  // about 640 KB: ten blocks, four batches
    const std::string expected = CycleCsv(keys, 862);
    const auto size = static_cast<std::int64_t>(expected.size());
    const std::int64_t accepts[] = {0, 1, kBlock - 1, kBlock, 3 * kBlock + 77, size - 1};
    for (const std::int64_t accept : accepts) {
        SCOPED_TRACE(accept);
        FakeDevice device;
        device.accept_bytes = static_cast<std::size_t>(accept);
        device.failing_writes = 1;
        TImage cut(862, 606);
        {
            BatchedTrace trace(device, keys, 862, 2, TraceFormat::kCsv);
            RunToEnd(trace);
            EXPECT_EQ(trace.Code(), kDiskFull);
            // The stop counts from the start of its batch: the header for the first, the CSV of
            // the keys before it for the others.
            const CutPoint stop = trace.Stop();
            const auto batch_start =
                stop.first_key == 0
                    ? 0
                    : static_cast<std::int64_t>(CycleCsv(stop.first_key, 862).size());
            EXPECT_EQ(batch_start + stop.stop_offset, (accept / kBlock + 1) * kBlock);
            DrawCutRun(cut, TraceFormat::kCsv, keys, stop);
        }
        EXPECT_EQ(device.received, expected.substr(0, static_cast<std::size_t>(accept)));

        TImage image(862, 606);
        FakeDevice one_device;
        one_device.accept_bytes = static_cast<std::size_t>(accept);
        TextOutput output(one_device, BatchedTrace::kBlockSize);
        KeyCycle cycle(image, output, Plotting::kLatestRun, TraceFormat::kCsv);
        cycle.Start();
        try {
            WriteCsvHeader(output);
            for (std::int64_t key = 0; key < keys; ++key) cycle.RunKey();
            EXPECT_EQ(output.Close(), kDiskFull);
        } catch (const EInOutError&) {
        }
        cycle.DrawLatestRun();
        ASSERT_NE(cut.canvas(), nullptr);
        EXPECT_TRUE(cut.canvas()->bitmap() == image.canvas()->bitmap()) << "not its picture";
    }
}

// Without a failure the picture is the last run's, whole.
TEST(DrawCutRun, WithoutAFailureDrawsTheLastRun) {
    for (const TraceFormat format : {TraceFormat::kTrace, TraceFormat::kCsv}) {
        TImage expected(200, 100);
        FakeDevice device;
        TextOutput output(device);
        KeyCycle cycle(expected, output, Plotting::kLatestRun, format);
        cycle.Start();
        for (int key = 0; key < 5; ++key) cycle.RunKey();
        cycle.DrawLatestRun();
        TImage image(200, 100);
        DrawCutRun(image, format, 5, {4, 0});
        ASSERT_NE(image.canvas(), nullptr);
        EXPECT_TRUE(image.canvas()->bitmap() == expected.canvas()->bitmap());
    }
}

// Given up before its end, the trace stops its threads rather than making a billion keys:
// its destructor returns once the first keys are out.
TEST(BatchedTrace, GivenUpItStopsItsThreads) {
    FakeDevice device;
    device.keep_bytes = false;
    BatchedTrace trace(device, 1'000'000'000, 862, 2);
    while (trace.KeysWritten() == 0) trace.Wait(std::chrono::milliseconds(1));
}

// A device whose write number `throw_at` (from 1) throws, as an allocation that fails on the
// writer's thread does; the writes before it go through.
class ThrowingDevice : public OutputDevice {
public:
    explicit ThrowingDevice(int throw_at) : throw_at_(throw_at) {}
    int Open() override { return kNoError; }
    bool IsCharacterDevice() override { return false; }
    int WriteAll(std::span<const char>) override {
        if (++writes_ == throw_at_) throw std::bad_alloc();
        return kNoError;
    }

private:
    const int throw_at_;
    std::atomic<int> writes_{0};
};

// An exception on one of the threads does not end the program there (std::terminate): the
// trace is over, every thread stops, and the thread that asks for the outcome gets the same
// exception, whether it came at the first write or later, with one maker or several.
TEST(BatchedTrace, ExceptionOnAThreadReachesTheOneThatAsks) {
    for (const int throw_at : {1, 3}) {
        for (const int makers : {1, 2}) {
            SCOPED_TRACE(::testing::Message()
                         << "write " << throw_at << ", " << makers << " makers");
            ThrowingDevice device(throw_at);
            BatchedTrace trace(device, 1000, 862, makers);
            RunToEnd(trace);
            EXPECT_THROW(trace.Code(), std::bad_alloc);
            // Asked again, it is still there: a caller that catches it finds the same.
            EXPECT_THROW(trace.Code(), std::bad_alloc);
        }
    }
}

}  // namespace
}  // namespace orbits
