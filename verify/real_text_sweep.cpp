// real-text-sweep: RealText against a reference on every value an orbit can report,
// k × 2^-32 for k = 0 … 2^32, on all cores, with progress on stderr and a summary at the end.
//
//   real-text-sweep [--reference x87|exact|both] [--threads N] [--first K] [--last K]
//
// Exit status 0 when every text matches, 1 on a mismatch, 2 for bad arguments.

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "orbit_drawing.h"
#include "support/real_text_reference.h"

namespace {

using orbits::RealTextChars;

constexpr std::uint64_t kLastK = std::uint64_t{1} << 32;
// Work is handed out in blocks of this many k, small enough to keep both cores busy to the end.
constexpr std::uint64_t kBlock = std::uint64_t{1} << 20;
constexpr int kShownMismatches = 10;

enum class Reference { kX87, kExact, kBoth };

struct Options {
    Reference reference = orbits::testing::kHaveX87Reference ? Reference::kX87 : Reference::kExact;
    unsigned threads = 0;
    std::uint64_t first = 0;
    std::uint64_t last = kLastK;
};

struct Mismatch {
    std::uint64_t k;
    RealTextChars actual;
    RealTextChars expected;
    const char* reference;
};

class Sweep {
public:
    explicit Sweep(const Options& options) : options_(options), next_(options.first) {}

    void Run() {
        std::vector<std::thread> workers;
        for (unsigned i = 0; i < options_.threads; ++i) workers.emplace_back([this] { Work(); });
        for (std::thread& worker : workers) worker.join();
    }

    std::uint64_t done() const { return done_.load(); }
    std::uint64_t mismatch_count() const { return mismatch_count_.load(); }
    const std::vector<Mismatch>& shown() const { return shown_; }

private:
    void Work() {
        while (true) {
            const std::uint64_t begin = next_.fetch_add(kBlock);
            if (begin > options_.last) return;
            const std::uint64_t end = std::min(begin + kBlock - 1, options_.last);
            for (std::uint64_t k = begin; k <= end; ++k) Check(k);
            done_ += end - begin + 1;
        }
    }

    void Check(std::uint64_t k) {
        // Exact: k has at most 33 bits.
        const double v = std::ldexp(static_cast<double>(k), -32);
        const RealTextChars actual = orbits::RealText(v);
        if constexpr (orbits::testing::kHaveX87Reference) {
            if (options_.reference != Reference::kExact) {
                Compare(k, actual, orbits::testing::X87ReferenceText(v), "x87");
            }
        }
        if (options_.reference != Reference::kX87) {
            Compare(k, actual, orbits::testing::ExactReferenceText(v), "exact");
        }
    }

    void Compare(std::uint64_t k, const RealTextChars& actual, const RealTextChars& expected,
                 const char* reference) {
        if (actual == expected) return;
        ++mismatch_count_;
        const std::lock_guard<std::mutex> lock(shown_mutex_);
        if (shown_.size() < kShownMismatches) shown_.push_back({k, actual, expected, reference});
    }

    const Options options_;
    std::atomic<std::uint64_t> next_;
    std::atomic<std::uint64_t> done_{0};
    std::atomic<std::uint64_t> mismatch_count_{0};
    std::mutex shown_mutex_;
    std::vector<Mismatch> shown_;
};

const char* ReferenceName(Reference reference) {
    switch (reference) {
        case Reference::kX87:
            return "x87";
        case Reference::kExact:
            return "exact";
        case Reference::kBoth:
            return "x87 and exact";
    }
    return "?";
}

bool ParseNumber(const char* text, std::uint64_t& value) {
    char* end = nullptr;
    errno = 0;
    value = std::strtoull(text, &end, 0);
    return errno == 0 && end != text && *end == '\0';
}

int Usage(const char* message) {
    std::fprintf(stderr,
                 "real-text-sweep: %s\n"
                 "usage: real-text-sweep [--reference x87|exact|both] [--threads N] "
                 "[--first K] [--last K]\n",
                 message);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (i + 1 >= argc) return Usage("every option takes a value");
        const char* value = argv[++i];
        std::uint64_t number = 0;
        if (argument == "--reference") {
            const std::string_view name = value;
            if (name == "x87") {
                options.reference = Reference::kX87;
            } else if (name == "exact") {
                options.reference = Reference::kExact;
            } else if (name == "both") {
                options.reference = Reference::kBoth;
            } else {
                return Usage("the reference is x87, exact or both");
            }
            if (!orbits::testing::kHaveX87Reference && options.reference != Reference::kExact) {
                return Usage("this machine has no x87 extended type; use --reference exact");
            }
        } else if (argument == "--threads" && ParseNumber(value, number) && number >= 1 &&
                   number <= 256) {
            options.threads = static_cast<unsigned>(number);
        } else if (argument == "--first" && ParseNumber(value, number) && number <= kLastK) {
            options.first = number;
        } else if (argument == "--last" && ParseNumber(value, number) && number <= kLastK) {
            options.last = number;
        } else {
            return Usage(("bad option or value: " + std::string(argument) + " " + value).c_str());
        }
    }
    if (options.first > options.last) return Usage("--first is past --last");
    if (options.threads == 0) options.threads = std::max(1U, std::thread::hardware_concurrency());

    const std::uint64_t total = options.last - options.first + 1;
    std::printf("RealText against the %s reference: k x 2^-32 for k = %" PRIu64 " ... %" PRIu64
                " (%" PRIu64 " values), %u threads\n",
                ReferenceName(options.reference), options.first, options.last, total,
                options.threads);
    std::fflush(stdout);

    const auto start = std::chrono::steady_clock::now();
    auto seconds_since_start = [&start] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    Sweep sweep(options);
    std::thread runner([&sweep] { sweep.Run(); });
    // Progress every 10 s, until the workers have taken and finished every block.
    std::atomic<bool> finished{false};
    std::thread progress([&] {
        double next_report = 10;
        while (!finished.load()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            if (seconds_since_start() < next_report || finished.load()) continue;
            next_report += 10;
            const std::uint64_t done = sweep.done();
            std::fprintf(stderr, "  %5.1f%%  %" PRIu64 " values, %" PRIu64 " mismatches, %.0f s\n",
                         100.0 * static_cast<double>(done) / static_cast<double>(total), done,
                         sweep.mismatch_count(), seconds_since_start());
        }
    });
    runner.join();
    finished = true;
    progress.join();

    const double wall = seconds_since_start();
    for (const Mismatch& mismatch : sweep.shown()) {
        std::printf("  k = %" PRIu64 ": RealText \"%.*s\", %s reference \"%.*s\"\n", mismatch.k,
                    static_cast<int>(mismatch.actual.size()), mismatch.actual.data(),
                    mismatch.reference, static_cast<int>(mismatch.expected.size()),
                    mismatch.expected.data());
    }
    std::printf("%" PRIu64 " values checked, %" PRIu64 " mismatches, %.1f s wall\n", sweep.done(),
                sweep.mismatch_count(), wall);
    return sweep.mismatch_count() == 0 && sweep.done() == total ? 0 : 1;
}
