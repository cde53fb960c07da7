// The replay file format and the variable dump.
#include <gtest/gtest.h>

#include <cstring>

#include "app/Replay.h"
#include "core/Global.h"
#include "core/ScriptVariables.h"
#include "kit/Sjis.h"

namespace {

// The text is written out of frame order so the sort is tested: frame 12's release comes first in
// the text but lands sixth, after the frame 10 and 11 lines. The comment line and the blank line
// yield no action, so twelve lines give ten actions, and the line ending in "\r\n" parses like the
// rest.
TEST(Replay, ReadsEveryVerbInFrameOrder) {
    const std::string text = "# a comment, then a blank line\n"
                             "\n"
                             "12 release right 5 6\r\n"
                             "10 press left 100 -20\n"
                             "10 move 3 4\n"
                             "11 wheel -2\n"
                             "11 keydown enter\n"
                             "11 keyup 157\n"
                             "13 drop /tmp/シナリオ/ab01.s\n"
                             "14 capture shot.png\n"
                             "14 variables /tmp/v.txt\n"
                             "15 quit\n";
    std::vector<ReplayAction> actions;
    std::string problem;
    // Relative paths are joined to the base folder, so "shot.png" becomes "/base/shot.png", while
    // the absolute "/tmp/v.txt" is kept as written.
    ASSERT_TRUE(ParseReplay(text, "/base", &actions, &problem)) << problem;
    ASSERT_EQ(actions.size(), 10u);
    // Sorted by frame; lines of one frame keep their order.
    EXPECT_EQ(actions[0].verb, ReplayVerb::kPress);
    // The button becomes the value: left reads as 0 here and right as 1 below. Coordinates may be
    // negative.
    EXPECT_EQ(actions[0].value, 0);
    EXPECT_EQ(actions[0].x, 100);
    EXPECT_EQ(actions[0].y, -20);
    EXPECT_EQ(actions[1].verb, ReplayVerb::kMove);
    EXPECT_EQ(actions[2].verb, ReplayVerb::kWheel);
    EXPECT_EQ(actions[2].value, -2);
    EXPECT_EQ(actions[3].verb, ReplayVerb::kKeyDown);
    // A key may be given by name ("enter" reads as 28) or by number (157 is taken as written).
    EXPECT_EQ(actions[3].value, 28);
    EXPECT_EQ(actions[4].verb, ReplayVerb::kKeyUp);
    EXPECT_EQ(actions[4].value, 157);
    EXPECT_EQ(actions[5].verb, ReplayVerb::kRelease);
    EXPECT_EQ(actions[5].frame, 12);
    EXPECT_EQ(actions[5].value, 1);
    EXPECT_EQ(actions[6].verb, ReplayVerb::kDrop);
    // The drop's path is stored in the Shift JIS form that Utf8ToSjis gives, not in the UTF-8 of
    // the file.
    EXPECT_EQ(actions[6].text, Utf8ToSjis("/tmp/シナリオ/ab01.s"));
    EXPECT_EQ(actions[7].text, "/base/shot.png");
    EXPECT_EQ(actions[8].text, "/tmp/v.txt");
    EXPECT_EQ(actions[9].verb, ReplayVerb::kQuit);
}

TEST(Replay, NamesTheLineItDoesNotUnderstand) {
    const char* bad[] = {
        "x press left 1 2", "-1 quit", "5 press thumb 1 2", "5 press left 1", "5 keydown 256",
        "5 keydown banana", "5 drop",  "5 quit now",        "5 jump",         "5 wheel 1.5",
    };
    for (const char* line : bad) {
        std::vector<ReplayAction> actions;
        std::string problem;
        EXPECT_FALSE(ParseReplay(std::string("1 quit\n") + line + "\n", "/", &actions, &problem)) << line;
        EXPECT_NE(problem.find("line 2"), std::string::npos) << problem;
        EXPECT_NE(problem.find(line), std::string::npos) << problem;
    }
}

TEST(Replay, TheDumpListsWhatIsSet) {
    // All five arrays are cleared first, so that only the entries set below are non-zero and so
    // appear in the dump.
    std::memset(gVarV, 0, sizeof gVarV);
    std::memset(gVarS, 0, sizeof gVarS);
    std::memset(gVarG, 0, sizeof gVarG);
    std::memset(gFlagF, 0, sizeof gFlagF);
    std::memset(gFlagE, 0, sizeof gFlagE);
    gVarV[3] = -7;
    gVarV[9999] = 1;
    gVarS[RefreshRate] = 60;
    gVarG[99] = 2;
    gFlagF[1] = 0x81;   // F8 and F15
    gFlagE[124] = 0x80; // E999
    // The dump lists V, then S, G, F and E, each by rising index, one "name=value" line apiece,
    // and a set flag prints as 1. gVarS[RefreshRate] shows as S16.
    EXPECT_EQ(FormatVariableDump(), "V3=-7\nV9999=1\nS16=60\nG99=2\nF8=1\nF15=1\nE999=1\n");
    // The touched entries are zeroed again, so later tests in the same process find the globals
    // clear.
    gVarV[3] = gVarV[9999] = 0;
    gVarS[RefreshRate] = 0;
    gVarG[99] = 0;
    gFlagF[1] = gFlagE[124] = 0;
}

} // namespace
