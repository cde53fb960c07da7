// The sample game's first chapter played by the replay driver in the headless kit: each page is
// revealed, shown whole, and ended by a click; the frame at each page end is compared with a
// golden picture.
#include <gtest/gtest.h>

#include "kit/Sjis.h"
#include "scene/Text.h"
#include <png.h>

#include <cstring>
#include <filesystem>

#include "core/Global.h"
#include "kit/KitWindow.h"
#include "support/Golden.h"
#include "support/SampleInProcess.h"
#include "support/SampleTitle.h"

namespace {

namespace fs = std::filesystem;

// The pages of "s00", "s01" (with its choice at the door, where the first is taken) and the
// oil scene it calls, up to the jump to the next scene.
constexpr int kFirstChapterPages = 9;
// Frames between two clicks: enough for the longest page to be revealed at the sample's speed,
// after the scene change before it.
constexpr int kFramesPerPage = 60;

bool LoadPng(const fs::path& path, std::vector<uint8_t>& bgra, int& width, int& height) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_BGRA;
    bgra.resize(PNG_IMAGE_SIZE(image));
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    return png_image_finish_read(&image, nullptr, bgra.data(), 0, nullptr) != 0;
}

class SampleStory : public SampleInProcess {
  protected:
    std::filesystem::path Frame(int page) const {
        return root_ / "frames" / ("page" + std::to_string(page) + ".png");
    }
};

TEST_F(SampleStory, TheFirstChapterIsReadPageByPage) {
    std::string replay;
    for (int page = 1; page <= kFirstChapterPages; ++page) {
        const int click = kFramesPerPage * page;
        replay += std::to_string(click - 1) + " capture " + Frame(page).string() + "\n";
        replay += std::to_string(click) + " press left 640 320\n";
        replay += std::to_string(click + 1) + " release left 640 320\n";
    }
    replay += std::to_string(kFramesPerPage * (kFirstChapterPages + 1)) + " quit\n";
    ASSERT_EQ(PlayReplay(ThroughTheTitle(replay)), 0);

    EXPECT_EQ(gScriptSlots[0].name, "S02") << "the chapter ends with the jump to the next scene";
    // The story plays (TITLEMODE 0), so every page read went to the backlog, the first one first.
    ASSERT_GE(gBacklogText.Count(), kFirstChapterPages - 1);
    EXPECT_NE(gBacklogText[0].find(Utf8ToSjis("古い灯台がある")), std::string::npos) << gBacklogText[0];
    for (int page = 1; page <= kFirstChapterPages; ++page) {
        SCOPED_TRACE(page);
        std::vector<uint8_t> pixels;
        int width = 0, height = 0;
        ASSERT_TRUE(LoadPng(Frame(page), pixels, width, height));
        ExpectMatchesGolden("text_page_story_" + std::to_string(page), pixels.data(), width, height);
    }
}

} // namespace
