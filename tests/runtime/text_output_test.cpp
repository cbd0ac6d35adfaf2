#include "text_output.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fake_device.h"

namespace orbits {
namespace {

using namespace orbits::testing;

// An error of the device's own, with no message of its own.
constexpr int kDeviceError = 1005;

// ---------------------------------------------------------------------------------------
// Error codes and messages

// ---------------------------------------------------------------------------------------
// Error codes and messages

TEST(IoError, MessagesOfTheRuntimeCodesAndOfAllOthers) {
    struct Case {
        const char* name;
        int code;
        const char* message;
    };
    const Case cases[] = {
        {"file not found", 2, "File not found"},
        {"invalid filename", 3, "Invalid filename"},
        {"too many open files", 4, "Too many open files"},
        {"access denied", 5, "File access denied"},
        {"read beyond end", 100, "Read beyond end of file"},
        {"disk full", 101, "Disk full"},
        {"invalid numeric input", 106, "Invalid numeric input"},
        {"not open for output has no text of its own", 105, "I/O error 105"},
        {"a neighbour of a known code", 102, "I/O error 102"},
        {"a code above the named ones", 1005, "I/O error 1005"},
        {"system EPIPE", 1032, "I/O error 1032"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IoErrorMessage(c.code), c.message);
        const EInOutError error(c.code);
        EXPECT_STREQ(error.what(), c.message);
        EXPECT_EQ(error.ErrorCode, c.code);
    }
}

// ---------------------------------------------------------------------------------------
// Buffering, against a scripted device

TEST(TextOutput, FileGetsExact128ByteBlocksAndTheRestAtClose) {
    FakeDevice device;
    TextOutput output(device);
    for (int k = 0; k < 10; ++k) WriteLine(output, k);  // 310 bytes
    // Nothing goes out at line ends, only whole blocks.
    EXPECT_EQ(device.write_sizes, (std::vector<std::size_t>{128, 128}));
    EXPECT_EQ(output.Close(), kNoError);
    EXPECT_EQ(device.write_sizes, (std::vector<std::size_t>{128, 128, 54}));
    EXPECT_EQ(device.received, StreamText(0, 10));
}

TEST(TextOutput, LongPieceIsCutIntoBlocksAsTheBufferFills) {
    FakeDevice device;
    TextOutput output(device);
    output.Write("ab");
    output.Write(std::string_view());
    const std::string long_piece(300, 'x');
    output.Write(long_piece);
    EXPECT_EQ(device.write_sizes, (std::vector<std::size_t>{128, 128}));
    // A piece that ends exactly at the boundary is written out at once, not at the next piece.
    output.Write(std::string(128 - 46, 'y'));
    EXPECT_EQ(device.write_sizes, (std::vector<std::size_t>{128, 128, 128}));
    EXPECT_EQ(output.Close(), kNoError);
    EXPECT_EQ(device.write_sizes.size(), 3u) << "Close with an empty buffer writes nothing";
    EXPECT_EQ(device.received, "ab" + long_piece + std::string(82, 'y'));
}

TEST(TextOutput, CharacterDeviceGetsEachLineAtItsEnd) {
    FakeDevice device(/*character_device=*/true);
    TextOutput output(device);
    const Line line = MakeLine(0);
    output.Write(line.index);
    output.Write(line.separator);
    output.Write(line.number);
    EXPECT_TRUE(device.write_sizes.empty()) << "fields wait for their line end";
    output.WriteLineEnd();
    EXPECT_EQ(device.received, LineText(0));
    WriteLine(output, 1);
    output.WriteLineEnd();  // an empty line goes out alone
    EXPECT_EQ(device.write_sizes, (std::vector<std::size_t>{31, 31, 2}));
    // A line longer than the buffer: one full block, then the rest at the line end.
    output.Write(std::string(200, 'z'));
    output.WriteLineEnd();
    EXPECT_EQ(device.write_sizes, (std::vector<std::size_t>{31, 31, 2, 128, 74}));
    EXPECT_EQ(device.received, StreamText(0, 2) + "\r\n" + std::string(200, 'z') + "\r\n");
}

// The device refuses the block that ends at byte 128, which is filled by the first byte of
// line 4's separator. That block is discarded, the rest of the separator (": ", bytes 128
// and 129) is lost with it, and everything from byte 130 on survives: the rest of line 4
// goes out with the next successful write, not in place of the failed one.
TEST(TextOutput, FailedBlockIsDiscardedAndTheRestOfItsPieceLost) {
    FakeDevice device;
    device.accept_bytes = 0;
    device.failing_writes = 1;
    TextOutput output(device);
    for (int k = 0; k < 4; ++k) {
        WriteLine(output, k);
        EXPECT_EQ(CheckedCode(output), kNoError) << "line " << k;
    }
    WriteLine(output, 4);
    EXPECT_EQ(CheckedCode(output), kDiskFull);
    for (int k = 5; k < 12; ++k) WriteLine(output, k);
    EXPECT_EQ(output.Close(), kNoError);
    EXPECT_EQ(device.received, StreamText(0, 12).substr(130));
}

// As above, but the device took 100 bytes of the failing block before it refused: those
// stay, the other 28 are discarded.
TEST(TextOutput, BytesTheDeviceTookBeforeFailingStay) {
    FakeDevice device;
    device.accept_bytes = 100;
    device.failing_writes = 1;
    device.code = kDeviceError;
    TextOutput output(device);
    for (int k = 0; k < 6; ++k) WriteLine(output, k);
    EXPECT_EQ(output.Close(), kDeviceError) << "the unchecked failure is reported";
    const std::string all = StreamText(0, 6);
    EXPECT_EQ(device.received, all.substr(0, 100) + all.substr(130));
}

// On a terminal the failing write is the line end's: the whole line is discarded, and the
// next line is not disturbed.
TEST(TextOutput, CharacterDeviceLosesOnlyTheFailingLine) {
    FakeDevice device(/*character_device=*/true);
    device.accept_bytes = 62;  // lines 0 and 1
    device.failing_writes = 1;
    TextOutput output(device);
    std::vector<int> codes;
    for (int k = 0; k < 4; ++k) {
        WriteLine(output, k);
        codes.push_back(CheckedCode(output));
    }
    EXPECT_EQ(codes, (std::vector<int>{0, 0, kDiskFull, 0}));
    EXPECT_EQ(device.received, LineText(0) + LineText(1) + LineText(3));
}

// The block size decides when bytes go out, never which: a file gets whole blocks and the
// rest at Close, a character device each line at its end (no line here is longer than a
// block of 31 or more).
TEST(TextOutput, ChosenBlockSizeGivesTheSameBytes) {
    const std::string all = StreamText(0, 300);  // 9300 bytes
    for (const std::size_t block : {std::size_t{1}, std::size_t{31}, std::size_t{128},
                                    std::size_t{4096}, std::size_t{65536}}) {
        SCOPED_TRACE(block);
        FakeDevice file;
        TextOutput to_file(file, block);
        FakeDevice terminal(/*character_device=*/true);
        TextOutput to_terminal(terminal, block);
        for (int k = 0; k < 300; ++k) {
            WriteLine(to_file, k);
            WriteLine(to_terminal, k);
        }
        const std::size_t whole_blocks = all.size() / block;
        EXPECT_EQ(file.write_sizes, std::vector<std::size_t>(whole_blocks, block));
        EXPECT_EQ(to_file.Close(), kNoError);
        EXPECT_EQ(to_terminal.Close(), kNoError);
        EXPECT_EQ(file.received, all);
        EXPECT_EQ(terminal.received, all);
        if (block >= 31) {
            EXPECT_EQ(terminal.write_sizes, std::vector<std::size_t>(300, 31));
        }
    }
}

// A device that takes `accept` bytes and then fails every write: whatever the block size, it
// holds exactly the first `accept` bytes, and the failure is reported after the line whose
// piece filled the block that holds byte `accept` (or by Close, when that block is the last
// and not full).
TEST(TextOutput, AnyBlockSizeLeavesAnExactPrefix) {
    constexpr int kLines = 300;
    const std::string all = StreamText(0, kLines);
    for (const std::size_t block : {std::size_t{1}, std::size_t{7}, std::size_t{128},
                                    std::size_t{4096}, std::size_t{65536}}) {
        for (const std::size_t accept :
             {std::size_t{0}, std::size_t{1}, std::size_t{127}, std::size_t{128}, std::size_t{129},
              std::size_t{4095}, std::size_t{4097}, std::size_t{9000}, all.size()}) {
            SCOPED_TRACE("block " + std::to_string(block) + ", accept " + std::to_string(accept));
            FakeDevice device;
            device.accept_bytes = accept;
            TextOutput output(device, block);
            int failed_line = -1;
            for (int k = 0; k < kLines; ++k) {
                WriteLine(output, k);
                if (CheckedCode(output) != kNoError && failed_line < 0) failed_line = k;
            }
            const int close_code = output.Close();
            EXPECT_EQ(device.received, all.substr(0, accept));

            const std::size_t block_end = (accept / block + 1) * block;
            if (accept >= all.size()) {
                EXPECT_EQ(failed_line, -1);
                EXPECT_EQ(close_code, kNoError);
            } else if (block_end <= all.size()) {
                EXPECT_EQ(failed_line, static_cast<int>((block_end - 1) / 31));
            } else {
                EXPECT_EQ(failed_line, -1);
                EXPECT_EQ(close_code, kDiskFull);
            }
        }
    }
}

TEST(TextOutput, CheckRaisesOnceThenClearsAndTheFirstCodeWins) {
    FakeDevice device;
    device.accept_bytes = 0;
    TextOutput output(device);
    EXPECT_EQ(CheckedCode(output), kNoError);

    // Each write fills the block and goes out at once, so Close has nothing left to write:
    // it returns the pending code, which stays for the check.
    output.Write(std::string(128, 'a'));
    EXPECT_EQ(output.Close(), kDiskFull);
    EXPECT_EQ(output.Close(), kDiskFull) << "reading the code does not clear it";
    device.code = kFileAccessDenied;
    output.Write(std::string(128, 'b'));
    EXPECT_EQ(output.Close(), kDiskFull) << "a second failure before the check";

    EXPECT_THROW(
        {
            try {
                output.CheckIoResult();
            } catch (const EInOutError& error) {
                EXPECT_STREQ(error.what(), "Disk full");
                throw;
            }
        },
        EInOutError);
    EXPECT_EQ(output.Close(), kNoError);
    EXPECT_NO_THROW(output.CheckIoResult());

    output.Write(std::string(128, 'c'));
    EXPECT_EQ(CheckedCode(output), kFileAccessDenied);
}

TEST(TextOutput, DeviceOpensAtTheFirstWriteOnly) {
    {
        FakeDevice device;
        TextOutput output(device);
        output.Write("");
        EXPECT_EQ(output.Close(), kNoError);
        EXPECT_EQ(device.open_calls, 0) << "no text, no open: a closed stdout is no error then";
    }
    {
        FakeDevice device;
        TextOutput output(device);
        for (int k = 0; k < 10; ++k) WriteLine(output, k);
        output.Close();
        EXPECT_EQ(device.open_calls, 1);
    }
    {
        FakeDevice device;
        TextOutput output(device);
        output.WriteLineEnd();
        EXPECT_EQ(device.open_calls, 1) << "an empty line is a write";
    }
}

TEST(TextOutput, DeviceThatCannotOpenFailsEveryWriteWith105) {
    FakeDevice device;
    device.open_code = kFileNotOpenForOutput;
    TextOutput output(device);
    WriteLine(output, 0);
    EXPECT_EQ(CheckedCode(output), kFileNotOpenForOutput);
    output.Write("x");
    EXPECT_EQ(CheckedCode(output), kFileNotOpenForOutput);
    output.WriteLineEnd();
    EXPECT_EQ(CheckedCode(output), kFileNotOpenForOutput);
    EXPECT_EQ(output.Close(), kNoError) << "nothing was buffered, so Close writes nothing";
    EXPECT_EQ(device.open_calls, 1) << "the first answer stands";
    EXPECT_TRUE(device.write_sizes.empty());
}

}  // namespace
}  // namespace orbits
