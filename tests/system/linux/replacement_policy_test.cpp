// The shared rules of the file replacement (replacement_policy.h), as plain decisions: the
// temporary name and its shape, which leftovers may go, rename or copy in place, and which
// links may be followed. The Linux and Windows platforms follow the same rules (their tests run
// the real programs).

#include "replacement_policy.h"

#include <gtest/gtest.h>

#include <string>

namespace orbits::files {
namespace {

TEST(ReplacementPolicy, TemporaryNameHasAShapeNoPersonChooses) {
    EXPECT_EQ(TemporaryName("fig.png", 255, "AbC123"), ".fig.png.orbits-partial-AbC123");
    EXPECT_TRUE(IsTemporaryNameOf("fig.png", 255, ".fig.png.orbits-partial-AbC123"));
    for (const char* entry : {".fig.png.orbits-backup", ".fig.png.orbits-AbC123",
                              ".fig.png.orbits-partial-AbC12", ".fig.png.orbits-partial-AbC1234",
                              ".fig.png.orbits-partial-AbC-12", ".fig.png.orbits-partial-AbC12.",
                              ".pic.png.orbits-partial-AbC123", "fig.png.orbits-partial-AbC123"}) {
        EXPECT_FALSE(IsTemporaryNameOf("fig.png", 255, entry)) << entry;
    }
}

TEST(ReplacementPolicy, NameTooLongIsCutToFitBeforeACharacter) {
    const std::string name(250, 'p');
    const std::string temporary = TemporaryName(name, 255, "AbC123");
    EXPECT_EQ(temporary.size(), 255u);
    EXPECT_EQ(temporary, "." + std::string(232, 'p') + ".orbits-partial-AbC123");
    EXPECT_TRUE(IsTemporaryNameOf(name, 255, temporary));
    // "é" is two bytes: the cut falls before it, never inside it.
    const std::string accented = std::string(231, 'p') + "\xC3\xA9" + std::string(20, 'q');
    EXPECT_EQ(TemporaryPrefix(accented, 255), "." + std::string(231, 'p') + ".orbits-partial-");
    // A name that fits is kept whole.
    EXPECT_EQ(TemporaryPrefix(std::string(232, 'p'), 255),
              "." + std::string(232, 'p') + ".orbits-partial-");
}

TEST(ReplacementPolicy, OnlyOwnLeftoversThatNobodyHoldsMayGo) {
    const Facts own{true, true, 1, true};
    EXPECT_TRUE(MayRemoveLeftover(own, Lock::kTaken));
    EXPECT_FALSE(MayRemoveLeftover(own, Lock::kHeld));
    EXPECT_FALSE(MayRemoveLeftover(own, Lock::kUnavailable)) << "no lock: nobody can tell";
    EXPECT_FALSE(MayRemoveLeftover({true, true, 1, false}, Lock::kTaken)) << "another user's";
    EXPECT_FALSE(MayRemoveLeftover({true, true, 2, true}, Lock::kTaken)) << "a second name";
    EXPECT_FALSE(MayRemoveLeftover({true, false, 1, true}, Lock::kTaken)) << "not a plain file";
    EXPECT_FALSE(MayRemoveLeftover({false, true, 1, true}, Lock::kTaken)) << "gone";
}

TEST(ReplacementPolicy, CopyInPlaceWhereARenameWouldLoseSomething) {
    EXPECT_EQ(ChooseWay({true, true, 1, true}, true), Way::kRename);
    EXPECT_EQ(ChooseWay({true, true, 2, true}, true), Way::kCopyInPlace);
    EXPECT_EQ(ChooseWay({true, true, 1, false}, false), Way::kCopyInPlace);
}

TEST(ReplacementPolicy, LinksInStickyWorldWritableFoldersAsLinuxProtectsThem) {
    // follower 1000, the folder's owner 0 (as /tmp)
    const auto follows = [](bool sticky, bool world_writable, std::uint64_t link_owner) {
        return MayFollowLink({sticky, world_writable, 0, link_owner, 1000});
    };
    EXPECT_TRUE(follows(true, true, 1000)) << "the follower's";
    EXPECT_TRUE(follows(true, true, 0)) << "the folder owner's";
    EXPECT_FALSE(follows(true, true, 2000)) << "a third user's";
    EXPECT_TRUE(follows(false, true, 2000)) << "not sticky";
    EXPECT_TRUE(follows(true, false, 2000)) << "not writable by all";
}

}  // namespace
}  // namespace orbits::files
