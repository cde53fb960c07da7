// A message page for the text tests: a small window layout (five full-width characters a
// line, three lines), an atlas of the message font whose cells are rendered on demand, and
// the text and script state put back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <regex>
#include <string>
#include <vector>

#include "app/Gamemain.h"
#include "core/Global.h"
#include "core/ScriptVariables.h"
#include "kit/KitDraw.h"
#include "kit/KitGlyph.h"
#include "kit/KitWindow.h"
#include "kit/Sjis.h"
#include "scene/Text.h"
#include "scene/TextAtlas.h"

class TextPageTest : public ::testing::Test {
  protected:
    static constexpr int kFontSize = 16;
    static constexpr int kCharsPerLine = 5;
    static constexpr int kLinesPerPage = 3;
    static constexpr int kCharPitch = 24;
    static constexpr int kLinePitch = 32;

    // The atlas is large: made once for all the tests of a suite, with empty cells.
    static void SetUpTestSuite() {
        savedFontSize_ = gFontSize;
        savedFontName_ = gFontName;
        gFontSize = kFontSize;
        gFontName = "IPAGothic";
        SetGlyphCellGeometry(kFontSize);
        gFontAtlas.assign(kFontAtlasHeaderSize + size_t{kGlyphAtlasCells} * size_t(gGlyphCell.bytesPerGlyph),
                          0);
        SetGlyphFont(gFontName, kFontSize, 0);
    }
    static void TearDownTestSuite() {
        CloseFontAtlas();
        BuildHiraganaCells(2);
        gFontSize = savedFontSize_;
        gFontName = savedFontName_;
        SetGlyphCellGeometry(gFontSize);
    }

    void SetUp() override {
        std::copy(std::begin(gVarS), std::end(gVarS), savedS_.begin());
        std::copy(std::begin(gGameConfig), std::end(gGameConfig), savedConfig_.begin());
        std::fill(std::begin(gVarS), std::end(gVarS), 0);
        std::fill(std::begin(gGameConfig), std::end(gGameConfig), 0);
        std::fill(std::begin(gFace), std::end(gFace), 0);
        gVarS[WindowX] = 10; // window x, y
        gVarS[WindowY] = 20;
        gVarS[TextOffsetX] = 6; // text offset x, y
        gVarS[TextOffsetY] = 4;
        gVarS[CharsPerLine] = kCharsPerLine;
        gVarS[LinesPerPage] = kLinesPerPage;
        gVarS[CharPitch] = kCharPitch;
        gVarS[LinePitch] = kLinePitch;
        gVarS[WindowVisible] = 1;
        gVarS[PlayState] = 1;
        ResetModes();
        ResetTextState();
        gGameMode = kAdventureMode;
        gRevealSpeed = 255;
        gTextColour = 0xFFFFFF;
        gVoiceGraceMs = 0;
        gRubySize = 20;
        gRubyRaise = 14;
        gPendingLine.clear();
        EndMessagePage();
        ClearBacklog();
        gNamePlateState = 0;
        gSpeakerName.clear();
    }
    void TearDown() override {
        gVarS[PlayState] = 0;
        EndMessagePage();
        ClearBacklog();
        gNamePlateState = 0;
        gSpeakerName.clear();
        std::copy(savedS_.begin(), savedS_.end(), gVarS);
        std::copy(savedConfig_.begin(), savedConfig_.end(), gGameConfig);
        gRevealSpeed = 180;
        gSizedTextMode = 0;
        gTextBusy = 0;
    }

    static void ClearBacklog() {
        gBacklogText.Clear();
        gBacklogScene.Clear();
        gBacklogChars.Clear();
        gBacklogVoices.Clear();
    }

    // Hands one text record (UTF-8 here) to the layout, as the interpreter does.
    static void Lay(const std::string& utf8) {
        gPendingLine = Utf8ToSjis(utf8);
        LayoutMessageLine();
    }

    static int Code(const std::string& utf8) {
        const std::string sjis = Utf8ToSjis(utf8);
        return sjis.size() == 2 ? static_cast<uint8_t>(sjis[0]) << 8 | static_cast<uint8_t>(sjis[1])
                                : static_cast<uint8_t>(sjis[0]);
    }

