// The in-memory side of system.h.

#include "memory_platform.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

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

// With the standard library alone: the new file beside the path, renamed over it. No links,
// devices or permissions to mind in the tests that use it.
FileReplacement StartReplacing(const std::string& path) {
    FileReplacement replacement;
    replacement.destination = path;
    std::error_code ignored;
    replacement.replaces = std::filesystem::exists(path, ignored);
    replacement.temporary = path + ".orbits-partial";
    replacement.file = std::fopen(replacement.temporary.c_str(), "wb");
    if (!replacement.file) {
        replacement.error = std::strerror(errno);
        replacement.temporary.clear();
    }
    return replacement;
}

std::string FinishReplacing(FileReplacement& replacement) {
    if (!replacement.file) return replacement.error;
    const bool closed = std::fclose(replacement.file) == 0;
    replacement.file = nullptr;
    std::error_code error;
    if (closed) std::filesystem::rename(replacement.temporary, replacement.destination, error);
    if (closed && !error) {
        replacement.temporary.clear();
        return {};
    }
    AbandonReplacing(replacement);
    return closed ? error.message() : "cannot close the file";
}

void AbandonReplacing(FileReplacement& replacement) {
    if (replacement.file) std::fclose(replacement.file);
    replacement.file = nullptr;
    std::error_code ignored;
    if (!replacement.temporary.empty()) std::filesystem::remove(replacement.temporary, ignored);
    replacement.temporary.clear();
}

}  // namespace orbits
