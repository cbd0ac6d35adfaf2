// The shared window on the in-memory system: the size it asks of the screen, which key
// strokes reach the key handler, the error box's flow, resizing and what the client area
// shows. Every system's window does exactly this; only the native window differs.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "io_error.h"
#include "memory_platform.h"
#include "memory_window.h"
#include "window.h"

namespace orbits {
namespace {

using memory::MemoryWindow;

const FormDescription kDescription{198, 171, 862, 606, "Form1"};

class FormTest : public ::testing::Test {
protected:
    void SetUp() override {
        memory::ResetPlatform();
        memory::ResetScreen();
    }

    // Opens the form on the system as set up, with a key handler that records each
    // character and throws `failure` while it is set.
    void Open() {
        form.emplace(kDescription);
        form->OnKeyPress = [this](std::string_view character) {
            if (failure != kNoError) throw EInOutError(failure);
            characters.emplace_back(character);
        };
        form->OnResize = [this] { ++resizes; };
    }
    MemoryWindow& window() { return *memory::Screen().window; }

    std::optional<TForm> form;
    std::vector<std::string> characters;
    int failure = kNoError;
    int resizes = 0;
};

TEST_F(FormTest, AsksForItsStoredPlaceAndCaptionAtTheScreensTextSize) {
    struct Case {
        const char* name;
        ScreenFacts screen;
        Size client;
    };
    const Case cases[] = {
        {"96 dpi: as stored", {96, std::nullopt}, {862, 606}},
        {"an unknown dpi: as stored", {0, std::nullopt}, {862, 606}},
        {"120 dpi: text height 16", {120, std::nullopt}, {1061, 746}},
        {"192 dpi: text height 26", {192, std::nullopt}, {1724, 1212}},
        {"room for all of it: unchanged", {192, Size{1724, 1212}}, {1724, 1212}},
        // 288 dpi is text height 39; 17 is the largest at which 862 fits 1170: 1127 x 792.
        {"a phone's width at ratio 3", {288, Size{1170, 2400}}, {1127, 792}},
        // 606 x 9 / 13 = 419.5...: 420 does not fit 419, so text height 8: 530 x 373.
        {"a short room at 96 dpi", {96, Size{2000, 419}}, {530, 373}},
        {"no room at all: text height 1", {96, Size{10, 10}}, {66, 47}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        memory::ResetPlatform();
        memory::ResetScreen();
        memory::Screen().screen = c.screen;
        const TForm opened(kDescription);
        const NativeWindowRequest& request = memory::Screen().window->request();
        EXPECT_EQ(request.position, (Point{198, 171})) << "the position is never scaled";
        EXPECT_EQ(request.client, c.client);
        EXPECT_EQ(request.caption, "Form1");
        EXPECT_EQ(opened.ClientWidth(), c.client.width);
        EXPECT_EQ(opened.ClientHeight(), c.client.height);
    }
}

TEST_F(FormTest, OnlyCharactersReachTheKeyHandler) {
    Open();
    EXPECT_EQ(window().Press({KeyKind::kOther, "a"}), KeyOutcome::kRan);
    EXPECT_EQ(window().Press({KeyKind::kTab, "\t"}), KeyOutcome::kNotACharacter);
    EXPECT_EQ(window().Press({KeyKind::kOther, "x", false, true}), KeyOutcome::kNotACharacter);
    EXPECT_EQ(window().Press({KeyKind::kNavigation, ""}), KeyOutcome::kNotACharacter);
    EXPECT_EQ(window().Press({KeyKind::kTab, "\t", true}), KeyOutcome::kRan);
    EXPECT_EQ(window().Type("\xc3\xa9\xf0\x9f\x98\x80"),
              (std::vector<KeyOutcome>{KeyOutcome::kRan, KeyOutcome::kRan}));
    EXPECT_EQ(characters, (std::vector<std::string>{"a", "\t", "\xc3\xa9", "\xf0\x9f\x98\x80"}));
    EXPECT_TRUE(window().repaint_pending()) << "a run is shown once the loop is idle";
}

// A system whose key events name the key hands Ctrl+key over so: the handler gets the control
// character, as FLTK and Win32 hand it over typed.
TEST_F(FormTest, CtrlWithANamedKeyReachesTheHandlerAsItsControlCharacter) {
    Open();
    EXPECT_EQ(window().Press({KeyKind::kOther, "b", true, false, true}), KeyOutcome::kRan);
    EXPECT_EQ(window().Press({KeyKind::kOther, "1", true, false, true}),
              KeyOutcome::kNotACharacter);
    EXPECT_EQ(window().Press({KeyKind::kOther, " ", true, false, true}), KeyOutcome::kRan);
    EXPECT_EQ(window().Press({KeyKind::kOther, "\x02", true}), KeyOutcome::kRan);
    EXPECT_EQ(characters, (std::vector<std::string>{"\x02", std::string(1, '\0'), "\x02"}));
}

// An error escaping the handler shows the box, captioned with the application's title (the
// executable's name up to its full stop, the rest of its letters in lower case) and the
// message with a full stop; until it is dismissed, characters are dropped, not queued.
TEST_F(FormTest, AnErrorShowsTheBoxAndTheWindowTakesNoCharactersUntilItIsDismissed) {
    memory::Platform().executable_file_name = "ORBITS.EXE";
    Open();
    failure = kDiskFull;
    EXPECT_EQ(window().Type("a"), std::vector<KeyOutcome>{KeyOutcome::kFailed});
    ASSERT_TRUE(window().error_box());
    EXPECT_EQ(window().error_box()->title, "Orbits");
    EXPECT_EQ(window().error_box()->text, "Disk full.");

    failure = kNoError;
    EXPECT_EQ(window().Type("bc"),
              (std::vector<KeyOutcome>{KeyOutcome::kIgnored, KeyOutcome::kIgnored}));
    EXPECT_EQ(window().Press({KeyKind::kTab, "\t"}), KeyOutcome::kNotACharacter)
        << "what is not a character stays the system's, box or not";
    window().DismissErrorBox();
    EXPECT_EQ(window().Type("d"), std::vector<KeyOutcome>{KeyOutcome::kRan});
    EXPECT_EQ(characters, std::vector<std::string>{"d"});
    EXPECT_EQ(window().error_boxes_shown(), 1);

    failure = 1032;
    window().Type("e");
    ASSERT_TRUE(window().error_box());
    EXPECT_EQ(window().error_box()->text, "I/O error 1032.");
}

TEST_F(FormTest, ResizingRaisesTheEventOnlyForANewSize) {
    Open();
    window().Resize({862, 606});
    EXPECT_EQ(resizes, 0);
    window().Resize({1000, 700});
    EXPECT_EQ(resizes, 1);
    EXPECT_EQ(form->ClientWidth(), 1000);
    EXPECT_EQ(form->ClientHeight(), 700);
}

// Before the image has a surface the client area is all background; afterwards the picture
// shows from the top-left corner, and whatever a larger window has beyond it is background.
TEST_F(FormTest, ShowsThePictureAndTheBackgroundAroundIt) {
    Open();
    TImage image(30, 20);
    form->SetImage(image);
    EXPECT_EQ(window().Paint(), Bitmap(862, 606, memory::kButtonFace));

    image.EnsureCanvas();
    window().Resize({40, 25});
    Bitmap expected(40, 25, memory::kButtonFace);
    expected.Fill({0, 0, 30, 20}, kWhite);
    EXPECT_EQ(window().Paint(), expected);
    EXPECT_FALSE(window().repaint_pending());
}

TEST_F(FormTest, TheIconGoesToTheNativeWindow) {
    Open();
    const Bitmap icon(32, 32, kRed);
    form->SetIcon(icon);
    ASSERT_TRUE(window().icon());
    EXPECT_EQ(*window().icon(), icon);
}

}  // namespace
}  // namespace orbits
