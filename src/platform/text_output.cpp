// Placeholder: being written.
#include "text_output.h"

#include <unistd.h>

namespace orbits {

std::string IoErrorMessage(int code) { return "I/O error " + std::to_string(code); }
int IoErrorCodeFromErrno(int errno_value) { return kSystemErrorBase + errno_value; }
FileDescriptorDevice::FileDescriptorDevice(int fd, WriteFunction write) : fd_(fd), write_(write) {}
int FileDescriptorDevice::Open() { return 0; }
bool FileDescriptorDevice::IsCharacterDevice() { return false; }
int FileDescriptorDevice::WriteAll(std::span<const char> bytes) {
    return ::write(fd_, bytes.data(), bytes.size()) < 0 ? 1 : 0;
}
void TextOutput::Write(std::string_view piece) { device_.WriteAll(piece); }
void TextOutput::WriteLineEnd() { Write("\r\n"); }
void TextOutput::CheckIoResult() {}
int TextOutput::Close() { return 0; }

}  // namespace orbits
