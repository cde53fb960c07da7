// The reveal of a page frame by frame on the headless kit's virtual clock: the pace of the
// fade-in, the waits and commands that the reveal reaches, what a click does, and the
// drawing of the characters.
#include "kit/KitClock.h"
#include "kit/KitHeadless.h"
#include "scene/FrameChange.h"
#include "scene/TextPageFixture.h"
#include "support/Golden.h"

namespace {

// Frames until the entry's countdown is 0, at most `limit`.
int FramesUntilDone(int entry, int limit = 500) {
    int frames = 0;
    while (gCharQueue[entry].countdown != 0 && frames < limit) {
        DrawMessageText(255);
        ++frames;
    }
    return frames;
}

TEST_F(TextPageOnScreenTest, GlyphsFadeInOneAfterAnother) {
    gRevealSpeed = 100;
    EndMessagePage();
    Lay("漢字かな");
    ASSERT_EQ(gCharCount, 4);
    // Each glyph starts (255 - 100) / 3 + 2 = 53 after the one before, the first from 255 + 53,
    // and falls by 100 / 4 + 8 = 33 a frame.
    int shownAt[4] = {};
    int busyUntil = 0;
    for (int frame = 1; frame <= 40 && busyUntil == 0; ++frame) {
        Frame();
        for (int k = 0; k < 4; ++k)
            if (gCharQueue[k].countdown == 0 && shownAt[k] == 0) shownAt[k] = frame;
        if (gTextBusy == 0) busyUntil = GetMilliseconds();
    }
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(shownAt[k], (255 + 53 * (k + 1) + 32) / 33) << k;
    EXPECT_EQ(busyUntil, shownAt[3] * 16) << "the page is done in the frame its last glyph is shown";
}

TEST_F(TextPageOnScreenTest, TheGlyphEnteringItsFadeSetsThePace) {
    gRevealSpeed = 200;
    EndMessagePage();
    Lay("あ[S 20]い");
    EXPECT_EQ(gRevealStep, 200 / 4 + 8);
    FramesUntilDone(0);
    while (gCharQueue[1].countdown > 255)
        DrawMessageText(255);
    EXPECT_EQ(gRevealStep, 20 / 4 + 8);
}

TEST_F(TextPageOnScreenTest, InstantTextShowsInTheFirstFrame) {
    EndMessagePage(); // at speed 255 a page starts without delay
    Lay("漢字かな");
    Frame();
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(gCharQueue[k].countdown, 0);
    EXPECT_EQ(gTextBusy, 0);
}

TEST_F(TextPageOnScreenTest, ATimedWaitCountsFramesAfterTheTextBeforeIt) {
    const struct {
        bool ctrl;
        int frames;
    } cases[] = {{false, 32}, {true, 8}};
    for (const auto& c : cases) {
        HeadlessSetKey(29, c.ctrl);
        ProcessWindowMessages();
        EndMessagePage();
        Lay("あ[W 500]い");
        const int start = GetMilliseconds();
        int frames = 0;
        while (gCharQueue[1].countdown != 0 && frames < 100) {
            Frame();
            ++frames;
            EXPECT_EQ(gTextBusy, 1);
        }
        EXPECT_EQ(frames, c.frames) << c.ctrl;
        EXPECT_EQ(GetMilliseconds() - start, c.frames * 16);
        EXPECT_EQ(gCharQueue[2].countdown, 0) << "instant text after the wait is due";
        Frame();
        EXPECT_EQ(gTextBusy, 0);
    }
    HeadlessSetKey(29, false);
}

TEST_F(TextPageOnScreenTest, AClickEndsTheRunningWaitInTheNextFrame) {
    Lay("あ[W 5000]い[W 5000]う");
    for (int frame = 0; frame < 5; ++frame)
        Frame();
    EXPECT_GT(gCharQueue[1].countdown, 1000);
    FinishCurrentCommandWait();
    Frame();
    EXPECT_EQ(gCharQueue[1].countdown, 0);
    EXPECT_EQ(gCharQueue[3].countdown, 5000) << "the next wait starts once the text before it is drawn";
    Frame();
    EXPECT_EQ(gCharQueue[3].countdown, 5000 - 16);
}

TEST_F(TextPageOnScreenTest, CommandsWaitForTheGlyphBeforeThem) {
    gRevealSpeed = 100;
    EndMessagePage();
    Lay("あ[|]い");
    DrawMessageText(255);
    EXPECT_EQ(gCharQueue[0].countdown, 308 - 33);
    EXPECT_EQ(gCharQueue[1].countdown, 1) << "held while the glyph fades in";
    EXPECT_EQ(gCharQueue[2].countdown, 255 + 2 * 53) << "nothing after the command moves";
    FramesUntilDone(0);
    EXPECT_EQ(gCharQueue[1].countdown, 0) << "run in the frame the glyph is shown";
    EXPECT_EQ(gCharQueue[2].countdown, 255 + 2 * 53);
    DrawMessageText(255);
    EXPECT_LT(gCharQueue[2].countdown, 255 + 2 * 53);
}

// The text held by a click wait, and the page shown whole, ask for no frame of their own: the
// compositor draws them again only for the click or another change.
TEST_F(TextPageOnScreenTest, AClickWaitHoldsUntilClicked) {
    gRevealSpeed = 100;
    EndMessagePage();
    Lay("あ[=]い");
    const auto composedFrame = [] {
        FrameNeedsComposing();
        Frame();
        NoteFrameComposed();
    };
    for (int frame = 0; frame < 20; ++frame)
        composedFrame();
    EXPECT_EQ(gClickWaitState, 1);
    EXPECT_EQ(gTextBusy, 1);
    EXPECT_EQ(gCharQueue[2].countdown, 255 + 2 * 53);
    EXPECT_FALSE(FrameNeedsComposing()) << "held by the click wait";
    gClickWaitState = 2; // the input's click
    EXPECT_TRUE(FrameNeedsComposing());
    Frame();
    NoteFrameComposed();
    EXPECT_EQ(gClickWaitState, 0);
    EXPECT_EQ(gCharQueue[1].countdown, 0);
    EXPECT_TRUE(FrameNeedsComposing()) << "the next glyph fades in";
    EXPECT_EQ(FramesUntilDone(2), (255 + 2 * 53 + 32) / 33);
    EXPECT_EQ(gTextBusy, 0);
    composedFrame();
    EXPECT_FALSE(FrameNeedsComposing()) << "the page is shown whole";
}

TEST_F(TextPageOnScreenTest, APageBreakClearsWhatCameBefore) {
    gNamePlateState = 1;
    Lay("あ[P]い");
    Frame();
    Frame();
    EXPECT_EQ(gCharFirst, 2);
    EXPECT_EQ(gNamePlateState, 0);
    EXPECT_EQ(gCharQueue[2].y, 12);
}

TEST_F(TextPageOnScreenTest, VoiceAndSoundWaits) {
    // Nothing plays here: right after an inline voice started, "U" waits out its grace time,
    // otherwise it ends at once, as the waits for the voice or the sound alone do.
    const struct {
        const char* text;
        int grace;
        int frames;
        int graceAfter;
    } cases[] = {
        {"[U]あ", 1000, 63, 0}, {"[U]あ", 0, 1, 0}, {"[U CV]あ", 1000, 1, 1000}, {"[U SE]あ", 1000, 1, 1000}};
    for (const auto& c : cases) {
        EndMessagePage();
        gVoiceGraceMs = c.grace;
        Lay(c.text);
        EXPECT_EQ(FramesUntilDone(0), c.frames) << c.text << " " << c.grace;
        EXPECT_EQ(gVoiceGraceMs, c.graceAfter);
    }
}

TEST_F(TextPageOnScreenTest, InlineCommandsRunWhenReached) {
    gManpuWaitMode = 1;
    Lay("[NAME 太郎][SPR girl,2][SPR bad,40][MANP ase,1]あ");
    for (int frame = 0; frame < 5; ++frame)
        Frame();
    EXPECT_EQ(gSpeakerName, Utf8ToSjis("太郎"));
    EXPECT_EQ(gNamePlateState, 1);
    EXPECT_EQ(gSpriteNames[2], "GIRL");
    EXPECT_EQ(gCharQueue[3].command, kTagWaitManpu) << "a comic symbol waits for its animation";
    EXPECT_EQ(gCharQueue[3].countdown, 1);
    EXPECT_EQ(gTextBusy, 1);
    gManpuWaitMode = 0;
    Frame();
    Frame();
    EXPECT_EQ(gTextBusy, 0);
    gSpriteNames[2].clear();
}

TEST_F(TextPageOnScreenTest, RevealingAllDropsTheCommandsLeft) {
    gRevealSpeed = 50;
    EndMessagePage();
    Lay("あ[W 5000]い[=]");
    Frame();
    gTextBusy = 2; // the auto button's mark: not revealed by a click
    RevealAllIfBusy();
    EXPECT_GT(gCharQueue[0].countdown, 0);
    gTextBusy = 1;
    RevealAllIfBusy();
    for (int k = 0; k < gCharCount; ++k)
        EXPECT_EQ(gCharQueue[k].countdown, 0);
    Frame();
    EXPECT_EQ(gTextBusy, 0);
    EXPECT_EQ(gClickWaitState, 0) << "the dropped click wait never ran";
    // Nothing is revealed when the page is done.
    Lay("う");
    gTextBusy = 0;
    gCharQueue[gCharCount - 1].countdown = 300;
    RevealAllCharacters();
    EXPECT_EQ(gCharQueue[gCharCount - 1].countdown, 300);
}

TEST_F(TextPageOnScreenTest, AutoWait) {
    ComputeAutoWait(30);
    EXPECT_EQ(gAutoCountdown, 0) << "auto mode off";
    gAutoMode = 2;
    ComputeAutoWait(30);
    EXPECT_EQ(gAutoCountdown, (30 / 15 + 5) * 3);
    gAutoMode = 0x7FFFFFFF;
    ComputeAutoWait(0);
    EXPECT_EQ(gAutoCountdown, int(5u * 0x80000000u));
}

// The drawn page: the frames compared with golden pictures.
class TextPageDrawTest : public TextPageOnScreenTest {
  protected:
    explicit TextPageDrawTest(int width = 176, int height = 144) : TextPageOnScreenTest(width, height) {}

