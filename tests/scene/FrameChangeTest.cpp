// The sample game in the headless kit: a page that waits for its click is neither composed nor
// presented anew but for its click icon's next cell, while a resize, a click and the reveal of
// the next page are; the pace of the frames stays the same either way.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <utility>
#include <vector>

#include "app/Gamemain.h"
#include "core/AppServices.h"
#include "kit/KitBackBuffer.h"
#include "kit/KitClock.h"
#include "kit/KitHeadless.h"
#include "scene/FrameChange.h"
#include "scene/Makescr.h"
#include "support/SampleInProcess.h"
#include "support/SampleTitle.h"

namespace {

// By this frame the story's first page, after the title, is shown whole and waits for its click.
constexpr int kIdleFrom = kStoryStartFrame + 60;
constexpr int kResizeAt = kStoryStartFrame + 80;
constexpr int kClickAt = kStoryStartFrame + 100;
constexpr int kQuitAt = kStoryStartFrame + 140;
constexpr int kClickIconCellsOffset = 589;
// The sample's click icon shows each cell for this many frames.
constexpr int kClickIconDelay = 8;

// What each main-loop iteration did, by iteration.
struct FrameRecord {
    bool composed = false;
    int shownBefore = 0;
    int presentsBefore = 0;
    int clock = 0;
};
std::vector<FrameRecord> gRecords;

void RecordFrame() {
    const int iteration = HeadlessPumpCount();
    if (iteration >= static_cast<int>(gRecords.size())) gRecords.resize(static_cast<size_t>(iteration) + 1);
    FrameRecord& record = gRecords[static_cast<size_t>(iteration)];
    record.composed = !PeekBackBuffer().shown;
    record.shownBefore = HeadlessShownFrameCount();
    record.presentsBefore = HeadlessPresentCount();
    record.clock = GetMilliseconds(0);
    // The player drags the window smaller; the kit sees it at this iteration's pump.
    if (iteration == kResizeAt) HeadlessResizeWindow(960, 540);
}

// The icon's frames drawn alone, and how many of them a whole compose of the same frame left
// different, with the first pixel that differed.
struct IconAloneCheck {
    int frames = 0;
    int differing = 0;
    size_t firstDifference = 0;
};
IconAloneCheck gIconAlone;

// A frame drawn for the icon alone is composed once more, whole: the icon's cell has just
// changed, so the step this costs it shows the same cell.
void ComposeIconFramesAgainWhole() {
    RecordFrame();
    const BackBuffer& buffer = GetBackBuffer();
    if (buffer.shown || buffer.changedWhole) return;
    const std::vector<uint8_t> alone = buffer.pixels;
    MarkFrameChanged();
    RenderFrame();
    const std::vector<uint8_t>& whole = GetBackBuffer().pixels;
    ++gIconAlone.frames;
    if (alone == whole) return;
    if (gIconAlone.differing++ == 0) {
        const auto at = std::mismatch(alone.begin(), alone.end(), whole.begin()).first;
        gIconAlone.firstDifference = static_cast<size_t>(at - alone.begin()) / 4;
    }
}

class IdleFrames : public SampleInProcess {
  protected:
    void TearDown() override {
        SetFrameWorkHook(nullptr);
        SampleInProcess::TearDown();
    }

    // Frames first..last-1 that were composed, and the presents among them that showed anything.
    static int Composed(int first, int last) {
        int count = 0;
        for (int i = first; i < last; ++i)
            count += gRecords[static_cast<size_t>(i)].composed ? 1 : 0;
        return count;
    }
    static int Shown(int first, int last) {
        return gRecords[static_cast<size_t>(last)].shownBefore -
               gRecords[static_cast<size_t>(first)].shownBefore;
    }

