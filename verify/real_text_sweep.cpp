// real-text-sweep: RealText against a reference on every value an orbit can report,
// k × 2^-32 for k = 0 … 2^32, on all cores, with progress on stderr and a summary at the end.
// With --random N it checks N pseudo-random doubles instead, spread evenly over every binary
// exponent a double has (subnormals and zero included), with random significands and signs:
// the text of values no run reports, down to the deepest scaling the references cover.
//
//   real-text-sweep [--reference x87|exact|both] [--threads N] [--first K] [--last K]
//   real-text-sweep --random N [--reference x87|exact|both] [--threads N]
//
// Exit status 0 when every text matches, 1 on a mismatch, 2 for bad arguments.

#include <algorithm>
#include <atomic>
#include <bit>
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

#include "real_text.h"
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
    std::uint64_t random = 0;  // 0: the sweep over k; otherwise how many random doubles
};

// The exponent fields of finite doubles: 0 (zero and subnormals) to 2046.
constexpr std::uint64_t kExponentFields = 2047;

// The random double number `index`: its exponent field is index mod 2047, so that every
// exponent gets its share however many are drawn; the significand and the sign come from a
// SplitMix64 hash of the index, so any thread can draw any value and a run is repeatable.
double RandomDouble(std::uint64_t index) {
    std::uint64_t z = index * 0x9E3779B97F4A7C15ULL + 0x2545F4914F6CDD1DULL;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    z ^= z >> 31;
    const std::uint64_t sign = z >> 63;
    const std::uint64_t significand = z & ((std::uint64_t{1} << 52) - 1);
    const std::uint64_t exponent = index % kExponentFields;
    return std::bit_cast<double>(sign << 63 | exponent << 52 | significand);
}

struct Mismatch {
    std::uint64_t k;  // or the index of the random double
    double value;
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
        const double v =
            options_.random > 0 ? RandomDouble(k) : std::ldexp(static_cast<double>(k), -32);
        const RealTextChars actual = orbits::RealText(v);
        if constexpr (orbits::testing::kHaveX87Reference) {
            if (options_.reference != Reference::kExact) {
                Compare(k, v, actual, orbits::testing::X87ReferenceText(v), "x87");
            }
        }
        if (options_.reference != Reference::kX87) {
            Compare(k, v, actual, orbits::testing::ExactReferenceText(v), "exact");
        }
    }

    void Compare(std::uint64_t k, double v, const RealTextChars& actual,
                 const RealTextChars& expected, const char* reference) {
        if (actual == expected) return;
        ++mismatch_count_;
        const std::lock_guard<std::mutex> lock(shown_mutex_);
        if (shown_.size() < kShownMismatches) {
            shown_.push_back({k, v, actual, expected, reference});
        }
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
                 "[--first K] [--last K]\n"
                 "       real-text-sweep --random N [--reference x87|exact|both] "
                 "[--threads N]\n",
                 message);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    bool last_given = false;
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
            last_given = true;
        } else if (argument == "--random" && ParseNumber(value, number) && number >= 1) {
            options.random = number;
        } else {
            return Usage(("bad option or value: " + std::string(argument) + " " + value).c_str());
        }
    }
    if (options.random > 0) {
        if (options.first != 0 || last_given) return Usage("--random takes no --first or --last");
        options.last = options.random - 1;
    }
    if (options.first > options.last) return Usage("--first is past --last");
    if (options.threads == 0) options.threads = std::max(1U, std::thread::hardware_concurrency());

    const std::uint64_t total = options.last - options.first + 1;
    if (options.random > 0) {
        std::printf("RealText against the %s reference: %" PRIu64
                    " random doubles, every binary exponent (%" PRIu64 " exponent fields, %" PRIu64
                    " or more values each), %u threads\n",
                    ReferenceName(options.reference), total, kExponentFields,
                    total / kExponentFields, options.threads);
    } else {
        std::printf("RealText against the %s reference: k x 2^-32 for k = %" PRIu64 " ... %" PRIu64
                    " (%" PRIu64 " values), %u threads\n",
                    ReferenceName(options.reference), options.first, options.last, total,
                    options.threads);
    }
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
        std::printf("  %s = %" PRIu64 " (%a): RealText \"%.*s\", %s reference \"%.*s\"\n",
                    options.random > 0 ? "random double" : "k", mismatch.k, mismatch.value,
                    static_cast<int>(mismatch.actual.size()), mismatch.actual.data(),
                    mismatch.reference, static_cast<int>(mismatch.expected.size()),
                    mismatch.expected.data());
    }
    std::printf("%" PRIu64 " values checked, %" PRIu64 " mismatches, %.1f s wall\n", sweep.done(),
                sweep.mismatch_count(), wall);
    return sweep.mismatch_count() == 0 && sweep.done() == total ? 0 : 1;
}