    void SetUp() override {
        TextPageOnScreenTest::SetUp();
        RenderCells("漢字文と色の字だ大きいあかなふりがな、。");
    }
    static void ExpectFrame(const std::string& golden) {
        int w = 0, h = 0;
        const std::vector<uint8_t>& frame = HeadlessLastFrame(&w, &h);
        ExpectMatchesGolden(golden, frame.data(), w, h);
    }
};

TEST_F(TextPageDrawTest, APageMidRevealAndShown) {
    gRevealSpeed = 120;
    EndMessagePage();
    gFace[10] = 8;
    gVarS[LinesPerPage] = 4;       // no squeeze
    gVarS[TextColours] = 0x80C0FF; // the ruby's colour
    gRubySize = 12;
    Lay("[~ふりがな]漢字とかな、");
    Lay("[C F80]色[C FFF]の字だ");
    Lay("[F 2]大[F 0]きい。");
    for (int frame = 0; frame < 12; ++frame)
        Frame();
    ExpectFrame("text_page_reveal");
    while (gTextBusy != 0)
        Frame();
    ExpectFrame("text_page_shown");
}

// Room around each character for the enlarging effects.
class TextEffectsDrawTest : public TextPageDrawTest {
  protected:
    TextEffectsDrawTest() : TextPageDrawTest(480, 240) {}
};

TEST_F(TextEffectsDrawTest, DisplayEffectsHalfway) {
    gVarS[CharsPerLine] = 4;
    gVarS[CharPitch] = 110;
    gVarS[LinePitch] = 100;
    Lay("[E 1]漢[E 2]漢[E 3]漢[E 4]漢");
    Lay("[E 5]漢[E 6]漢[E 7]漢[E 0]漢");
    gVarS[DefaultCharEffect] = 2;
    for (int k = 0; k < gCharCount; ++k)
        gCharQueue[k].countdown = 129;
    gRevealStep = 1;
    Frame();
    ExpectFrame("text_page_effects");
}

TEST_F(TextPageDrawTest, ASqueezedPageDrawsItsLinesCloser) {
    Lay("漢字");
    Lay("文字");
    Lay("色");
    Lay("大きい");
    ASSERT_EQ(gPageSqueezed, 1);
    gScreenOrigin = {4, 2};
    Frame();
    gScreenOrigin = {0, 0};
    ExpectFrame("text_page_squeezed");
}

} // namespace
