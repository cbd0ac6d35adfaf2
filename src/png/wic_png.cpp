// The PNG functions on Windows, through the Windows Imaging Component: the image encoders
// every Windows has, so the program needs no library of its own and imports only system DLLs.
// The picture goes into a stream in memory and from there into the file, which keeps the rules
// for a file that cannot be written those of the other builds.

#include <objbase.h>
#include <wincodec.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "png_file.h"
#include "unicode.h"

namespace orbits {

namespace {

// The system's words for `result`, without the full stop and line end it gives its sentences,
// so that they can go in parentheses; empty where it has none. The platform backend has the
// same for its own errors, but the png module sees no backend.
std::string WindowsErrorWords(DWORD result) {
    wchar_t* text = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, result, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows' wchar_t is a UTF-16 unit");
    std::u16string words(text, text + length);
    if (text) ::LocalFree(text);
    while (!words.empty() && (words.back() == u'\r' || words.back() == u'\n' ||
                              words.back() == u' ' || words.back() == u'.')) {
        words.pop_back();
    }
    return Utf8FromUtf16(words);
}

// An interface pointer that is released with its owner.
template <typename Interface>
class ComPointer {
public:
    ComPointer() = default;
    ~ComPointer() {
        if (pointer_) pointer_->Release();
    }
    ComPointer(const ComPointer&) = delete;
    ComPointer& operator=(const ComPointer&) = delete;

    Interface* operator->() const { return pointer_; }
    Interface* get() const { return pointer_; }
    // Where a function that makes the object puts it; only while there is none.
    Interface** Out() { return &pointer_; }
    void** OutAsVoid() { return reinterpret_cast<void**>(&pointer_); }

private:
    Interface* pointer_ = nullptr;
};

// COM on this thread for as long as it lives. A thread that has COM already in another mode
// can use it as it is.
class ComApartment {
public:
    ComApartment() : result_(::CoInitializeEx(nullptr, COINIT_MULTITHREADED)) {}
    ~ComApartment() {
        if (SUCCEEDED(result_)) ::CoUninitialize();
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

    HRESULT result() const { return result_ == RPC_E_CHANGED_MODE ? S_OK : result_; }

private:
    HRESULT result_;
};

// "the system's image encoder cannot WHAT (its words for `result`, or the number)".
std::string EncoderFailure(const char* what, HRESULT result) {
    std::string reason = WindowsErrorWords(static_cast<DWORD>(result));
    if (reason.empty()) {
        char number[16];
        std::snprintf(number, sizeof number, "0x%08lX", static_cast<unsigned long>(result));
        reason = number;
    }
    return std::string("the system's image encoder cannot ") + what + " (" + reason + ")";
}

// Encodes `bitmap` into a new stream in memory, `stream`: empty, or what went wrong.
std::string Encode(const Bitmap& bitmap, ComPointer<IStream>& stream) {
    ComPointer<IWICImagingFactory> factory;
    HRESULT result = ::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                        IID_IWICImagingFactory, factory.OutAsVoid());
    if (FAILED(result)) return EncoderFailure("be started", result);
    result = ::CreateStreamOnHGlobal(nullptr, TRUE, stream.Out());
    if (FAILED(result)) return EncoderFailure("get memory", result);
    ComPointer<IWICBitmapEncoder> encoder;
    ComPointer<IWICBitmapFrameEncode> frame;
    result = factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.Out());
    if (SUCCEEDED(result)) result = encoder->Initialize(stream.get(), WICBitmapEncoderNoCache);
    if (SUCCEEDED(result)) result = encoder->CreateNewFrame(frame.Out(), nullptr);
    if (SUCCEEDED(result)) result = frame->Initialize(nullptr);
    if (SUCCEEDED(result)) {
        result =
            frame->SetSize(static_cast<UINT>(bitmap.width()), static_cast<UINT>(bitmap.height()));
    }
    if (FAILED(result)) return EncoderFailure("make a PNG file", result);
    // 8-bit RGB, the layout of the picture, in the byte order the encoder takes. It may offer
    // another format instead, which would change pixels.
    WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
    result = frame->SetPixelFormat(&format);
    if (SUCCEEDED(result) && !::IsEqualGUID(format, GUID_WICPixelFormat24bppBGR)) {
        result = WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT;
    }
    if (FAILED(result)) return EncoderFailure("take 8-bit RGB pixels", result);
    // A row at a time, so that a large picture needs no second copy.
    const auto row_bytes = 3 * static_cast<UINT>(bitmap.width());
    std::vector<BYTE> row(row_bytes);
    for (int y = 0; y < bitmap.height() && SUCCEEDED(result); ++y) {
        const std::uint8_t* rgb = bitmap.row(y);
        for (UINT i = 0; i < row_bytes; i += 3) {
            row[i] = rgb[i + 2];
            row[i + 1] = rgb[i + 1];
            row[i + 2] = rgb[i];
        }
        result = frame->WritePixels(1, row_bytes, row_bytes, row.data());
    }
    if (SUCCEEDED(result)) result = frame->Commit();
    if (SUCCEEDED(result)) result = encoder->Commit();
    if (FAILED(result)) return EncoderFailure("encode the picture", result);
    return {};
}

}  // namespace

bool PngAvailable() { return true; }

std::string WritePng(std::FILE* file, const Bitmap& bitmap) {
    if (bitmap.width() <= 0 || bitmap.height() <= 0) return "an empty picture cannot be saved";
    const ComApartment com;  // first made, last gone: after every object of the encoder
    if (FAILED(com.result())) return EncoderFailure("be started", com.result());
    ComPointer<IStream> stream;
    if (std::string error = Encode(bitmap, stream); !error.empty()) return error;

    STATSTG status{};
    HGLOBAL memory = nullptr;
    HRESULT result = stream->Stat(&status, STATFLAG_NONAME);
    if (SUCCEEDED(result)) result = ::GetHGlobalFromStream(stream.get(), &memory);
    if (FAILED(result)) return EncoderFailure("hand over the picture", result);
    const auto size = static_cast<std::size_t>(status.cbSize.QuadPart);
    const void* const bytes = ::GlobalLock(memory);
    if (bytes == nullptr) return EncoderFailure("hand over the picture", E_OUTOFMEMORY);
    const std::size_t written = std::fwrite(bytes, 1, size, file);
    ::GlobalUnlock(memory);
    if (written != size || std::fflush(file) != 0 || std::ferror(file)) return std::strerror(errno);
    return {};
}

}  // namespace orbits
