/*
 * Tests the loader of the fixed-size game definition image, the per-user settings laid over it,
 * and the qvtool command that writes the image. Helpers build an all-zero image, overlay byte
 * patches at offsets, write it into a scratch folder and call LoadGameConfig, then inspect the
 * globals the load fills. Settings tests store values through WriteGameSetting and
 * WriteGameSettingText, reload, and check clamping, defaults and the one-line diagnostics captured
 * from stderr. Tool tests run qvtool through std::system and load what it wrote.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

#include "core/Init.h"
#include "core/ScratchFolder.h"
#include "core/ScriptVariables.h"
#include "kit/KitSettings.h"
#include "kit/Sjis.h"

namespace {

using Bytes = std::vector<uint8_t>;
// A run of bytes placed at a byte offset of the image; nothing checks the offset, so a patch must
// end within kGameConfigFileSize.
struct Patch {
    int offset;
    Bytes bytes;
};

// Starts from kGameConfigFileSize zero bytes, so every byte no patch touches reads as 0 and the
// loader's zero-means-default rules apply; where patches overlap, the later one wins.
Bytes ConfigImage(const std::vector<Patch>& patches) {
    Bytes image(kGameConfigFileSize, 0);
    for (const Patch& p : patches)
        std::copy(p.bytes.begin(), p.bytes.end(), image.begin() + p.offset);
    return image;
}

// Copies the characters without a terminating NUL; the zero bytes already in the image end the
// text.
Bytes Text(const std::string& text) {
    return Bytes(text.begin(), text.end());
}
// Low byte first, in two's complement for negatives: Le16(-5) gives {0xFB, 0xFF} and Le16(1000)
// gives {0xE8, 0x03}.
Bytes Le16(int v) {
    return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
}
// Eight bytes in the order x1, y1, x2, y2, each as Le16; this matches the 8-byte stride the cases
// use for hot spot records, as in 760 + 8 * 3.
Bytes Rect(int x1, int y1, int x2, int y2) {
    Bytes out;
    for (int v : {x1, y1, x2, y2})
        for (uint8_t b : Le16(v))
            out.push_back(b);
    return out;
}

// Writes the definition into the data folder the loader looks for and reads it.
int LoadFrom(const ScratchFolder& folder, const Bytes& image) {
    // The returned status is LoadGameConfig's own: 0 once a file was read, 1 when none could be.
    folder.Write("ソルヴェナA/_CONFIG.QVX", image);
    return LoadGameConfig();
}

// One expectation: the image built from patches is loaded, actual reads a global, and the result
// is compared with expected; what labels any failure.
struct FieldCase {
    const char* what;
    std::vector<Patch> patches;
    std::function<int()> actual;
    int expected;
};

TEST(GameConfig, StoresFieldsWithTheirRules) {
    // Several cases pack two values into one int to check both at once: 640 x 480 gives 640 *
    // 10000 + 480 = 6400480, and type 1 with y2 4 gives 1004. Resolution byte 1 gives 800 x 600,
    // which drives the percent cases: byte 704 = 1 takes 25 as a percentage of the width, 25% of
    // 800 = 200, while 704 = 2 keeps 25 as pixels; baseline 50 is 50% of the height 600 = 300.
    const FieldCase cases[] = {
        {"resolution byte 1 wins over 512/514 (width)",
         {{512, Le16(1000)}, {514, Le16(900)}, {520, {1}}},
         [] { return gScreenSize.width; },
         800},
        {"resolution byte 1 wins over 512/514 (height)",
         {{512, Le16(1000)}, {514, Le16(900)}, {520, {1}}},
         [] { return gScreenSize.height; },
         600},
        {"resolution byte 3", {{520, {3}}}, [] { return gScreenSize.width; }, 1280},
        {"resolution byte 7 keeps 512/514",
         {{512, Le16(1000)}, {514, Le16(900)}, {520, {7}}},
         [] { return gScreenSize.height; },
         900},
        {"zero file is 640 x 480",
         {},
         [] { return gScreenSize.width * 10000 + gScreenSize.height; },
         6400480},
        {"ruby size 0 reads as 10", {}, [] { return gRubySize; }, 10},
        {"ruby raise 0 reads as 7", {}, [] { return gRubyRaise; }, 7},
        {"ruby size kept", {{584, {12}}}, [] { return gRubySize; }, 12},
        {"prefix volume 0 reads as 256", {}, [] { return gVoicePrefixVolume[3]; }, 256},
        {"prefix volume kept", {{1587, {100}}}, [] { return gVoicePrefixVolume[3]; }, 100},
        {"standing position in percent",
         {{520, {1}}, {704, {1}}, {706 + 2 * 4, Le16(25)}},
         [] { return gStandingPositionDefaults[4]; },
         200},
        {"standing position in pixels",
         {{520, {1}}, {704, {2}}, {706 + 2 * 4, Le16(25)}},
         [] { return gStandingPositionDefaults[4]; },
         25},
        {"sprite baseline in percent of the height",
         {{520, {1}}, {554, {50}}},
         [] { return gGameConfig[kCfgSpriteBaseline]; },
         300},
        {"signed face offset", {{557, {0xFE}}}, [] { return gFace[kFaceBaseX]; }, -2},
        {"unsigned colour widened",
         {{1824 + 4, {0xFF, 0xFF, 0xFF, 0xFF}}},
         [] { return gGameConfig[184]; },
         -1},
        {"loop point of track 32", {{446, {0xFF, 0xFF}}}, [] { return gBgmLoopPoints[31]; }, 65535},
        {"window type 1 text offset y", {{560 + 22, Le16(-5)}}, [] { return gGameConfig[40]; }, -5},
        {"slot text y lands in cfg[167]", {{1746, Le16(7)}}, [] { return gGameConfig[kCfgSlotTitleY]; }, 7},
        {"slot text x lands in cfg[165]", {{1748, Le16(8)}}, [] { return gGameConfig[kCfgSlotDateX]; }, 8},
        {"cfg[172] copies cfg[171]", {{1759, {9}}}, [] { return gGameConfig[kCfgSlotTimeFontSize]; }, 9},
        {"cfg[257] 0 reads as 127", {}, [] { return gGameConfig[kCfgDefaultAutoSpeed]; }, 127},
        {"cfg[258] 0 reads as 100", {}, [] { return gGameConfig[kCfgDefaultTextSpeed]; }, 100},
        {"cfg[257] kept", {{1568 + 11, {5}}}, [] { return gGameConfig[kCfgDefaultAutoSpeed]; }, 5},
        {"byte 1575 has no meaning", {{1575, {9}}}, [] { return gGameConfig[253]; }, 0},
        {"mixer mode", {{613, {1}}}, [] { return gSystemLayout[101]; }, 1},
        {"font size without adjustment", {{518, {24}}}, [] { return gFontSize; }, 24},
        {"quick button 16 y", {{626 + 60, Le16(33)}}, [] { return gGameConfig[84]; }, 33},
        {"voice volume default of G[41]", {{2047, {77}}}, [] { return gGameConfig[245]; }, 77},
        {"hot spots 71 and 72 are always buttons",
         {},
         [] { return gConfigButtons[71].type + gConfigButtons[72].type; },
         2},
        {"hot spot with a zero corner is absent",
         {{760 + 8 * 3, Rect(1, 1, 0, 9)}},
         [] { return gConfigButtons[3].type; },
         0},
        {"hot spot with four positive corners",
         {{760 + 8 * 3, Rect(1, 2, 3, 4)}},
         [] { return gConfigButtons[3].type * 1000 + gConfigButtons[3].y2; },
         1004},
        {"voice hot spot needs its prefix",
         {{1028, Rect(1, 1, 5, 5)}},
         [] { return gConfigButtons[32].type; },
         0},
        {"voice hot spot with a prefix",
         {{1024, Text("a")}, {1028, Rect(1, 1, 5, 5)}},
         [] { return gConfigButtons[32].type; },
         1},
        {"option hot spot needs its variable",
         {{1218 + 34 + 8, Rect(1, 1, 5, 5)}},
         [] { return gConfigButtons[53].type; },
         0},
        {"option hot spot with a variable",
         {{1216 + 34, Le16(1200)}, {1218 + 34 + 8, Rect(1, 1, 5, 5)}},
         [] { return gConfigButtons[53].type; },
         1},
        {"hot spot 232 follows 231's x1",
         {{1888, Rect(3, 0, 0, 0)}},
         [] { return gConfigButtons[232].type; },
         1},
        {"hot spot 229 by its own x1",
         {{1784, Rect(-4, 0, 0, 0)}},
         [] { return gConfigButtons[229].type; },
         1},
        {"hot spot 275 needs a positive x1",
         {{1464, Rect(-1, 5, 5, 5)}},
         [] { return gConfigButtons[275].type; },
         0},
        {"byte 1464 is also the volume swap", {{1464, Rect(-1, 5, 5, 5)}}, [] { return gSeVolumeSwap; }, 255},
    };
    // Each case gets its own ScratchFolder and a full load, so no case's patches reach the next
    // case's image.
    for (const FieldCase& c : cases) {
        ScratchFolder folder;
        // A failed load ends the test at once, because the check after it would only read whatever
        // an earlier load left behind.
        ASSERT_EQ(LoadFrom(folder, ConfigImage(c.patches)), 0) << c.what;
        EXPECT_EQ(c.actual(), c.expected) << c.what;
    }
}

// Texts in the image are Shift-JIS bytes, hence Utf8ToSjis for the title; the vendor here sits at
// offset 0 because offset 128 is left empty.
TEST(GameConfig, TextsAndTheirFallbacks) {
    ScratchFolder folder;
    const std::string title = Utf8ToSjis("テストの題");
    ASSERT_EQ(LoadFrom(folder, ConfigImage({{0, Text("VendorAtZero")},
                                            {64, Text(title)},
                                            {192 + 16, Text("Hana")},
                                            {1024 + 12 * 2, Text("ab\x82\x61")}})),
              0);
    // With offset 128 empty the vendor comes from offset 0, and the one title at 64 serves as both
    // the registry section and the window title.
    EXPECT_EQ(gRegistryVendor, "VendorAtZero");
    EXPECT_EQ(gRegistrySection, title);
    EXPECT_EQ(gWindowTitle, title);
    // The name written at 208 fills both text 11 and text 1, and loading definition names alone
    // leaves gNamesChanged at 0.
    EXPECT_EQ(gGameConfigText[11], "Hana");
    EXPECT_EQ(gGameConfigText[1], "Hana");
    // The expected prefix shows the ASCII letters upper-cased and only the first byte of the
    // trailing two-byte pair kept.
    EXPECT_EQ(gVoicePrefixes[2], "AB\x82");
    EXPECT_EQ(gNamesChanged, 0);

    // A vendor at 128 wins over offset 0, and a section text at 160 wins over the title; the
    // 40-byte run tests how a field without a NUL is cut.
    ASSERT_EQ(LoadFrom(folder, ConfigImage({{0, Text("Unused")},
                                            {64, Text(title)},
                                            {128, Text("Maker")},
                                            {160, Text(std::string(40, 'S'))}})),
              0);
    EXPECT_EQ(gRegistryVendor, "Maker");
    // A field without its NUL stops one byte short of its width instead of running on.
    EXPECT_EQ(gRegistrySection, std::string(31, 'S'));
}

// The unused ranges are marked first; then every field in GameConfigFields must have a unique
// name, touch no unused byte, and together with the other fields own every remaining byte exactly
// once, byte 1464 excepted.
TEST(GameConfig, FieldTableCoversEveryMeaningfulByteOnce) {
    // 448..511 follow the 32 loop points and hold nothing either.
    const int unused[][2] = {
        {256, 383},   {448, 511},   {519, 519},   {521, 521},   {592, 595},   {608, 608},   {611, 611},
        {620, 621},   {688, 703},   {705, 705},   {752, 759},   {1501, 1503}, {1536, 1543}, {1550, 1551},
        {1562, 1563}, {1566, 1567}, {1575, 1575}, {1582, 1583}, {1684, 1695}, {1756, 1757}, {1764, 1775},
        {1821, 1823}, {1862, 1871}, {1877, 1887}, {1960, 2015}, {2048, 4095}};
    // owners holds -1 for a byte listed as unused, otherwise the count of fields that cover it.
    std::vector<int> owners(kGameConfigFileSize, 0);
    for (const auto& [first, last] : unused)
        for (int b = first; b <= last; ++b)
            owners[b] = -1;
    std::set<std::string> names;
    for (const GameConfigField& f : GameConfigFields()) {
        EXPECT_TRUE(names.insert(f.name).second) << f.name;
        // A field covers the half-open range [offset, offset + width).
        for (int b = f.offset; b < f.offset + f.width; ++b) {
            // Stops at the first clash, since counting that byte as well would only repeat the
            // failure further on.
            ASSERT_NE(owners[b], -1) << f.name << " covers unused byte " << b;
            ++owners[b];
        }
    }
    for (int b = 0; b < kGameConfigFileSize; ++b) {
        if (owners[b] == -1) continue;
        // The volume swap byte doubles as the low byte of hot spot 275's x1.
        EXPECT_EQ(owners[b], b == 1464 ? 2 : 1) << "byte " << b;
    }
}

// With no definition anywhere, LoadGameConfig returns 1 and reports the file name; every other
// case below loads and returns 0.
TEST(GameConfig, OnlyAMissingDefinitionFails) {
    ScratchFolder folder;
    EXPECT_EQ(LoadGameConfig(), 1);
    EXPECT_TRUE(folder.Reported("_CONFIG.QVX"));
    folder.messages.clear();

    // A short file reads as if the missing bytes were 0, a text cut short included.
    Bytes image = ConfigImage({{64, Text("Cut title")}, {518, {20}}, {520, {1}}, {1568 + 2, {1}}});
    // Cutting to 600 bytes keeps offsets 518 and 520, so font size 20 and width 800 survive, but
    // drops 1570; hot spots 71 and 72 stay buttons regardless.
    image.resize(600);
    ASSERT_EQ(LoadFrom(folder, image), 0);
    EXPECT_EQ(gGameConfig[16], 20);
    EXPECT_EQ(gScreenSize.width, 800);
    EXPECT_EQ(gVarG[KeepVoiceOnClick], 0) << "byte 1570 lies past the end";
    EXPECT_EQ(gConfigButtons[71].type, 1);
    // Cutting to 70 keeps bytes 64..69 of the title, "Cut ti", and drops byte 520, so the
    // resolution falls back to 640.
    image.resize(70);
    ASSERT_EQ(LoadFrom(folder, image), 0);
    EXPECT_EQ(gWindowTitle, "Cut ti");
    EXPECT_EQ(gScreenSize.width, 640);
    // An empty file still loads: every field reads as 0, font size included.
    ASSERT_EQ(LoadFrom(folder, {}), 0);
    EXPECT_EQ(gFontSize, 0);
    // A file longer than the definition also loads; all four odd sizes are reported, one line
    // each.
    EXPECT_EQ(LoadFrom(folder, Bytes(5000, 0)), 0);
    // Each is read, and each is said in one line: another file in the definition's place
    // makes a game that looks broken for no visible reason.
    ASSERT_EQ(folder.messages.size(), 4u);
    for (const char* size : {"600", "70", "0", "5000"})
        EXPECT_TRUE(folder.Reported(std::string("_CONFIG.QVX is ") + size + " bytes long")) << size;
    folder.messages.clear();
    // Of the right size, but with a byte set that no field owns: a picture archive, say.
    ASSERT_EQ(LoadFrom(folder, ConfigImage({{2100, {0x42}}})), 0);
    EXPECT_TRUE(folder.Reported("_CONFIG.QVX is not a game definition (byte 2100 is set)"));
    folder.messages.clear();
    // A right-sized image that sets only owned bytes loads with no message at all.
    ASSERT_EQ(LoadFrom(folder, ConfigImage({{64, Text("Whole")}})), 0);
    EXPECT_EQ(folder.messages.size(), 0u);

    // A folder in the place of the file cannot be read.
    std::filesystem::remove(folder.Path("ソルヴェナA/_CONFIG.QVX"));
    std::filesystem::create_directory(folder.Path("ソルヴェナA/_CONFIG.QVX"));
    // A directory in the file's place cannot be read, and the load fails as if the file were
    // missing.
    EXPECT_EQ(LoadGameConfig(), 1);
}

// Loading from the data folder records it for GetDataFolder and also makes it the process's
// working folder.
TEST(GameConfig, ChangesIntoTheDataFolder) {
    ScratchFolder folder;
    ASSERT_EQ(LoadFrom(folder, ConfigImage({})), 0);
    EXPECT_EQ(std::filesystem::path(GetDataFolder()).filename(), "ソルヴェナA");
    EXPECT_EQ(std::filesystem::current_path().filename(), "ソルヴェナA");
}

// The definition sits directly in the scratch folder with no data folder present, and the loader
// falls back to reading it from there.
TEST(GameConfig, WithoutTheDataFolderReadsTheWorkingFolder) {
    ScratchFolder folder;
    folder.Write("_CONFIG.QVX", ConfigImage({{518, {20}}}));
    EXPECT_EQ(LoadGameConfig(), 0);
    EXPECT_EQ(gGameConfig[kCfgFontSize], 20);
}

// A definition whose vendor "Maker" and title "Title" key the settings, stored as
// config/tolv/Maker.ini under section Title; it names two characters, sets font size 24, screen
// mode byte 2 and byte 1574, which supplies SoundWhenInactive.
const std::vector<Patch> kKeyedGame = {
    {128, Text("Maker")}, {160, Text("Title")}, {192, Text("Aki")}, {192 + 16, Text("Mio")},
    {518, {24}},          {1568, {2}},          {1568 + 6, {1}},
};

// On a first start nothing is stored, so every value comes from the definition; the font name and
// full-screen width stay empty and 0.
TEST(GameSettings, FirstStartTakesTheDefinitionsDefaults) {
    ScratchFolder folder;
    ASSERT_EQ(LoadFrom(folder, ConfigImage(kKeyedGame)), 0);
    EXPECT_EQ(gScreenModeSetting, kMaximisedWindowMode);
    EXPECT_EQ(gVarG[SoundWhenInactive], 1);
    EXPECT_EQ(gGameConfigText[0], "Aki");
    EXPECT_EQ(gGameConfigText[1], "Mio");
    EXPECT_EQ(gNamesChanged, 0);
    EXPECT_EQ(gFontName, "");
    EXPECT_EQ(gFullScreenSize.width, 0);
}

TEST(GameSettings, DefinitionDefaultsReachTheUserSettings) {
    struct DefaultCase {
        int offset;
        int setting;
    };
    // Each definition byte maps to one gVarG setting; giving each a different value, 10 + k, makes
    // any swap between two settings visible.
    const DefaultCase cases[] = {
        {1569, RightClickAction},  {1570, KeepVoiceOnClick},
        {1571, ColourReadText},    {1572, KeepSkipAfterChoice},
        {1573, WheelOpensBacklog}, {1574, SoundWhenInactive},
        {1544, WindowOpacity},     {1576, WindowTintRed},
        {1577, WindowTintGreen},   {1578, WindowTintBlue},
        {1579, AutoSpeed},         {1580, TextSpeed},
        {1581, SkipMode},
    };
    // Case k writes 10 + k: byte 1569 gets 10 and byte 1581, the thirteenth, gets 22.
    std::vector<Patch> patches = kKeyedGame;
    for (size_t k = 0; k < std::size(cases); ++k)
        patches.push_back({cases[k].offset, {static_cast<uint8_t>(10 + k)}});
    ScratchFolder folder;
    // Filling gVarG with -5 beforehand shows any setting the load left untouched rather than one
    // that matched by chance; MovieType must be reset to 0.
    std::fill(std::begin(gVarG), std::end(gVarG), -5);
    ASSERT_EQ(LoadFrom(folder, ConfigImage(patches)), 0);
    for (size_t k = 0; k < std::size(cases); ++k)
        EXPECT_EQ(gVarG[cases[k].setting], static_cast<int>(10 + k)) << "byte " << cases[k].offset;
    EXPECT_EQ(gVarG[MovieType], 0);

    // Speeds of 0 in the definition read as 127 and 100; the player's stored sound and movie
    // choices win over the definition.
    ASSERT_TRUE(WriteGameSetting("SOUND_GLOBAL", 0));
    ASSERT_TRUE(WriteGameSetting("MOVIE_TYPE", 2));
    // kKeyedGame leaves bytes 1579 and 1580 at 0, so the speeds take their fallbacks, while the
    // stored SOUND_GLOBAL and MOVIE_TYPE win over the definition.
    ASSERT_EQ(LoadFrom(folder, ConfigImage(kKeyedGame)), 0);
    EXPECT_EQ(gVarG[AutoSpeed], 127);
    EXPECT_EQ(gVarG[TextSpeed], 100);
    EXPECT_EQ(gVarG[SoundWhenInactive], 0);
    EXPECT_EQ(gVarG[MovieType], 2);
}

TEST(GameSettings, StoredValuesOverrideTheDefaults) {
    ScratchFolder folder;
    ASSERT_EQ(LoadFrom(folder, ConfigImage(kKeyedGame)), 0);
    ASSERT_TRUE(WriteGameSettingText("CFG_SCR", "x"));
    ASSERT_TRUE(WriteGameSetting("FONT_ADJ", -2));
    ASSERT_TRUE(WriteGameSetting("FS_X", 1920));
    ASSERT_TRUE(WriteGameSetting("MOVIE_TYPE", 3));
    ASSERT_TRUE(WriteGameSettingText("NAME2", "Rin"));
    ASSERT_TRUE(WriteGameSettingText("FONT_NAME", Utf8ToSjis("明朝")));

    // The reload applies the stored values: font size 24 with adjustment -2 gives 22, and the
    // stored NAME2 replaces text 1 but not text 11, which sets gNamesChanged.
    ASSERT_EQ(LoadGameConfig(), 0);
    EXPECT_EQ(gScreenModeSetting, kMaximisedWindowMode) << "a value that is no number reads as the default";
    EXPECT_EQ(gFontAdjust, -2);
    EXPECT_EQ(gFontSize, 22);
    EXPECT_EQ(gFullScreenSize.width, 1920);
    EXPECT_EQ(gVarG[MovieType], 3);
    EXPECT_EQ(gGameConfigText[1], "Rin");
    EXPECT_EQ(gGameConfigText[11], "Mio");
    EXPECT_EQ(gNamesChanged, 1);
    EXPECT_EQ(gFontName, Utf8ToSjis("明朝"));

    // The key is "Software\<vendor>" with the title as its section.
    SettingsKey key("Software\\Maker");
    // The integer written through WriteGameSetting reads back through SettingsKey under the vendor
    // key and title section.
    EXPECT_EQ(key.ReadInteger("Title", "FONT_ADJ", 0), -2);
    EXPECT_EQ(folder.messages.size(), 0u);
}

// A hand-edited settings file cannot push a setting past what its control offers: a huge
// font adjustment once made a glyph cache of hundreds of MB or drew no text at all. The line
// stays the player's: said at each start, once, until it is mended or the game changes the
// setting; its writers storing the value in use change nothing.
TEST(GameSettings, ValuesOutsideTheirRangeAreClampedSaidAndLeftAsWritten) {
    // Each case starts from a fresh folder, stores the raw text, then loads twice; each start must
    // clamp, say exactly one line, and leave the file byte for byte as written even after the
    // clamped value is written back.
    struct Case {
        const char* name;
        const char* stored;
        int (*value)(); // the setting in use, as its line stores it
        int kept;
    };
    // The unary plus turns each captureless lambda into a plain function pointer, the type of
    // Case::value.
    const auto fontAdjust = +[] { return gFontAdjust; };
    const auto fontYAdjust = +[] { return gFontYAdjust; };
    // Compared through ScreenModeNumber so the screen mode matches the number its line stores.
    const auto screenMode = +[] { return ScreenModeNumber(gScreenModeSetting); };
    const auto movieType = +[] { return gVarG[MovieType]; };
    const auto fontBold = +[] { return gFontBold; };
    const auto fullScreenWidth = +[] { return gFullScreenSize.width; };
    // Out-of-range numbers clamp to the nearest edge: 40 and 99999999999999 both give 16, -30
    // gives -16, CFG_SCR 7 gives 2. Text that is no whole number gives the default instead: 0
    // here, and 2 for CFG_SCR.
    const Case cases[] = {
        {"FONT_ADJ", "99999999999999", fontAdjust, 16},
        {"FONT_ADJ", "-99999999999999", fontAdjust, -16},
        {"FONT_ADJ", "40", fontAdjust, 16},
        {"FONT_Y_ADJ", "-30", fontYAdjust, -16},
        {"CFG_SCR", "7", screenMode, 2},
        {"MOVIE_TYPE", "-1", movieType, 0},
        {"FONT_BOLD", "2", fontBold, 1},
        {"FS_X", "-640", fullScreenWidth, 0},
        // Values that are no whole number read as the default, said the same way.
        {"CFG_SCR", "x", screenMode, 2},
        {"FONT_ADJ", "1e3", fontAdjust, 0},
        {"FONT_BOLD", " 1", fontBold, 0},
        {"MOVIE_TYPE", "", movieType, 0},
    };
    for (const Case& c : cases) {
        ScratchFolder folder;
        ASSERT_EQ(LoadFrom(folder, ConfigImage(kKeyedGame)), 0);
        ASSERT_TRUE(WriteGameSettingText(c.name, c.stored));
        // Snapshot taken right after the raw write, to prove that neither start nor the write-back
        // below changes the file.
        const Bytes written = folder.Read("config/tolv/Maker.ini");
        for (int start = 1; start <= 2; ++start) {
            testing::internal::CaptureStderr();
            ASSERT_EQ(LoadGameConfig(), 0);
            // The 1000 fallback would show if the setting were absent; the clamped value is
            // expected instead.
            EXPECT_EQ(ReadGameSetting(c.name, 1000), c.kept) << c.name << " = " << c.stored;
            // Writing the value already in use must leave the file alone, which the comparison
            // with written below checks.
            EXPECT_TRUE(WriteGameSetting(c.name, c.kept));
            const std::string said = testing::internal::GetCapturedStderr();
            EXPECT_EQ(c.value(), c.kept) << c.name << " = " << c.stored;
            // Exactly one newline per start: the line is said again at the next start, not only
            // once per file.
            EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << "start " << start << ": " << said;
            EXPECT_TRUE(said.starts_with("tolv: \"" + folder.Path("config/tolv/Maker.ini") +
                                         "\" line 2: " + c.name + "="))
                << said;
            EXPECT_EQ(folder.Read("config/tolv/Maker.ini"), written) << c.name << " = " << c.stored;
        }
        // A writer that sets another value replaces the line, and the next start reads it quietly.
        ASSERT_TRUE(WriteGameSetting(c.name, c.kept == 0 ? 1 : 0));
        testing::internal::CaptureStderr();
        ASSERT_EQ(LoadGameConfig(), 0);
        EXPECT_EQ(c.value(), c.kept == 0 ? 1 : 0) << c.name << " = " << c.stored;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    }
}

// The README invites players to edit the settings file: a name the engine does not read is said
// with its line, once a start, and the names it knows are read as ever. Other sections of the
// vendor's file belong to other titles, or to the engine, and are not said.
TEST(GameSettings, LinesTheEngineDoesNotReadAreSaidWithTheirLineNumbers) {
    ScratchFolder folder;
    std::filesystem::create_directories(folder.Path("config/tolv"));
    std::ofstream(folder.Path("config/tolv/Maker.ini")) << "[Title]\n"
                                                           "NAME2 = Zed\n"
                                                           "name1=Bob\n"
                                                           "NAME3=Ann\n"
                                                           "; a note of the player's\n"
                                                           "\n"
                                                           "COLOUR=7\n"
                                                           "not a setting\n"
                                                           "[TOLV]\n"
                                                           "QV_LOG_ERR=0\n"
                                                           "[Other title]\n"
                                                           "ZED=1\n"
                                                           "not ours to judge\n";
    testing::internal::CaptureStderr();
    ASSERT_EQ(LoadFrom(folder, ConfigImage(kKeyedGame)), 0);
    const std::string said = testing::internal::GetCapturedStderr();
    const std::string file = "tolv: \"" + folder.Path("config/tolv/Maker.ini") + "\" line ";
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 4) << said;
    EXPECT_NE(said.find(file + "2: \"NAME2 \" is ignored; the setting is written NAME2=value"),
              std::string::npos)
        << said;
    EXPECT_NE(said.find(file + "3: \"name1\" is ignored; the setting is written NAME1=value"),
              std::string::npos)
        << said;
    EXPECT_NE(said.find(file + "7: \"COLOUR\" is no setting of this game"), std::string::npos) << said;
    EXPECT_NE(said.find(file + "8: \"not a setting\" is no setting"), std::string::npos) << said;
    // The ignored NAME2 and name1 lines change nothing, so texts 0 and 1 keep the definition's
    // names, while NAME3 is read normally.
    EXPECT_EQ(gGameConfigText[0], "Aki");
    EXPECT_EQ(gGameConfigText[1], "Mio");
    EXPECT_EQ(gGameConfigText[2], "Ann");
    // Read once a start: the settings are not read again, nor said again, until the next.
    testing::internal::CaptureStderr();
    // Settings read after the start come from what that start read, so no new line appears on
    // stderr.
    EXPECT_EQ(ReadGameSettingText("NAME3", ""), "Ann");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// A line before the first section is read by no title, so a file written without its
// "[section]" line is said rather than ignored in silence; and text quoted from the file reaches
// the terminal with its control characters escaped, so that a file copied from elsewhere cannot
// clear the terminal or set its title.
TEST(GameSettings, LinesOutsideAnySectionAndControlCharactersAreSaidPlainly) {
    // Each file's whole stderr output must match exactly, one line per entry of said, prefixed
    // with the path and the word line.
    struct Case {
        const char* file;
        std::vector<std::string> said; // after "tolv: "PATH" line ", one a line
    };
    // A comment line before the first section is silent, while other lines there are said; control
    // bytes, including 0x7f, appear as \xNN escapes in both names and values.
    const Case cases[] = {
        {"NAME1=Bob\n[Title]\nNAME2=Zed\n", {"1: \"NAME1=Bob\" is outside any section; it is ignored"}},
        {"; a note\nnot a setting\n[Title]\n",
         {"2: \"not a setting\" is outside any section; it is ignored"}},
        {"[Title]\nAB\x1b[2J\x1b]0;pwned\x07"
         "C=1\n",
         {"2: \"AB\\x1b[2J\\x1b]0;pwned\\x07C\" is no setting of this game; it is ignored"}},
        {"[Title]\nFONT_ADJ=\x1b[31m\x7f\n", {"2: FONT_ADJ=\\x1b[31m\\x7f is not a whole number; 0 is used"}},
        {"\x1b]0;x\x07=1\n[Title]\n", {"1: \"\\x1b]0;x\\x07=1\" is outside any section; it is ignored"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ScratchFolder folder;
        folder.Write("config/tolv/Maker.ini", Text(c.file));
        testing::internal::CaptureStderr();
        ASSERT_EQ(LoadFrom(folder, ConfigImage(kKeyedGame)), 0);
        const std::string said = testing::internal::GetCapturedStderr();
        std::string expected;
        for (const std::string& line : c.said)
            expected += "tolv: \"" + folder.Path("config/tolv/Maker.ini") + "\" line " + line + "\n";
        EXPECT_EQ(said, expected);
    }
}

// Engine settings live under Software\Vantorel in section TOLV; the given fallback is returned
// until a value is written, both for integers and for text.
TEST(GameSettings, EngineKeyIsVantorelTolv) {
    ScratchFolder folder;
    EXPECT_EQ(ReadEngineSetting("QV_LOG_ERR", 0), 0);
    SettingsKey("Software\\Vantorel").WriteInteger("TOLV", "QV_LOG_ERR", 1);
    EXPECT_EQ(ReadEngineSetting("QV_LOG_ERR", 0), 1);
    EXPECT_EQ(ReadEngineSettingText("QV_LOG_SEQ", "none"), "none");
}

// The data tool and the reader share one field table; this runs the tool as the build does.
TEST(GameConfigTool, WritesWhatTheReaderReads) {
    ScratchFolder folder;
    // Tool input lines name a field and its value: UTF-8 text, signed and hex numbers, a
    // resolution preset and four button corners; the line starting with # is accepted.
    std::ofstream(folder.Path("config.txt")) << "# a small game\n"
                                                "gWindowTitle = 小さな物語\n"
                                                "gRegistryVendor = Maker\n"
                                                "cfg[17] = -3\n"
                                                "cfg[183] = 0xFF102030\n"
                                                "gScreenSize.preset = 3\n"
                                                "ConfigButton[5] = 10, 20, 30, 40\n"
                                                "gFace[13] = -7\n";
    std::filesystem::create_directories(folder.Path("ソルヴェナA"));
    // qvtool is taken from the build directory named by TOLV_BINARY_DIR; a status of 0 from
    // std::system means the tool exited with 0.
    std::string qvtool = std::string(TOLV_BINARY_DIR) + "/qvtool";
    ASSERT_EQ(std::system((qvtool + " config " + folder.Path("config.txt") + " " +
                           folder.Path("ソルヴェナA/_CONFIG.QVX"))
                              .c_str()),
              0);
    // The tool wrote straight into the data folder, so the plain load reads its output with no
    // LoadFrom.
    ASSERT_EQ(LoadGameConfig(), 0);
    // The UTF-8 title comes back as Shift-JIS, and preset 3 gives width 1280, as byte 520 = 3 does
    // in the field cases.
    EXPECT_EQ(gWindowTitle, Utf8ToSjis("小さな物語"));
    EXPECT_EQ(gRegistryVendor, "Maker");
    EXPECT_EQ(gGameConfig[kCfgCharPitch], -3);
    // Compared as unsigned because 0xFF102030 does not fit in an int and is held in gGameConfig as
    // its 32-bit pattern.
    EXPECT_EQ(static_cast<uint32_t>(gGameConfig[kCfgTextColours]), 0xFF102030u);
    EXPECT_EQ(gScreenSize.width, 1280);
    EXPECT_EQ(gConfigButtons[5].type, 1);
    EXPECT_EQ(gConfigButtons[5].y2, 40);
    EXPECT_EQ(gFace[kFaceBaseX], -7);
}

// The bad lines: a word where a number belongs, 256 in the one-byte font size, an unknown index,
// three corners instead of four, a 34-character vendor, no equals sign, and two fields that both
// set byte 1464.
TEST(GameConfigTool, RefusesBadLinesWithoutWriting) {
    const char* bad[] = {"cfg[16] = twelve",
                         "cfg[16] = 256",
                         "cfg[9999] = 1",
                         "ConfigButton[5] = 1, 2, 3",
                         "gRegistryVendor = 0123456789012345678901234567890123",
                         "no equals sign",
                         "gSeVolumeSwap = 1\nConfigButton[275] = 1, 1, 1, 1"};
    for (const char* text : bad) {
        ScratchFolder folder;
        std::ofstream(folder.Path("config.txt")) << text << "\n";
        std::string qvtool = std::string(TOLV_BINARY_DIR) + "/qvtool";
        // The tool's stderr is discarded so the refusals do not clutter the test output.
        int status = std::system(
            (qvtool + " config " + folder.Path("config.txt") + " " + folder.Path("out") + " 2>/dev/null")
                .c_str());
        // WIFEXITED and WEXITSTATUS decode the wait status from std::system, so a crash or signal
        // fails the case just like a different exit code.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << text;
        // A refused input must leave no partial output file behind.
        EXPECT_FALSE(std::filesystem::exists(folder.Path("out"))) << text;
    }
}

} // namespace
