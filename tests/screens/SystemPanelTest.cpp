// The confirmation panel of a game that has none of its pictures.
#include <gtest/gtest.h>

#include "core/InputState.h"
#include "kit/Sjis.h"
#include "scene/BackgroundFixture.h"
#include "screens/System.h"

namespace {

class PanelWithoutPictures : public SceneTest {
  protected:
    void SetUp() override {
        SceneTest::SetUp();
        gScreenSize = {640, 480};
        ASSERT_EQ(SetScreenResolution(640, 480, 32, 60), 0);
        OpenPictures({});
        gQuitRequested = 0;
    }
    void TearDown() override {
        if (gConfirmPanelType != kNoPanel) CloseConfirmPanel();
        gQuitRequested = 0;
        SceneTest::TearDown();
    }

    static void PressAt(int x, int y, int buttons) {
        gMousePos[0] = x;
        gMousePos[1] = y;
        HandleConfirmPanelPress(buttons);
    }
};

// The stand-ins are 480 x 200 (panel) and 120 x 40 (buttons), placed as the panel's pictures
// would be: the panel centred, the buttons at a quarter and three quarters of its width, 16
// pixels above its bottom.
constexpr int kYesX = 80 + 120;
constexpr int kNoX = 80 + 360;
constexpr int kButtonsY = 140 + 200 - 16 - 20;

TEST_F(PanelWithoutPictures, IsToldShownAndAnsweredWhereItsButtonsBelong) {
    OpenConfirmPanel("Quit?", kExitPanel);
    for (const char* name : {"sys_panel", "sys_panel_n1", "sys_panel_y1"})
        EXPECT_TRUE(Reported(Utf8ToSjis(std::string("GRA:") + name + " がない"))) << name;
    EXPECT_FALSE(Reported(Utf8ToSjis("GRA:sys_panel_o1 がない"))) << "a question has no one-button picture";
    for (int frame = 0; frame < 10; ++frame)
        DrawConfirmPanel();
    EXPECT_NE(Rgb(320, 200), (std::array<int, 3>{0, 0, 0})) << "the stand-in panel is drawn";
    EXPECT_NE(Rgb(kYesX, kButtonsY), Rgb(kYesX, kButtonsY - 40)) << "the yes button stands out";

    // The no button and the right button answer no; the yes button ends the game.
    PressAt(kNoX, kButtonsY, kMouseLeft);
    EXPECT_EQ(gConfirmPanelType, kNoPanel);
    OpenConfirmPanel("Quit?", kExitPanel);
    PressAt(kYesX, kButtonsY, kMouseRight);
    EXPECT_EQ(gConfirmPanelType, kNoPanel);
    EXPECT_EQ(gQuitRequested, 0);
    OpenConfirmPanel("Quit?", kExitPanel);
    PressAt(kYesX, kButtonsY, kMouseLeft);
    EXPECT_EQ(gQuitRequested, 1);
}

TEST_F(PanelWithoutPictures, ANoticeAnswersOnItsOneButton) {
    OpenConfirmPanel("Saved.", kOneButtonNoticePanel);
    EXPECT_TRUE(Reported(Utf8ToSjis("GRA:sys_panel_o1 がない")));
    // The one button lies halfway between the two places.
    PressAt((kYesX + kNoX) / 2, kButtonsY, kMouseLeft);
    EXPECT_EQ(gConfirmPanelType, kNoPanel);
}

} // namespace
