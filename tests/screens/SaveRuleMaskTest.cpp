// A load gives back the rule mask of the fade that was saved: the rule picture is half the
// game area's size, so the mask a fade uses is the picture stretched to the game area.
#include <gtest/gtest.h>

#include <vector>

#include "SaveFixture.h"
#include "core/AppServices.h"
#include "core/PictureLoadFixtures.h"
#include "scene/BackgroundFixture.h"

namespace {

// Every byte differs from its neighbours, so a mask that is not stretched the same way shows.
TestPicture HalfSizeRule(int width, int height) {
    TestPicture picture = BlankPicture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.Set(x, y, 0xFF000000u | static_cast<uint32_t>((x * 5 + y * 3) & 0xFF));
    return picture;
}

struct RuleMask {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> bytes;
};

RuleMask CurrentRuleMask() {
    RuleMask mask;
    if (GetSoftImageDimensions(gRuleMaskSoft, &mask.width, &mask.height) != 0) return mask;
    const size_t pixel = GetSoftImageFormat(gRuleMaskSoft) == SoftImageFormat::Mask8 ? 1 : 4;
    const uint8_t* pixels = ReadSoftImagePixels(gRuleMaskSoft);
    mask.bytes.assign(pixels, pixels + size_t(mask.width) * size_t(mask.height) * pixel);
    return mask;
}

class SavedRuleMask : public SceneTest {
  protected:
    void SetUp() override {
        SceneTest::SetUp();
        OpenPictures({PackedPictureEntry("LAND", LandscapePicture(kWidth, kHeight)),
                      PackedPictureEntry("RULE", HalfSizeRule(kWidth / 2, kHeight / 2))});
        LoadBackground("LAND", -1);
        RenderFrame();
        UseTestSaves(data_.Path() + "/save");
    }
    void TearDown() override {
        ResetScene();
        ResetScriptVariables();
        gSaveDir.clear();
        SceneTest::TearDown();
    }
};

TEST_F(SavedRuleMask, ALoadGivesTheMaskTheFadeMade) {
    for (bool fadeEnded : {false, true}) {
        SCOPED_TRACE(fadeEnded ? "saved after the fade" : "saved during the fade");
        StartRuleTransition(340, "RULE");
        const RuleMask faded = CurrentRuleMask();
        ASSERT_EQ(faded.width, kWidth);
        ASSERT_EQ(faded.height, kHeight);
        for (int frame = 0; fadeEnded && frame < 30; ++frame)
            RenderFrame();
        EXPECT_EQ(gTransition[0] == 0, fadeEnded);
        ASSERT_EQ(SaveGame(1), 0);

        LoadRuleMask("");
        ASSERT_EQ(LoadGame(1), 0);
        EXPECT_EQ(gRuleName, "RULE");
        const RuleMask loaded = CurrentRuleMask();
        EXPECT_EQ(loaded.width, faded.width);
        EXPECT_EQ(loaded.height, faded.height);
        EXPECT_TRUE(loaded.bytes == faded.bytes) << "the same mask bytes";
        EXPECT_NE(gRuleMaskGraph, -1);
    }
}

} // namespace
