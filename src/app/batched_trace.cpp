#include "batched_trace.h"

#include <algorithm>
#include <cassert>

#include "orbit_run.h"
#include "text_output.h"
#include "trace_line.h"

namespace orbits {

namespace {

// Buffers besides the one each maker fills: made batches wait in them for the writer, so that
// the makers go on while a write waits for its reader, and one is being written.
constexpr int kSpareBuffers = 4;
// A batch is about this long: four blocks, so that the threads hand over a batch once per
// four blocks, and wake each other that rarely.
constexpr std::int64_t kBatchBytes = 4 * BatchedTrace::kBlockSize;

// A device that fails every write: a key cycle on it stops when its buffer fills.
class FailingDevice : public OutputDevice {
public:
    int Open() override { return kNoError; }
    bool IsCharacterDevice() override { return false; }
    int WriteAll(std::span<const char>) override { return kDiskFull; }
};

// A device that takes every write and keeps nothing.
class DiscardingDevice : public OutputDevice {
public:
    int Open() override { return kNoError; }
    bool IsCharacterDevice() override { return false; }
    int WriteAll(std::span<const char>) override { return kNoError; }
};

}  // namespace

// The maker's side of a batch: its key cycle writes into a buffer of exactly one batch, which
// goes to the writer whole when it fills (or, for the last batch, when the maker closes it).
class BatchedTrace::BatchDevice : public OutputDevice {
public:
    explicit BatchDevice(BatchedTrace& trace) : trace_(trace) {}
    std::int64_t batch = 0;  // the number of the batch being made

    int Open() override { return kNoError; }
    bool IsCharacterDevice() override { return false; }
    int WriteAll(std::span<const char>) override {
        assert(false && "a batch is handed over whole, never copied");
        return kFileNotOpenForOutput;
    }
    int TakeBlock(std::unique_ptr<char[]>& block, std::size_t size) override {
        return trace_.HandOver(batch, block, size);
    }

private:
    BatchedTrace& trace_;
};

std::int64_t BatchedTrace::RunMaxLength(std::int64_t steps, TraceFormat format) {
    return format == TraceFormat::kCsv ? CsvRunMaxLength(steps) : RunTextLengthOfSteps(steps);
}

BatchedTrace::BatchedTrace(OutputDevice& device, std::int64_t keys, int width, int makers,
                           TraceFormat format, const RunChoice& choice)
    : device_(device),
      keys_(keys),
      width_(width),
      format_(format),
      choice_(choice),
      run_length_(RunMaxLength(choice.steps > 0 ? choice.steps : StepsForWidth(width), format)),
      // A batch has at least one key: a run longer than a batch (the CSV's of a wide image)
      // makes batches of one key, in a buffer as long as the run.
      keys_per_batch_(std::max<std::int64_t>(1, kBatchBytes / run_length_)),
      batch_count_((keys + keys_per_batch_ - 1) / keys_per_batch_),
      // The trace's batches fill their buffer exactly, and go to the writer as they do. The
      // CSV's are shorter than the most their runs could take, and go at Close; the header
      // row goes with the first.
      batch_bytes_(static_cast<std::size_t>(keys_per_batch_ * run_length_) +
                   (format == TraceFormat::kCsv ? kCsvHeader.size() + 2 : 0)) {
    assert(keys >= 1 && makers >= 1 && run_length_ <= kLongestRun);
    // Left uninitialised, as the text output's own: a short trace never touches most of them.
    for (int i = 0; i < kSpareBuffers; ++i) free_.emplace_back(new char[batch_bytes_]);
    made_.reserve(kSpareBuffers);
    threads_.emplace_back(&BatchedTrace::Guarded, this, &BatchedTrace::WriteBatches);
    for (int i = 0; i < makers; ++i) {
        threads_.emplace_back(&BatchedTrace::Guarded, this, &BatchedTrace::MakeBatches);
    }
}

BatchedTrace::~BatchedTrace() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    batch_made_.notify_all();
    batch_written_.notify_all();
    over_.notify_all();
    for (std::thread& thread : threads_) thread.join();
}

bool BatchedTrace::Wait(std::chrono::steady_clock::duration timeout) {
    std::unique_lock lock(mutex_);
    return over_.wait_for(lock, timeout, [this] { return Over(); });
}

std::int64_t BatchedTrace::KeysWritten() { return keys_written_.load(); }

int BatchedTrace::Code() {
    const std::lock_guard lock(mutex_);
    if (failure_) std::rethrow_exception(failure_);
    return code_;
}

void BatchedTrace::Guarded(void (BatchedTrace::*work)()) {
    try {
        (this->*work)();
    } catch (...) {
        {
            const std::lock_guard lock(mutex_);
            if (!failure_) failure_ = std::current_exception();
            // The others stop as the destructor stops them: a maker's next hand-over fails,
            // and the writer waits for no batch.
            stopping_ = true;
        }
        batch_made_.notify_all();
        batch_written_.notify_all();
        over_.notify_all();
    }
}

CutPoint BatchedTrace::Stop() {
    const std::lock_guard lock(mutex_);
    return code_ != kNoError ? cut_ : CutPoint{keys_ - 1, 0};
}

