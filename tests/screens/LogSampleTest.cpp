// The sample game's backlog in the headless kit: the wheel opens it over the lamp room with the
// pages read so far and a voice button on the voiced page, the right button closes it, and
// Page Up rewinds the main screen to the zoomed lamp room and back.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/Global.h"
#include "core/ScriptVariables.h"
#include "scene/GraphBackground.h"
#include "support/Golden.h"
#include "support/PngPicture.h"
#include "support/SampleInProcess.h"
#include "support/SampleTitle.h"

namespace {

using SampleBacklog = SampleInProcess;

// Frames between two clicks, enough for the slowest page and the scene change before it.
constexpr int kFramesPerPage = 60;
// Clicks up to the second page in the zoomed lamp room.
constexpr int kClicksToTheLampRoom = 11;
// Rows above the click-wait icon, whose animation does not stop with the story.
constexpr int kRowsAboveTheIcon = 610;

bool SameRowsAbove(const Picture& a, const Picture& b, int rows) {
    const size_t bytes = static_cast<size_t>(a.width) * 4 * static_cast<size_t>(rows);
    return a.width == b.width && a.bgra.size() >= bytes && b.bgra.size() >= bytes &&
           std::memcmp(a.bgra.data(), b.bgra.data(), bytes) == 0;
}

TEST_F(SampleBacklog, TheWheelOpensThePagesReadAndReviewRewindsToTheZoomedLampRoomAndBack) {
    const auto frame = [this](const std::string& name) {
        return (root_ / "frames" / (name + ".png")).string();
    };
    std::string replay;
    for (int click = 1; click <= kClicksToTheLampRoom; ++click) {
        replay += std::to_string(kFramesPerPage * click) + " press left 640 320\n";
        replay += std::to_string(kFramesPerPage * click + 1) + " release left 640 320\n";
    }
    const int t = kFramesPerPage * (kClicksToTheLampRoom + 1);
    const auto at = [t](int frames, const std::string& action) {
        return std::to_string(t + frames) + " " + action + "\n";
    };
    const auto key = [&at](int frames, const std::string& name) {
        return at(frames, "keydown " + name) + at(frames + 1, "keyup " + name);
    };
    replay += at(0, "capture " + frame("before"));
    // Three rows back, the pointer over the voice button of the voiced page.
    replay += at(1, "wheel 1") + at(2, "wheel 1") + at(3, "wheel 1") + at(5, "move 1150 155");
    replay += at(10, "capture " + frame("backlog"));
    replay += at(12, "press right 640 360") + at(13, "release right 640 360");
    replay += key(20, "pageup") + at(90, "capture " + frame("review"));
    replay += key(100, "pageup") + at(170, "capture " + frame("older"));
    replay += key(180, "pagedown") + at(250, "capture " + frame("back"));
    replay += at(260, "press left 640 360") + at(261, "release left 640 360");
    replay += at(330, "capture " + frame("after")) + at(331, "quit");
    ASSERT_EQ(PlayReplay(ThroughTheTitle(replay)), 0);
    EXPECT_EQ(gOverlayMode, kNoOverlay);
    EXPECT_EQ(gScriptSlots[0].name, "S02");
    EXPECT_EQ(gBgName, "BG_LAMP");
    EXPECT_NE(gVarS[BgZoomMode], 0) << "the lamp room is zoomed again";

    Picture before, backlog, review, older, back, after;
    for (const auto& [name, picture] : {std::pair{"before", &before},
                                        {"backlog", &backlog},
                                        {"review", &review},
                                        {"older", &older},
                                        {"back", &back},
                                        {"after", &after}})
        ASSERT_TRUE(LoadPng(frame(name), *picture)) << name;
    ExpectMatchesGolden("screens_backlog_page", backlog.bgra.data(), backlog.width, backlog.height);
    ExpectMatchesGolden("screens_review_step", review.bgra.data(), review.width, review.height);
    EXPECT_FALSE(SameRowsAbove(before, review, kRowsAboveTheIcon)) << "review shows the older page";
    EXPECT_FALSE(SameRowsAbove(review, older, kRowsAboveTheIcon)) << "the stairs, unzoomed";
    EXPECT_EQ(back.bgra, review.bgra) << "one page newer the zoom starts again";
    EXPECT_TRUE(SameRowsAbove(before, after, kRowsAboveTheIcon)) << "leaving review puts the scene back";
}

} // namespace
