// Small UI text in the 16 × 16 debug font, and the logs written at exit.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/DebugLogs.h"
#include "core/ScratchFolder.h"
#include "kit/KitHeadless.h"
#include "kit/KitSoftImage.h"
#include "kit/KitUserFolders.h"
#include "kit/KitWindow.h"
#include "kit/Sjis.h"
#include "scene/Debug.h"
#include "scene/GraphSoftImageFixture.h"
#include "support/OddFiles.h"
#include "support/TestHome.h"

namespace {

namespace fs = std::filesystem;

// Fixture for drawing the debug font into soft images; the kit state is shared by every test in
// the suite.
class DebugText : public ::testing::Test {
  protected:
    // The headless backend is chosen before the kit starts, and the font is built only if the
    // start returned 0, because a failed ASSERT returns from this function.
    static void SetUpTestSuite() {
        SelectKitBackend(KitBackendKind::Headless);
        ASSERT_EQ(InitializeKit(), 0);
        BuildDebugFont();
    }
    static void TearDownTestSuite() { ShutdownKit(); }

    // The left-most and right-most columns that the text touched, -1 when none.
    static std::pair<int, int> InkedColumns(int image, int width, int height) {
        // Columns are scanned from left to right and any pixel with non-zero alpha counts as ink,
        // so first keeps the earliest column and last ends on the right-most one.
        int first = -1, last = -1;
        for (int x = 0; x < width; ++x)
            for (int y = 0; y < height; ++y)
                if (PixelAt(image, x, y)[3] != 0) {
                    if (first == -1) first = x;
                    last = x;
                }
        return {first, last};
    }
};

TEST_F(DebugText, TheWidthCutsTheTextAndFullWidthCharactersTakeTwoPlaces) {
    const int image = CreateSoftImageARGB8(400, 16);
    // A width of 100 draws 10 bytes: five full-width characters of 16 pixels.
    DrawDebugText(Utf8ToSjis("ＡＢＣＤＥＦＧＨ"), 0, 0, 0xFFFFFFFF, image, 100);
    const auto [first, last] = InkedColumns(image, 400, 16);
    EXPECT_GE(first, 0);
    // Five 16-pixel characters cover columns 0 to 79, so ink at 80 or beyond would mean a sixth
    // character was drawn, and ink at 64 or beyond shows the fifth one began.
    EXPECT_LT(last, 80);
    EXPECT_GE(last, 64) << "the fifth character is drawn";
    DeleteSoftImageHandle(image);
}

TEST_F(DebugText, CharactersAreClippedOnEverySide) {
    // These draws carry no expectations: each offset puts the glyph partly or wholly outside the
    // image, and the case passes as long as each draw completes.
    for (const auto& [x, y] : {std::pair{-8, -8}, std::pair{-20, 0}, std::pair{10, 10}, std::pair{0, -20}}) {
        SCOPED_TRACE(testing::Message() << x << ", " << y);
        const int image = CreateSoftImageARGB8(16, 16);
        DrawDebugChar('W', 0xFFFFFFFF, x, y, image);
        DrawProportionalText("W", x, y, 16, 0xFFFFFFFF, image);
        DeleteSoftImageHandle(image);
    }
    // The lower right of the half-width cell lands in the corner, in the colour's bits only.
    const int image = CreateSoftImageARGB8(16, 16);
    // Shifted 4 left and 8 up, a 16 × 16 cell keeps only x < 12 and y < 8 inside the image, which
    // are the bounds checked below.
    DrawDebugChar('W', 0xFF00FF00, -4, -8, image);
    int inked = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const Pixel p = PixelAt(image, x, y);
            if (p[3] == 0) continue;
            ++inked;
            EXPECT_TRUE(x < 12 && y < 8) << x << ", " << y;
            // The colour has only its green bits set, so the other two channels stay 0 and green
            // matches alpha.
            EXPECT_EQ(p[0], 0);
            EXPECT_EQ(p[2], 0);
            EXPECT_EQ(p[1], p[3]);
        }
    // This makes sure clipping did not drop the whole glyph.
    EXPECT_GT(inked, 0);
    DeleteSoftImageHandle(image);
}

class DebugLogs : public ::testing::Test {
  protected:
    void SetUp() override {
        SetUserFoldersForGame("Vendor", "Game");
        // The logs are reset before and after each test so that lines do not carry over between
        // tests.
        ResetDebugLogs();
    }
    void TearDown() override { ResetDebugLogs(); }

    // The scratch folder is declared before the home that uses its path, so it is constructed
    // first.
    ScratchFolder scratch_{ScratchFolder::kFolderOnly};
    TestHome home_{scratch_.Path()};
};

TEST_F(DebugLogs, TheSequenceLogIsWrittenAsCrLfLinesWhenItsSwitchIsOn) {
    StartDebugLogs(0, 1);
    PrintDebugLine(kSequencePane, "A" + Utf8ToSjis("→") + "B");
    PrintDebugLine(kSequencePane, "C");
    // Pane 0 is not the sequence pane, so this line must not reach the file.
    PrintDebugLine(0, "NOT LOGGED");
    ASSERT_EQ(SaveDebugLogs(), 0);
    const fs::path log = fs::path(GetUserFolders().logs) / "_LOG_SEQ.TXT";
    // The file is read in binary mode so that the CR LF pairs come back unchanged.
    std::ifstream in(log, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, "A" + Utf8ToSjis("→") + "B\r\nC\r\n");
    EXPECT_FALSE(fs::exists(fs::path(GetUserFolders().logs) / "_LOG_ERR.TXT"));
}

TEST_F(DebugLogs, AFailedWriteIsReportedAndNothingElseStops) {
    StartDebugLogs(1, 1);
    // A file where the logs folder should be.
    fs::create_directories(fs::path(GetUserFolders().logs).parent_path());
    // A plain file at the logs path stops the folder from being made, so saving the error log
    // fails.
    std::ofstream(GetUserFolders().logs) << "in the way";
    testing::internal::CaptureStderr();
    EXPECT_EQ(SaveDebugLogs(), 1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("_LOG_ERR.TXT"), std::string::npos);
}

TEST_F(DebugLogs, PanesKeepTheirNewestLinesButTheErrorPaneKeepsAll) {
    for (int i = 0; i < 102; ++i) {
        PrintDebugLine(0, "line");
        PrintDebugLine(kErrorPane, "line");
    }
    // Each pane got 102 lines; pane 0 is left with its newest 82, while the error pane drops none.
    EXPECT_EQ(DebugPaneLineCount(0), 82);
    EXPECT_EQ(DebugPaneLineCount(kErrorPane), 102);
}

} // namespace

TEST_F(DebugLogs, OddLinksAreWrittenThroughOrRefusedInOneLine) {
    Deadline deadline;
    fs::create_directories(GetUserFolders().logs);
    for (const OddLink& odd : kOddLinks) {
        ResetDebugLogs();
        StartDebugLogs(1, 0);
        PrintDebugLine(kErrorPane, "E");
        OddLinkCase link(odd, GetUserFolders().logs + "/_LOG_ERR.TXT");
        // Skipped cases return before stderr is captured, so no capture is left open.
        if (link.Skipped()) continue;
        testing::internal::CaptureStderr();
        // Saving through a link is expected to succeed only when the case is marked as made.
        EXPECT_EQ(SaveDebugLogs(), odd.made ? 0 : 1) << odd.what;
        link.Check(testing::internal::GetCapturedStderr());
    }
}