    // Renders the atlas cells of the characters, and the hiragana set when it has some.
    static void RenderCells(const std::string& utf8) {
        SetGlyphFont(gFontName, kFontSize, 0);
        const std::string sjis = Utf8ToSjis(utf8);
        for (size_t i = 0; i < sjis.size();) {
            const int length = SjisCharLength(sjis, i);
            RenderGlyph(length == 2 ? static_cast<uint8_t>(sjis[i]) << 8 | static_cast<uint8_t>(sjis[i + 1])
                                    : static_cast<uint8_t>(sjis[i]),
                        0);
            i += size_t(length);
        }
        BuildHiraganaCells(2);
    }

    // The glyph entries of the queue, in order.
    static std::vector<const CharEntry*> Glyphs() {
        std::vector<const CharEntry*> glyphs;
        for (int i = 0; i < gCharCount; ++i)
            if (gCharQueue[i].kind != kCharCommand) glyphs.push_back(&gCharQueue[i]);
        return glyphs;
    }
    static std::vector<const CharEntry*> Commands() {
        std::vector<const CharEntry*> commands;
        for (int i = 0; i < gCharCount; ++i)
            if (gCharQueue[i].kind == kCharCommand) commands.push_back(&gCharQueue[i]);
        return commands;
    }

    // The page as rows of text: the visible characters of `utf8` (tags and "\n" left out) put
    // where the glyph entries stand, each half-width unit before a character's column that
    // nothing fills shown as ".".
    static std::vector<std::string> Rows(const std::string& utf8) {
        return PlacedRows(std::regex_replace(utf8, std::regex(R"(\[[^\]]*\]|\\[nN])"), ""));
    }
    // The same for the characters that the glyph entries stand for, in order.
    static std::vector<std::string> PlacedRows(const std::string& visible) {
        std::vector<std::string> chars;
        for (size_t i = 0; i < visible.size();) {
            size_t length = 1;
            const auto lead = static_cast<uint8_t>(visible[i]);
            if (lead >= 0xF0)
                length = 4;
            else if (lead >= 0xE0)
                length = 3;
            else if (lead >= 0xC0)
                length = 2;
            chars.push_back(visible.substr(i, length));
            i += length;
        }
        const std::vector<const CharEntry*> glyphs = Glyphs();
        EXPECT_EQ(glyphs.size(), chars.size()) << visible;
        std::vector<std::string> rows;
        std::vector<int> units;
        for (size_t k = 0; k < std::min(glyphs.size(), chars.size()); ++k) {
            const int line = (glyphs[k]->y - 12) / kLinePitch;
            const int column = (glyphs[k]->x - gFace[10]) * 2 / kCharPitch;
            if (line < 0) continue;
            if (rows.size() <= size_t(line)) {
                rows.resize(size_t(line) + 1);
                units.resize(size_t(line) + 1, 0);
            }
            while (units[size_t(line)] < column) {
                rows[size_t(line)] += '.';
                ++units[size_t(line)];
            }
            rows[size_t(line)] += chars[k];
            units[size_t(line)] += chars[k].size() == 1 ? 1 : 2;
        }
        return rows;
    }

  private:
    std::array<int32_t, 1000> savedS_{};
    std::array<int, kGameConfigSize> savedConfig_{};
    static inline int savedFontSize_ = 0;
    static inline std::string savedFontName_;
};

// The same page on the screen of a running headless kit, with the frames of the reveal.
class TextPageOnScreenTest : public TextPageTest {
  protected:
    explicit TextPageOnScreenTest(int width = 176, int height = 144)
        : screenWidth_(width), screenHeight_(height) {}

    void SetUp() override {
        TextPageTest::SetUp();
        SelectKitBackend(KitBackendKind::Headless);
        ASSERT_EQ(SetScreenResolution(screenWidth_, screenHeight_, 32, 60), 0);
        ASSERT_EQ(InitializeKit(), 0);
        BuildHiraganaCells(2);
    }
    void TearDown() override {
        TextPageTest::TearDown();
        ShutdownKit();
    }

    // One composed frame of the text over black, presented (the virtual clock moves 16 ms).
    static void Frame() {
        ClearDrawTarget();
        DrawMessageText(255);
        PresentFrame();
    }

  private:
    int screenWidth_;
    int screenHeight_;
};
