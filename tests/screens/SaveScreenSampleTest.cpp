// The sample game's save and load screen played in the headless kit: two pages are saved from
// the screen through the quick buttons, and loading the first one brings its page back.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/Main.h"
#include "core/Global.h"
#include "kit/KitHeadless.h"
#include "kit/KitWindow.h"
#include "scene/Text.h"
#include "screens/Save.h"
#include "screens/SaveScreenState.h"
#include "support/Golden.h"
#include "support/SampleInProcess.h"
#include "support/SampleTitle.h"

namespace {

constexpr int kFramesPerPage = 60;
// Window pixels: the quick buttons of the save and load screens on the message window, and
// the screen's first two slots.
constexpr int kSaveButton[2] = {832, 676};
constexpr int kLoadButton[2] = {888, 676};
constexpr int kFirstSlot[2] = {340, 150};
constexpr int kSecondSlot[2] = {940, 150};

struct Step {
    int pump;
    std::function<void()> run;
};
std::vector<Step> gSteps;

// The title's first choice and Enter on the name field start the story; the steps count their
// pumps from the story's start.
void RunSteps(int pump) {
    if (pump == 30) {
        HeadlessMoveMouse(640, 290);
        HeadlessSetMouseButton(0, true);
    }
    if (pump == 31) HeadlessSetMouseButton(0, false);
    if (pump == kStoryStartFrame || pump == kStoryStartFrame + 1)
        HeadlessSetKey(28, pump == kStoryStartFrame);
    for (const Step& step : gSteps)
        if (step.pump == pump - kStoryStartFrame) step.run();
}

// button 0 left, 1 right.
void Press(int pump, const int* at, int button = 0) {
    gSteps.push_back({pump, [=] {
                          HeadlessMoveMouse(at[0], at[1]);
                          HeadlessSetMouseButton(button, true);
                      }});
    gSteps.push_back({pump + 1, [=] { HeadlessSetMouseButton(button, false); }});
}

// The page as it stands: the script, where it goes on, and the lines shown.
struct PageState {
    std::string script;
    int pos = 0;
    std::vector<std::string> lines;
    std::vector<uint8_t> textArea; // the window's text rows of the frame
};

PageState TakePage() {
    PageState page{gScriptSlots[0].name, gScriptSlots[0].pos, {}, {}};
    for (int i = 0; i < gPageLines.Count(); ++i)
        page.lines.push_back(gPageLines[i]);
    int width = 0;
    int height = 0;
    const std::vector<uint8_t>& frame = HeadlessLastFrame(&width, &height);
    // Rows 540 to 620 hold the text; the click icon lies below them.
    page.textArea.assign(frame.begin() + 540 * width * 4, frame.begin() + 620 * width * 4);
    return page;
}

// The date line's date and time, fixed so that the picture does not depend on the clock.
void FixSaveDate(int slot) {
    std::fstream file(gSaveDir + "/save0" + std::to_string(slot) + ".sav",
                      std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(2);
    const std::string date = "2026/04/0" + std::to_string(slot) + " 10:2" + std::to_string(slot) + ":00";
    file.write(date.data(), static_cast<std::streamsize>(date.size()));
}

class SampleSaveScreen : public SampleInProcess {
  protected:
    void TearDown() override {
        HeadlessSetPumpHook(nullptr);
        gSteps.clear();
        SampleInProcess::TearDown();
    }
};

TEST_F(SampleSaveScreen, APageSavedFromTheScreenComesBackWhenItIsLoaded) {
    int pump = 0;
    const auto turnPages = [&](int count) {
        for (int i = 0; i < count; ++i) {
            pump += kFramesPerPage;
            static constexpr int kMiddle[2] = {640, 360};
            Press(pump, kMiddle);
        }
        pump += kFramesPerPage;
    };
    PageState saved;
    PageState other;
    PageState loaded;
    int overlayAfterSave = -1;
    int overlayAfterEscape = -1;
    int latestAfterSecondSave = -1;
    std::vector<uint8_t> screen;
    int screenWidth = 0;
    int screenHeight = 0;

    turnPages(3);
    gSteps.push_back({pump, [&] { saved = TakePage(); }});
    Press(pump + 2, kSaveButton);
    Press(pump + 40, kFirstSlot);
    gSteps.push_back({pump + 60, [&] { overlayAfterSave = gOverlayMode; }});
    Press(pump + 62, kFirstSlot, 1); // a right click closes the screen
    pump += 100;
    turnPages(2);
    gSteps.push_back({pump, [&] { other = TakePage(); }});
    Press(pump + 2, kSaveButton);
    Press(pump + 40, kSecondSlot);
    // Escape stands for a right click.
    gSteps.push_back({pump + 62, [] { HeadlessSetKey(1, true); }});
    gSteps.push_back({pump + 63, [] { HeadlessSetKey(1, false); }});
    gSteps.push_back({pump + 90, [&] {
                          overlayAfterEscape = gOverlayMode;
                          latestAfterSecondSave = gLatestSave;
                          FixSaveDate(1);
                          FixSaveDate(2);
                      }});
    pump += 100;
    Press(pump, kLoadButton);
    gSteps.push_back({pump + 40, [] { HeadlessMoveMouse(kSecondSlot[0], kSecondSlot[1]); }});
    gSteps.push_back({pump + 60, [&] {
                          const std::vector<uint8_t>& frame = HeadlessLastFrame(&screenWidth, &screenHeight);
                          screen = frame;
                      }});
    Press(pump + 62, kFirstSlot);
    // The confirmation panel's yes to the load question.
    gSteps.push_back({pump + 66, [] {
                          gConfirmPanelType = kLoadPanel;
                          ConfirmSaveScreenAction();
                          gConfirmPanelType = kNoPanel;
                      }});
    gSteps.push_back({pump + 120, [&] { loaded = TakePage(); }});
    gSteps.push_back({pump + 121, [] { HeadlessCloseWindow(); }});
    HeadlessSetPumpHook(RunSteps);
    ASSERT_EQ(RunProcess(), 0);

    EXPECT_EQ(overlayAfterSave, kSaveLoadOverlay) << "saving into an empty slot keeps the screen open";
    EXPECT_EQ(overlayAfterEscape, kNoOverlay);
    EXPECT_EQ(latestAfterSecondSave, 2);
    EXPECT_TRUE(std::filesystem::exists(gSaveDir + "/save01.sav"));
    ASSERT_FALSE(saved.lines.empty());
    ASSERT_NE(saved.lines, other.lines) << "the second save holds another page";
    EXPECT_EQ(loaded.script, saved.script);
    EXPECT_EQ(loaded.pos, saved.pos);
    EXPECT_EQ(loaded.lines, saved.lines);
    EXPECT_TRUE(loaded.textArea == saved.textArea) << "the loaded page looks as it did when it was saved";
    ASSERT_FALSE(screen.empty());
    ExpectMatchesGolden("screens_save_load_two_slots", screen.data(), screenWidth, screenHeight);
}

// A question that waits for its answer costs no frames of its own; the pointer on a button
// still lights it, and the yes answer goes through.
TEST_F(SampleSaveScreen, AWaitingQuestionComposesOnlyWhenThePointerLightsAButton) {
    static constexpr int kMiddle[2] = {640, 360};
    static constexpr int kYes[2] = {520, 424};
    const int open = 2 * kFramesPerPage;
    Press(kFramesPerPage, kMiddle);
    Press(open, kSaveButton);
    Press(open + 40, kFirstSlot);
    Press(open + 60, kFirstSlot); // the slot is taken now: the overwrite question
    int questionType = -1;
    int shownWhileWaiting = -1;
    int shownForTheHover = -1;
    int panelAfterYes = -1;
    gSteps.push_back({open + 100, [&] {
                          questionType = gConfirmPanelType;
                          shownWhileWaiting = HeadlessShownFrameCount();
                      }});
    gSteps.push_back({open + 160, [&] {
                          shownWhileWaiting = HeadlessShownFrameCount() - shownWhileWaiting;
                          HeadlessMoveMouse(kYes[0], kYes[1]);
                          shownForTheHover = HeadlessShownFrameCount();
                      }});
    gSteps.push_back({open + 170, [&] { shownForTheHover = HeadlessShownFrameCount() - shownForTheHover; }});
    Press(open + 180, kYes);
    gSteps.push_back({open + 260, [&] {
                          panelAfterYes = gConfirmPanelType;
                          HeadlessCloseWindow();
                      }});
    HeadlessSetPumpHook(RunSteps);
    ASSERT_EQ(RunProcess(), 0);

    EXPECT_EQ(questionType, kOverwriteSavePanel);
    EXPECT_EQ(shownWhileWaiting, 0);
    EXPECT_GT(shownForTheHover, 0);
    EXPECT_EQ(panelAfterYes, kNoPanel);
}

} // namespace