    // Plays the first page, resized at kResizeAt and clicked at kClickAt, recording each frame.
    void PlayFirstPage(bool clickIcon, void (*hook)() = RecordFrame) {
        // The sample's click icon animates on a waiting page; without it (its cell count,
        // definition byte 589, at 0) nothing on the page moves.
        if (!clickIcon) {
            std::fstream config(root_ / "work" / "ソルヴェナA" / "_CONFIG.QVX",
                                std::ios::in | std::ios::out | std::ios::binary);
            config.seekp(kClickIconCellsOffset);
            config.put('\0');
            ASSERT_TRUE(config.good());
        }
        gRecords.clear();
        SetFrameWorkHook(hook);
        const std::string replay = TitleStartReplay() + std::to_string(kClickAt) + " press left 640 360\n" +
                                   std::to_string(kClickAt + 1) + " release left 640 360\n" +
                                   std::to_string(kQuitAt) + " quit\n";
        ASSERT_EQ(PlayReplay(replay), 0);
        ASSERT_GE(gRecords.size(), static_cast<size_t>(kQuitAt));
    }
};

TEST_F(IdleFrames, AnIdlePageCostsNothingButAResizeAClickAndTheRevealDo) {
    PlayFirstPage(false);

    EXPECT_GT(Composed(0, kIdleFrom), 0) << "the first page is revealed";
    EXPECT_EQ(Composed(kIdleFrom, kResizeAt), 0);
    EXPECT_EQ(Shown(kIdleFrom, kResizeAt), 0);

    // The kit shows the picture again at the new size; the engine composes once for the new scale.
    EXPECT_GE(Shown(kResizeAt, kResizeAt + 1), 1);
    EXPECT_EQ(Composed(kResizeAt, kResizeAt + 4), 1);
    EXPECT_EQ(Composed(kResizeAt + 4, kClickAt), 0);
    EXPECT_EQ(Shown(kResizeAt + 4, kClickAt), 0);

    // The press reaches the engine in the iteration after its pump: it ends the page, and the
    // next one is revealed frame by frame.
    EXPECT_FALSE(gRecords[kClickAt].composed);
    EXPECT_TRUE(gRecords[kClickAt + 1].composed);
    EXPECT_EQ(Composed(kClickAt + 2, kClickAt + 8), 6);
    EXPECT_EQ(Shown(kClickAt + 2, kClickAt + 8), 6);

    // Idle or not, every iteration is one paced frame of 16 ms.
    for (int i = kIdleFrom; i < kQuitAt - 1; ++i) {
        SCOPED_TRACE(i);
        const FrameRecord& now = gRecords[static_cast<size_t>(i)];
        const FrameRecord& next = gRecords[static_cast<size_t>(i) + 1];
        EXPECT_EQ(next.presentsBefore - now.presentsBefore, 1);
        EXPECT_EQ(next.clock - now.clock, 16);
    }
}

// With its click icon the waiting page is composed and shown only for the icon's next cell:
// one frame at a time, the icon's delay apart, and never a second one after it.
TEST_F(IdleFrames, AWaitingPageIsComposedOnlyForItsClickIconsNextCell) {
    PlayFirstPage(true);
    for (const auto& [first, last] : {std::pair{kIdleFrom, kResizeAt}, std::pair{kResizeAt + 4, kClickAt}}) {
        SCOPED_TRACE("frames " + std::to_string(first) + " to " + std::to_string(last));
        int previous = first - kClickIconDelay;
        for (int i = first; i < last; ++i) {
            if (!gRecords[static_cast<size_t>(i)].composed) continue;
            EXPECT_GE(i - previous, kClickIconDelay) << "frame " << i;
            previous = i;
        }
        EXPECT_GE(Composed(first, last), (last - first) / kClickIconDelay - 1) << "the icon moves";
        EXPECT_EQ(Shown(first, last), Composed(first, last));
    }
}

// Drawn alone over the pixels kept from the last whole compose, each of the icon's cells leaves
// the frame exactly as composing it whole does, message window, text and quick buttons around it.
TEST_F(IdleFrames, TheClickIconDrawnAloneLeavesTheFrameAWholeComposeWould) {
    gIconAlone = {};
    PlayFirstPage(true, ComposeIconFramesAgainWhole);
    EXPECT_GE(gIconAlone.frames, (kClickAt - kIdleFrom) / kClickIconDelay - 2) << "the icon is drawn alone";
    EXPECT_EQ(gIconAlone.differing, 0)
        << "first at pixel " << gIconAlone.firstDifference << " (x + y x 1280)";
}

// The name field waits for the player as a page does: composed only for what is typed into it.
TEST_F(IdleFrames, TheNameFieldIsComposedOnlyForWhatIsTyped) {
    constexpr int kPanelOpenFrom = 40;
    constexpr int kTypedAt = 70;
    constexpr int kBackspaceAt = 90;
    constexpr int kQuit = 120;
    gRecords.clear();
    SetFrameWorkHook(RecordFrame);
    const std::string replay = TitleFirstChoiceReplay() + std::to_string(kTypedAt) + " text ハル\n" +
                               std::to_string(kBackspaceAt) + " keydown backspace\n" +
                               std::to_string(kBackspaceAt + 1) + " keyup backspace\n" +
                               std::to_string(kQuit) + " quit\n";
    ASSERT_EQ(PlayReplay(replay), 0);
    ASSERT_GE(gRecords.size(), static_cast<size_t>(kQuit));

    EXPECT_EQ(Composed(kPanelOpenFrom, kTypedAt), 0);
    // Like a press, what is typed reaches the engine in the iteration after its pump.
    EXPECT_EQ(Composed(kTypedAt, kTypedAt + 4), 1) << "the typed name is shown";
    EXPECT_EQ(Composed(kTypedAt + 4, kBackspaceAt), 0);
    EXPECT_EQ(Composed(kBackspaceAt, kBackspaceAt + 4), 1) << "its last character is taken back";
    EXPECT_EQ(Composed(kBackspaceAt + 4, kQuit - 1), 0);
}

} // namespace
