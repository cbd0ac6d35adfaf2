#pragma once

// orbits-trace's keys for a file or a pipe: one thread or more make the trace in batches of
// whole keys, each batch from where the key cycle stands at its first key, and another writes
// the batches in order while the next ones are made. The bytes are those of one key cycle;
// what a failed write leaves, and where the keys stop, are those of one key cycle writing
// blocks of kBlockSize, the way the program writes a terminal without these threads.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "csv_row.h"
#include "image.h"
#include "key_cycle.h"
#include "output_device.h"

namespace orbits {

// Where a key cycle that writes blocks of BatchedTrace::kBlockSize, from the program's start,
// stops: it has run every key before `first_key`, and learns of a failed write when
// `stop_offset` bytes more are written (counted from the start of that key's run, or of the
// CSV's header before the first key). 0: no write failed, it runs to the last key.
struct CutPoint {
    std::int64_t first_key = 0;
    std::int64_t stop_offset = 0;
};

class BatchedTrace {
public:
    static constexpr std::size_t kBlockSize = 64 * 1024;
    // The longest run the threads take: each of their half a dozen buffers holds a run at
    // least, and a run of a million steps would make them hundreds of megabytes. The window's
    // widest image (16384 pixels) makes runs well below it in either format.
    static constexpr std::int64_t kLongestRun = 16 * kBlockSize;

    // The most bytes a run of `steps` steps writes in `format`.
    static std::int64_t RunMaxLength(std::int64_t steps, TraceFormat format);
    // Whether runs of `steps` steps in `format` are short enough for the threads; longer ones
    // are written line by line, to the same bytes.
    static bool Takes(std::int64_t steps, TraceFormat format) {
        return RunMaxLength(steps, format) <= kLongestRun;
    }

    // Starts making the trace of `keys` keys (at least one) on an image `width` wide, with the
    // runs `choice` fixes, from the program's start, on `makers` threads (at least one), and
    // writing it to `device`, which is open and not a character device; as the trace or, with
    // TraceFormat::kCsv, as the CSV (its header first). Its runs are at most kLongestRun
    // bytes (Takes).
    BatchedTrace(OutputDevice& device, std::int64_t keys, int width, int makers,
                 TraceFormat format = TraceFormat::kTrace, const RunChoice& choice = {});
    // Stops the threads early if they still run, and waits for them.
    ~BatchedTrace();
    BatchedTrace(const BatchedTrace&) = delete;
    BatchedTrace& operator=(const BatchedTrace&) = delete;

    // Waits until the whole trace is written, a write failed or a thread met an exception, for
    // at most `timeout`: true when it is over.
    bool Wait(std::chrono::steady_clock::duration timeout);
    // The keys whose trace has been written in full: it moves on with every block. For the
    // CSV, whose runs differ in length, it is reckoned from the bytes of the batch written,
    // as if its runs were equally long: for a progress line.
    std::int64_t KeysWritten();

    // Once over: 0, or the code of the failed write. Nothing after it is written. An exception
    // a thread met (std::bad_alloc) is thrown here, on the thread that asks, where it ends the
    // program as it would have had it been met there.
    int Code();
    // Once over: where a single key cycle stops, for DrawCutRun, in either format: at the last
    // key when no write failed; after a failed write, at the end of the block of kBlockSize
    // that write was part of (where such a cycle learns of the failure), or at the end of the
    // trace when that comes first. For the CSV, whose length is known only once made, that
    // end may lie past the CSV's end.
    CutPoint Stop();

private:
    class BatchDevice;
    struct Batch {
        std::int64_t number = 0;
        std::unique_ptr<char[]> bytes;
        std::size_t size = 0;
    };

    // Runs `work` on this thread; an exception it throws stops every thread and is kept for
    // Code, since one that left a thread would end the program without a word.
    void Guarded(void (BatchedTrace::*work)());
    void MakeBatches();
    void WriteBatches();
    int HandOver(std::int64_t number, std::unique_ptr<char[]>& bytes, std::size_t size);
    bool Over() const { return written_ == batch_count_ || code_ != 0 || failure_; }

    OutputDevice& device_;
    const std::int64_t keys_;
    const int width_;
    const TraceFormat format_;
    const RunChoice choice_;
    const std::int64_t run_length_;      // bytes of every run; for the CSV, the most a run has
    const std::int64_t keys_per_batch_;  // every batch but the last
    const std::int64_t batch_count_;
    const std::size_t batch_bytes_;  // the buffer of a batch: every batch fits it

    std::mutex mutex_;
    // Each waiter has its own: a notification wakes only the thread it concerns.
    std::condition_variable batch_made_, batch_written_, over_;
    std::vector<std::unique_ptr<char[]>> free_;
    std::vector<Batch> made_;        // not yet written, in any order
    std::int64_t next_to_make_ = 0;  // batch number
    std::int64_t written_ = 0;       // batches
    int code_ = 0;
    CutPoint cut_;  // after a failed write
    bool stopping_ = false;
    std::exception_ptr failure_;  // the first exception a thread met

    std::atomic<std::int64_t> keys_written_{0};  // read without the lock

    std::vector<std::thread> threads_;  // last: started once everything above is set up
};

// Draws on `image` the picture a key cycle leaves there, from the program's start, for a trace
// of `keys` keys in `format` with the runs `choice` fixes, from where a key cycle writing it
// stops: the latest run, with every step whose line was written before the line the stop
// falls in, or the whole run when the stop falls in its empty line. The keys from
// cut.first_key are made again until the stop, or to the last key, so it costs the keys of
// one batch at most.
void DrawCutRun(TImage& image, TraceFormat format, std::int64_t keys, CutPoint cut,
                const RunChoice& choice = {});

}  // namespace orbits
