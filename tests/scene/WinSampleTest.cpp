// The sample game's message window in the headless kit: a quick button zooms under the pointer,
// the hide button fades the window out, and a click brings it back.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/Global.h"
#include "support/Golden.h"
#include "support/PngPicture.h"
#include "support/SampleInProcess.h"
#include "support/SampleTitle.h"

namespace {

using SampleWindow = SampleInProcess;

TEST_F(SampleWindow, TheHideButtonFadesTheWindowOutAndAClickBringsItBack) {
    const auto frame = [this](const char* name) { return (root_ / "frames" / name).string(); };
    // The hide button sits at window (40, 500) plus (936, 160), 48 × 32.
    const std::string replay = "60 move 1000 676\n"
                               "70 capture " +
                               frame("hover.png") +
                               "\n"
                               "71 press left 1000 676\n"
                               "72 release left 1000 676\n"
                               "110 capture " +
                               frame("hidden.png") +
                               "\n"
                               "111 press left 640 360\n"
                               "112 release left 640 360\n"
                               "140 capture " +
                               frame("shown.png") +
                               "\n"
                               "141 quit\n";
    ASSERT_EQ(PlayReplay(ThroughTheTitle(replay)), 0);
    EXPECT_EQ(gOverlayMode, kNoOverlay);
    EXPECT_EQ(gScriptSlots[0].name, "S00") << "hiding and showing the window turned no page";

    Picture hover, hidden, shown;
    ASSERT_TRUE(LoadPng(frame("hover.png"), hover));
    ASSERT_TRUE(LoadPng(frame("hidden.png"), hidden));
    ASSERT_TRUE(LoadPng(frame("shown.png"), shown));
    ExpectMatchesGolden("window_sample_hover", hover.bgra.data(), hover.width, hover.height);
    // Inside the window, below the text.
    EXPECT_NE(std::memcmp(hover.At(300, 630), hidden.At(300, 630), 4), 0);
    EXPECT_EQ(std::memcmp(hover.At(300, 630), shown.At(300, 630), 4), 0);
}

} // namespace