void BatchedTrace::MakeBatches() {
    BatchDevice device(*this);
    TImage image(width_, 1);  // never drawn on: only its width counts
    TextOutput output(device, batch_bytes_);
    KeyCycle cycle(image, output, Plotting::kNone, format_, choice_);
    cycle.Start();
    std::int64_t next_key = 0;  // where the cycle stands
    for (;;) {
        {
            // A batch is begun only while fewer than kSpareBuffers wait to be written (the one
            // being written among them): then every batch finds a buffer free when it is
            // handed over. Batches begun further ahead could take them all, and the one the
            // writer waits for would never be handed over.
            std::unique_lock lock(mutex_);
            batch_written_.wait(lock, [this] {
                return stopping_ || code_ != kNoError || next_to_make_ == batch_count_ ||
                       next_to_make_ < written_ + kSpareBuffers;
            });
            if (stopping_ || code_ != kNoError || next_to_make_ == batch_count_) return;
            device.batch = next_to_make_++;
        }
        const std::int64_t first = device.batch * keys_per_batch_;
        const std::int64_t end = std::min(first + keys_per_batch_, keys_);
        cycle.SkipKeys(first - next_key);
        try {
            if (format_ == TraceFormat::kCsv && first == 0) WriteCsvHeader(output);
            for (std::int64_t key = first; key < end; ++key) cycle.RunKey();
            // A full batch of the trace went to the writer as its last byte was written; the
            // last batch may be shorter, and the CSV's are.
            if (output.Close() != kNoError) return;
        } catch (const EInOutError&) {
            return;  // the writer failed, or the trace is given up: nothing more goes out
        }
        next_key = end;
    }
}

int BatchedTrace::HandOver(std::int64_t number, std::unique_ptr<char[]>& bytes, std::size_t size) {
    std::unique_lock lock(mutex_);
    // Any code stops the maker; one given up by the destructor is never reported.
    if (code_ != kNoError) return code_;
    if (stopping_) return kFileNotOpenForOutput;
    assert(!free_.empty());
    made_.push_back({number, std::move(bytes), size});
    bytes = std::move(free_.back());
    free_.pop_back();
    lock.unlock();
    batch_made_.notify_one();
    return kNoError;
}

void BatchedTrace::WriteBatches() {
    const auto block_size = static_cast<std::int64_t>(kBlockSize);
    std::int64_t offset = 0;  // in the whole trace
    for (std::int64_t number = 0; number < batch_count_; ++number) {
        Batch batch;
        {
            std::unique_lock lock(mutex_);
            const auto made = [&] {
                return std::find_if(made_.begin(), made_.end(),
                                    [number](const Batch& b) { return b.number == number; });
            };
            batch_made_.wait(lock, [&] { return stopping_ || made() != made_.end(); });
            if (stopping_) return;
            const auto found = made();
            batch = std::move(*found);
            made_.erase(found);
        }
        // Cut where the blocks of one key cycle end, so that a failure belongs to one block.
        int code = kNoError;
        const std::int64_t batch_start = offset;
        const std::int64_t first_key = number * keys_per_batch_;
        const std::int64_t batch_keys = std::min(keys_per_batch_, keys_ - first_key);
        const auto batch_size = static_cast<std::int64_t>(batch.size);
        for (std::size_t done = 0; done < batch.size;) {
            const auto count = std::min<std::size_t>(
                batch.size - done, static_cast<std::size_t>(block_size - offset % block_size));
            code = device_.WriteAll({batch.bytes.get() + done, count});
            if (code != kNoError) break;
            done += count;
            offset += static_cast<std::int64_t>(count);
            // Exact for the trace, whose runs are all as long.
            keys_written_.store(first_key +
                                static_cast<std::int64_t>(done) * batch_keys / batch_size);
        }
        {
            const std::lock_guard lock(mutex_);
            free_.push_back(std::move(batch.bytes));
            if (code != kNoError) {
                code_ = code;
                std::int64_t stop_byte = (offset / block_size + 1) * block_size;
                if (format_ == TraceFormat::kTrace) {
                    stop_byte = std::min(stop_byte, keys_ * run_length_);
                }
                cut_ = {first_key, stop_byte - batch_start};
            } else {
                written_ = number + 1;
            }
        }
        batch_written_.notify_all();
        if (code != kNoError || number + 1 == batch_count_) over_.notify_all();
        if (code != kNoError) return;
    }
}

void DrawCutRun(TImage& image, TraceFormat format, std::int64_t keys, CutPoint cut,
                const RunChoice& choice) {
    assert(cut.first_key >= 0 && cut.first_key < keys && cut.stop_offset >= 0);
    // The buffer fills, and its write fails, on the piece that holds the stop's last byte, as
    // it does for the cycle that stopped there; the check after that piece's line raises.
    FailingDevice failing;
    DiscardingDevice discarding;
    const bool fails = cut.stop_offset > 0;
    TextOutput output(fails ? static_cast<OutputDevice&>(failing) : discarding,
                      fails ? static_cast<std::size_t>(cut.stop_offset) : BatchedTrace::kBlockSize);
    KeyCycle cycle(image, output, Plotting::kLatestRun, format, choice);
    cycle.Start();
    cycle.SkipKeys(cut.first_key);
    try {
        if (format == TraceFormat::kCsv && cut.first_key == 0) WriteCsvHeader(output);
        for (std::int64_t key = cut.first_key; key < keys; ++key) cycle.RunKey();
    } catch (const EInOutError&) {
    }
    cycle.DrawLatestRun();
}

}  // namespace orbits
