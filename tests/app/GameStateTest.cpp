// The reset of a new game, the default standing positions and the reveal speed.
#include <gtest/gtest.h>

#include <cstring>

#include "app/GameState.h"
#include "core/Global.h"
#include "core/ScriptVariables.h"
#include "scene/Text.h"
#include "screens/System.h"

namespace {

class GameStateTest : public ::testing::Test {
  protected:
    // Each test starts from zeroed configuration, no text-speed table, built-in standing
    // positions, no option-group variables and a 1280-wide screen, so no case inherits another's
    // settings.
    void SetUp() override {
        savedScreen_ = gScreenSize;
        std::memset(gGameConfig, 0, sizeof gGameConfig);
        // Button 81 is the text-speed control that UpdateRevealSpeed reads; a default ConfigButton
        // makes it neither slider nor option table.
        gConfigButtons[81] = ConfigButton{};
        gTextSpeedOptionCount = 0;
        gStandingPositionMode = 0;
        std::memset(gOptionGroupVars, 0, sizeof gOptionGroupVars);
        std::memset(gVarG, 0, sizeof gVarG);
        gScreenSize = {1280, 720};
    }
    void TearDown() override {
        gScreenSize = savedScreen_;
        std::memset(gGameConfig, 0, sizeof gGameConfig);
        gConfigButtons[81] = ConfigButton{};
        gTextSpeedOptionCount = 0;
    }
    ScreenSize savedScreen_{};
};

// The values set here are ones the reset must clear, plus ones it must keep because they outlive a
// play-through.
TEST_F(GameStateTest, ResetClearsThePlayThroughAndKeepsWhatOutlivesIt) {
    gVarV[9999] = 5;
    gVarB[0] = 1;
    gVarB[19999] = 2;
    gVarB[20000] = 3; // B20000: a system byte
    gFlagF[1249] = 0x80;
    gFlagE[0] = 1;
    gVarD[999] = 6;
    gVarR[0] = 7;
    gVarS[999] = 8;
    gVarS[RefreshRate] = 144;
    gVarL[9][99] = 9;
    gVarG[5] = 10;
    gReadFlags[100] = 1;
    gSeenFlags[5] = 1;
    gNamesChanged = 1;
    gGameConfigText[9] = "chapter";

    ResetGameState();

    EXPECT_EQ(gVarV[9999], 0);
    EXPECT_EQ(gVarB[0], 0);
    EXPECT_EQ(gVarB[19999], 0);
    EXPECT_EQ(gFlagF[1249], 0);
    EXPECT_EQ(gVarD[999], 0);
    EXPECT_EQ(gVarR[0], 0);
    EXPECT_EQ(gVarS[999], 0);
    EXPECT_EQ(gVarL[9][99], 0);
    EXPECT_EQ(gGameConfigText[9], "");
    // The reset copies gNamesChanged into S[NamesChanged] instead of clearing it, so 1 comes back.
    EXPECT_EQ(gVarS[NamesChanged], 1);
    // These outlive a play-through; the display's rate is no state of the game at all.
    EXPECT_EQ(gVarB[20000], 3);
    EXPECT_EQ(gFlagE[0], 1);
    EXPECT_EQ(gVarG[5], 10);
    EXPECT_EQ(gReadFlags[100], 1);
    EXPECT_EQ(gSeenFlags[5], 1);
    EXPECT_EQ(gVarS[RefreshRate], 144);

    // Clears the kept values by hand, because SetUp does not clear B, E or the read and seen flags
    // and they would leak into later tests.
    gNamesChanged = 0;
    gVarB[20000] = 0;
    gFlagE[0] = 0;
    gReadFlags[100] = 0;
    gSeenFlags[5] = 0;
}

TEST_F(GameStateTest, TextColoursAreMadeOpaqueOrAllTakeTheBuiltInSet) {
    // Only the alpha byte is forced to FF: 0x00FF0000 becomes 0xFFFF0000, and an unset colour of 0
    // becomes opaque black 0xFF000000.
    gGameConfig[kCfgTextColours] = 0x00FF0000;
    gGameConfig[184] = 0x00123456;
    ResetGameState();
    EXPECT_EQ(static_cast<uint32_t>(gVarS[TextColours]), 0xFFFF0000u);
    EXPECT_EQ(static_cast<uint32_t>(gVarS[ReadTextColour]), 0xFF123456u);
    EXPECT_EQ(static_cast<uint32_t>(gVarS[SaveSlotColour]), 0xFF000000u);

    // Without a first colour the others given do not count.
    gGameConfig[kCfgTextColours] = 0;
    // gGameConfig[184] still holds 0x00123456 here, yet all eight colours take the built-in set
    // because the first one is 0.
    ResetGameState();
    const uint32_t builtIn[8] = {0xFFFFFFFF, 0xFFC0C0C0, 0xFFFFFFFF, 0xFFFFFF00,
                                 0xFFFFFFFF, 0xFFFFFF00, 0xFFFFFFFF, 0xFFFFFF00};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(static_cast<uint32_t>(gVarS[TextColours + i]), builtIn[i]) << i;
}

TEST_F(GameStateTest, WindowLayoutComesFromWindowTypeZero) {
    // Config entries are listed in the order they land in S184 to S195, so entry 23 goes to S184,
    // 24 to S185 and so on up to 46 at S195.
    const int config[] = {23, 24, 27, 28, 25, 26, 19, 20, 17, 18, 45, 46};
    for (int i = 0; i < 12; ++i)
        gGameConfig[config[i]] = 100 + i;
    ResetGameState();
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(gVarS[184 + i], 100 + i) << "S[" << 184 + i << "]";
}

// Option group i mirrors G[86 + i] into its variable number, and that number picks the variable
// bank: 12 is V12 and kVarBaseD + 3 is D3.
TEST_F(GameStateTest, OptionGroupsMirrorIntoTheirVariablesUnlessTheyHaveNone) {
    gOptionGroupVars[0] = 0; // no variable: V0 must stay the game's own
    gOptionGroupVars[1] = 12;
    gOptionGroupVars[2] = kVarBaseD + 3;
    gVarG[86] = 4;
    gVarG[87] = 5;
    gVarG[88] = 6;
    ResetGameState();
    EXPECT_EQ(gVarV[0], 0);
    EXPECT_EQ(gVarV[12], 5);
    EXPECT_EQ(gVarD[3], 6);
}

struct StandingCase {
    int width;
    int characters;
    std::vector<int> x;
};

TEST_F(GameStateTest, BuiltInStandingPositionsByScreenWidth) {
    // first[n] is the S slot of the first of n characters' x positions: 1 at S70, 2 at S71, 3 at
    // S73, 4 at S76, 5 at S80.
    const int first[] = {0, 70, 71, 73, 76, 80};
    const StandingCase cases[] = {
        {1024, 1, {512}},
        {1024, 2, {312, 712}},
        {1024, 3, {192, 512, 832}},
        {1024, 4, {62, 362, 662, 962}},
        {1024, 5, {12, 262, 512, 762, 1012}},
        {800, 2, {250, 550}},
        {800, 3, {150, 400, 650}},
        {800, 4, {150, 300, 500, 650}},
        {800, 5, {100, 250, 400, 550, 700}},
    };
    for (const StandingCase& c : cases) {
        gScreenSize.width = c.width;
        // Both slots are set away from their defaults so that the reset is seen to put the y
        // offset back to 0 and the alpha back to 255.
        gVarS[SpriteLayoutY + 3] = 9;
        gVarS[SpriteAlpha + 4] = 0;
        ResetStandingPositions();
        for (int i = 0; i < c.characters; ++i)
            EXPECT_EQ(gVarS[first[c.characters] + i], c.x[static_cast<size_t>(i)])
                << c.width << " wide, " << c.characters << " characters, slot " << i;
        EXPECT_EQ(gVarS[SpriteLayoutY + 3], 0);
        EXPECT_EQ(gVarS[SpriteAlpha + 4], 255);
    }
}

// With mode 1 the fifteen defined positions are copied in order into S[SpriteLayoutX] onward
// instead of being worked out from the width.
TEST_F(GameStateTest, DefinedStandingPositionsReplaceTheBuiltInOnes) {
    gStandingPositionMode = 1;
    for (int i = 0; i < 15; ++i)
        gStandingPositionDefaults[i] = 1000 + i;
    ResetStandingPositions();
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(gVarS[SpriteLayoutX + i], 1000 + i);
    gStandingPositionMode = 0;
}

// With no speed control the reveal speed is 180, and G61 = 1 turns it to 255 for instant text.
TEST_F(GameStateTest, RevealSpeedFollowsTheSliderTheOptionsOrInstantText) {
    UpdateRevealSpeed();
    EXPECT_EQ(gRevealSpeed, 180);
    gVarG[61] = 1;
    UpdateRevealSpeed();
    EXPECT_EQ(gRevealSpeed, 255);

    // A type-2 button makes G58 the speed itself, and this wins even though G61 is still 1.
    gConfigButtons[81].type = 2;
    gVarG[58] = 77;
    UpdateRevealSpeed();
    EXPECT_EQ(gRevealSpeed, 77);

    // With an option table G58 becomes an index into it, so 1 picks 40.
    gTextSpeedOptionCount = 3;
    gTextSpeedValues[0] = 10;
    gTextSpeedValues[1] = 40;
    gTextSpeedValues[2] = 255;
    gVarG[58] = 1;
    UpdateRevealSpeed();
    EXPECT_EQ(gRevealSpeed, 40);
    // An index a stored setting left out of range is brought back into the table.
    gVarG[58] = 4;
    UpdateRevealSpeed();
    EXPECT_EQ(gRevealSpeed, 255);
    EXPECT_EQ(gVarG[58], 2);
    gVarG[58] = -3;
    UpdateRevealSpeed();
    EXPECT_EQ(gRevealSpeed, 10);
    EXPECT_EQ(gVarG[58], 0);
}

} // namespace
