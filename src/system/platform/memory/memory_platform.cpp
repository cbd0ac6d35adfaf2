// The in-memory side of system.h.

#include "memory_platform.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>
#include <utility>

#include "system.h"

namespace orbits {

namespace memory {

int MemoryOutput::WriteAll(std::span<const char> bytes_to_write) {
    if (failing_code != kNoError && bytes.size() + bytes_to_write.size() > room) {
        return failing_code;
    }
    bytes.append(bytes_to_write.data(), bytes_to_write.size());
    return kNoError;
}

MemoryPlatform& Platform() {
    static MemoryPlatform platform;
    return platform;
}

void ResetPlatform() { Platform() = MemoryPlatform{}; }

}  // namespace memory

using memory::Platform;

void StartProcess() {}

OutputDevice& StandardOutput() { return Platform().standard_output; }

std::string ExecutableFileName() { return Platform().executable_file_name; }

bool ReaderIsGone(int /*code*/) { return false; }

void EndForGoneReader() { std::exit(141); }

bool IsTerminal(StandardStream stream) {
    return stream == StandardStream::kOutput ? Platform().output_is_terminal
                                             : Platform().error_is_terminal;
}

std::string SystemName() { return "memory"; }

GoneReaderEnding HowGoneReaderEnds() { return {141, ""}; }

// The in-memory system has no error words of its own: its codes are the runtime's.
std::string SystemErrorText(int /*code*/) { return {}; }

int ProcessorsAvailable() { return 1; }

// No keyboard to interrupt it.
void BlankOnInterrupt(std::size_t /*length*/) {}

// No standard stream of its own is a file.
std::optional<StandardStream> StandardStreamAt(const std::string& /*path*/) { return std::nullopt; }

// With the standard library alone: the new file beside the path, renamed over it. No links,
// devices or permissions to mind in the tests that use it.
struct ReplacementState {
    std::string temporary;    // the file beside it; empty once gone
    std::string destination;  // what `temporary` is renamed to
};

FileReplacement StartReplacing(const std::string& path) {
    FileReplacement replacement;
    auto state = std::make_shared<ReplacementState>();
    state->destination = path;
    state->temporary = path + ".orbits-partial";
    replacement.file = std::fopen(state->temporary.c_str(), "wb");
    if (!replacement.file) {
        replacement.error = std::strerror(errno);
        return replacement;
    }
    replacement.state = std::move(state);
    return replacement;
}

std::string FinishReplacing(FileReplacement& replacement) {
    if (!replacement.file) return replacement.error;
    const bool closed = std::fclose(replacement.file) == 0;
    replacement.file = nullptr;
    std::error_code error;
    ReplacementState& state = *replacement.state;
    if (closed) std::filesystem::rename(state.temporary, state.destination, error);
    if (closed && !error) {
        state.temporary.clear();
        return {};
    }
    AbandonReplacing(replacement);
    return closed ? error.message() : "cannot close the file";
}

void AbandonReplacing(FileReplacement& replacement) {
    if (replacement.file) std::fclose(replacement.file);
    replacement.file = nullptr;
    if (!replacement.state || replacement.state->temporary.empty()) return;
    std::error_code ignored;
    std::filesystem::remove(replacement.state->temporary, ignored);
    replacement.state->temporary.clear();
}

}  // namespace orbits
