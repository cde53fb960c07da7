// Building the atlas and its cache file "_FONTSET.QVX".
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/Init.h"
#include "kit/KitFiles.h"
#include "kit/KitSoftImage.h"
#include "kit/KitUserFolders.h"
#include "kit/Sjis.h"
#include "scene/TextAtlasFixture.h"
#include "support/OddFiles.h"

namespace {

const std::string kCache = "_FONTSET.QVX";

// The cache lives in the player's cache folder for the game, not in the data folder.
std::filesystem::path CacheFolder() {
    return GetUserFolders().glyphCache;
}
std::string CachePath() {
    return (CacheFolder() / kCache).string();
}

void WriteCache(const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(CacheFolder());
    std::ofstream(CachePath(), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

size_t CacheBytes() {
    return kFontAtlasHeaderSize + size_t{kGlyphAtlasCells} * size_t(gGlyphCell.bytesPerGlyph);
}

std::vector<uint8_t> ReadCache() {
    std::ifstream in(CachePath(), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> CacheFolderEntries() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(CacheFolder()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(TextAtlasTest, BuildRendersEveryCharacterAndWritesCacheAndSettings) {
    UseFontSize(8);
    gFontName = Utf8ToSjis("ＭＳ ゴシック");
    gFontBold = 1;
    gFontAdjust = 2;
    gFontYAdjust = -1;
    BuildFontAtlas();
    EXPECT_FALSE(std::filesystem::exists(CachePath())) << "a build makes no cell before text needs it";
    CompleteFontAtlas();

    const std::vector<uint8_t> file = ReadCache();
    ASSERT_EQ(file.size(), CacheBytes());
    EXPECT_EQ(file[0], gGlyphCell.width);
    EXPECT_EQ(file[1], gGlyphCell.height);
    std::vector<uint8_t> face(128 - 2, 0);
    std::copy(gFontName.begin(), gFontName.end(), face.begin());
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + 2, file.begin() + 128), face);
    // The cells went to the file piece by piece; the atlas in memory holds none of them.
    EXPECT_EQ(std::count(gFontAtlas.data() + kFontAtlasHeaderSize, gFontAtlas.data() + gFontAtlas.size(), 0),
              static_cast<std::ptrdiff_t>(gFontAtlas.size() - kFontAtlasHeaderSize));
    const size_t kana =
        kFontAtlasHeaderSize + static_cast<size_t>(GlyphCellIndex(0x82A0) * gGlyphCell.bytesPerGlyph);
    EXPECT_EQ(
        std::vector<uint8_t>(FindGlyphCell(0x82A0), FindGlyphCell(0x82A0) + gGlyphCell.bytesPerGlyph),
        std::vector<uint8_t>(file.begin() + static_cast<std::ptrdiff_t>(kana),
                             file.begin() + static_cast<std::ptrdiff_t>(kana) + gGlyphCell.bytesPerGlyph))
        << "a cell is read back from the cache when text needs it";

    EXPECT_EQ(ReadGameSettingText("FONT_NAME", ""), gFontName);
    EXPECT_EQ(ReadGameSetting("FONT_BOLD", 0), 1);
    EXPECT_EQ(ReadGameSetting("FONT_ADJ", 0), 2);
    EXPECT_EQ(ReadGameSetting("FONT_Y_ADJ", 0), -1);

    // Characters of every rendered range have ink; codes outside them stay empty.
    for (int code : {0x21, 0x7E, 0xA1, 0xDF, 0x8148, 0x889F, 0x9FA0, 0xE040, 0xEAA4})
        EXPECT_GT(Sum(FillPlane(code)), 0) << std::hex << code;
    for (int code = 0x7F; code <= 0xA0; ++code)
        EXPECT_EQ(Sum(FillPlane(code)) + Sum(OutlinePlane(code)), 0) << std::hex << code;
    EXPECT_EQ(Sum(FillPlane(0x827F)), 0);
}

TEST_F(TextAtlasTest, CacheIsUsedOnlyWhenFaceAndCellMatchAndEveryCellIsThere) {
    UseFontSize(1);
    BuildFontAtlas();
    CompleteFontAtlas();
    // A mark in the space's cell, which the font leaves empty: a load brings it back, a
    // rebuild does not.
    std::vector<uint8_t> marked = ReadCache();
    ASSERT_EQ(marked.size(), CacheBytes());
    marked[kFontAtlasHeaderSize + 5] = 0xAB;
    auto loadsMarked = [&](const std::vector<uint8_t>& bytes) {
        WriteCache(bytes);
        CloseFontAtlas();
        LoadOrBuildFontAtlas();
        EXPECT_EQ(gFontAtlas.size(), CacheBytes());
        const uint8_t* space = FindGlyphCell(0x20);
        const bool loaded = space && space[5] == 0xAB;
        CompleteFontAtlas();
        EXPECT_EQ(ReadCache().size(), CacheBytes()) << "a rebuild writes the whole cache at the end";
        return loaded;
    };
    EXPECT_TRUE(loadsMarked(marked));

    // Bold and the vertical adjustment are not part of the cache.
    gFontBold = 1;
    gFontYAdjust = 4;
    EXPECT_TRUE(loadsMarked(marked));

    std::vector<uint8_t> shorter(marked.begin(), marked.end() - 1);
    EXPECT_FALSE(loadsMarked(shorter));
    EXPECT_TRUE(folder.Reported("_FONTSET.QVX"));
    std::vector<uint8_t> longer = marked;
    longer.push_back(0);
    EXPECT_FALSE(loadsMarked(longer));
    EXPECT_FALSE(loadsMarked(std::vector<uint8_t>(marked.begin(), marked.begin() + 100)));

    gFontName = "IPAMincho";
    EXPECT_FALSE(loadsMarked(marked));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&ReadCache()[2])), "IPAMincho");
    gFontName = "IPAGothic";
    ASSERT_FALSE(loadsMarked(marked)) << "the cache is the Mincho one";

    // The face's own font was installed after the cache was made from a stand-in: the font
    // file recorded beside the cache differs, so the cells are made again.
    const std::filesystem::path source = CacheFolder() / "_FONTSET.SRC";
    std::ifstream in(source);
    const std::string named((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(named.find(".ttf"), std::string::npos) << named;
    std::ofstream(source) << "other.ttf#0";
    EXPECT_FALSE(loadsMarked(marked));
    std::filesystem::remove(source);
    EXPECT_FALSE(loadsMarked(marked));
    EXPECT_TRUE(loadsMarked(marked)) << "each rebuild records its font file";

    UseFontSize(2);
    marked[0] = static_cast<uint8_t>(gGlyphCell.width);
    EXPECT_FALSE(loadsMarked(marked)) << "only the header's width fits the new cell";
    UseFontSize(1);

    std::filesystem::remove(CachePath());
    CloseFontAtlas();
    LoadOrBuildFontAtlas();
    EXPECT_FALSE(std::filesystem::exists(CachePath())) << "written when the game ends";
    CompleteFontAtlas();
    EXPECT_EQ(ReadCache().size(), CacheBytes());
}

TEST_F(TextAtlasTest, WithoutACacheEachCellIsMadeWhenFirstNeededAndTheSameAsABuildMakes) {
    UseFontSize(1);
    BuildFontAtlas();
    CompleteFontAtlas();
    const std::vector<uint8_t> built = ReadCache();
    std::filesystem::remove(CachePath());
    CloseFontAtlas();
    LoadOrBuildFontAtlas();
    // Sized glyphs leave the glyph font at their size; a cell made meanwhile must not change it.
    RenderGlyph(0x82A0, 30);
    auto cell = [&](const std::vector<uint8_t>& atlas, int code) {
        const size_t bytes = static_cast<size_t>(gGlyphCell.bytesPerGlyph);
        const auto first =
            atlas.begin() + static_cast<std::ptrdiff_t>(kFontAtlasHeaderSize + GlyphCellIndex(code) * bytes);
        return std::vector<uint8_t>(first, first + static_cast<std::ptrdiff_t>(bytes));
    };
    for (int code : {0x41, 0x82A0, 0x889F, 0xEAA4}) {
        const uint8_t* made = FindGlyphCell(code);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(std::vector<uint8_t>(made, made + gGlyphCell.bytesPerGlyph), cell(built, code))
            << std::hex << code;
    }
    EXPECT_EQ(GetGlyphFontChoice().pointSize, 30) << "the sized glyphs' font is put back";
    // Cells nobody asked for are made when the game ends, and the cache is the built one.
    const size_t bytes = static_cast<size_t>(gGlyphCell.bytesPerGlyph);
    const uint8_t* untouched = gFontAtlas.data() + kFontAtlasHeaderSize + GlyphCellIndex(0x8151) * bytes;
    EXPECT_EQ(static_cast<size_t>(std::count(untouched, untouched + bytes, 0)), bytes) << "not made yet";
    CompleteFontAtlas();
    EXPECT_EQ(ReadCache(), built);
}

TEST_F(TextAtlasTest, FaceNameIsComparedInItsFirst120Bytes) {
    UseFontSize(1);
    gFontName = "IPAGothic" + std::string(130, 'x');
    BuildFontAtlas();
    CompleteFontAtlas();
    std::vector<uint8_t> file = ReadCache();
    EXPECT_EQ(std::string(file.begin() + 2, file.begin() + 122), gFontName.substr(0, 120));
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + 122, file.begin() + 128), std::vector<uint8_t>(6, 0));
    file[kFontAtlasHeaderSize + 5] = 0xAB;
    WriteCache(file);
    gFontName.back() = 'y';
    LoadOrBuildFontAtlas();
    ASSERT_NE(FindGlyphCell(0x20), nullptr);
    EXPECT_EQ(FindGlyphCell(0x20)[5], 0xAB);
}

// A start with a cache reads each cell when text first needs it, so cells never drawn take no
// memory; a cache cut short meanwhile gives the missing glyphs from the font, and a loaded
// cache is not written again.
TEST_F(TextAtlasTest, ALoadedCacheGivesEachCellWhenFirstDrawn) {
    UseFontSize(1);
    BuildFontAtlas();
    CompleteFontAtlas();
    std::vector<uint8_t> file = ReadCache();
    const size_t bytes = static_cast<size_t>(gGlyphCell.bytesPerGlyph);
    auto cellOf = [&](const std::vector<uint8_t>& atlas, int code) {
        const auto first =
            atlas.begin() + static_cast<std::ptrdiff_t>(kFontAtlasHeaderSize + GlyphCellIndex(code) * bytes);
        return std::vector<uint8_t>(first, first + static_cast<std::ptrdiff_t>(bytes));
    };
    auto found = [&](int code) {
        const uint8_t* cell = FindGlyphCell(code);
        return cell ? std::vector<uint8_t>(cell, cell + bytes) : std::vector<uint8_t>{};
    };
    const std::vector<uint8_t> builtKana = cellOf(file, 0x82A0);
    ASSERT_GT(Sum(builtKana), 0);
    file[kFontAtlasHeaderSize + GlyphCellIndex('A') * bytes + 3] ^= 0x5A;
    WriteCache(file);
    CloseFontAtlas();
    LoadOrBuildFontAtlas();
    const uint8_t* memory = gFontAtlas.data() + kFontAtlasHeaderSize;
    const size_t kana = static_cast<size_t>(GlyphCellIndex(0x82A0)) * bytes;
    EXPECT_EQ(static_cast<size_t>(std::count(memory + kana, memory + kana + bytes, 0)), bytes)
        << "not read yet";
    EXPECT_EQ(found('A'), cellOf(file, 'A'));

    std::filesystem::resize_file(CachePath(), kFontAtlasHeaderSize + 200 * bytes);
    EXPECT_EQ(found(0x82A0), builtKana);
    EXPECT_TRUE(folder.Reported("a glyph cannot be read"));
    CompleteFontAtlas();
    EXPECT_EQ(ReadCache().size(), kFontAtlasHeaderSize + 200 * bytes) << "not written again";
}

TEST_F(TextAtlasTest, CacheIsReplacedWholeAndAFailedWriteLeavesNoCache) {
    UseFontSize(1);
    BuildFontAtlas();
    CompleteFontAtlas();
    // The old file, still open, keeps its bytes: the new cache replaced it by a rename.
    FILE* old = std::fopen(CachePath().c_str(), "rb");
    ASSERT_NE(old, nullptr);
    gFontName = "IPAMincho";
    BuildFontAtlas();
    CompleteFontAtlas();
    char face[10] = {};
    ASSERT_EQ(std::fseek(old, 2, SEEK_SET), 0);
    ASSERT_EQ(std::fread(face, 1, 9, old), 9u);
    std::fclose(old);
    EXPECT_STREQ(face, "IPAGothic");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&ReadCache()[2])), "IPAMincho");
    EXPECT_EQ(CacheFolderEntries(), (std::vector<std::string>{kCache, "_FONTSET.SRC"}));

    // A cache that cannot be written is reported; the atlas in memory stays in use.
    std::filesystem::remove(CachePath());
    std::filesystem::create_directories(CachePath() + "/blocked");
    BuildFontAtlas();
    CompleteFontAtlas();
    EXPECT_TRUE(folder.Reported("cannot be written"));
    EXPECT_GT(Sum(FillPlane('A')), 0);
    EXPECT_EQ(CacheFolderEntries(), (std::vector<std::string>{kCache, "_FONTSET.SRC"}));
}

// The cache files are the player's too: one that cannot be read is said once, the glyphs are made
// from the font, and the file is left as it is; none is waited on.
TEST_F(TextAtlasTest, OddCacheFilesAreSaidOnceAndLeftAsTheyAre) {
    Deadline deadline;
    UseFontSize(1);
    std::vector<OddFile> cases(std::begin(kOddFiles), std::end(kOddFiles));
    cases.push_back({"4 GiB long", [](const std::string& path) { MakeSparse(path, off_t{4} << 30); }});
    for (const char* name : {"_FONTSET.QVX", "_FONTSET.SRC"}) {
        for (const OddFile& odd : cases) {
            CloseFontAtlas();
            BuildFontAtlas();
            CompleteFontAtlas();
            const std::string path = (CacheFolder() / name).string();
            std::filesystem::remove(path);
            // Without the record of its font the cache would be made again: the odd one is
            // left alone all the same.
            if (std::string(name) == kCache) std::filesystem::remove(CacheFolder() / "_FONTSET.SRC");
            odd.make(path);
            const std::string before = Fingerprint(path);
            std::string said;
            if (IsUnreadableCase(odd)) {
                // As the player, whom the permissions stop (root reads any file).
                for (std::filesystem::path at = CacheFolder(); at.string().size() > folder.Path("").size();
                     at = at.parent_path())
                    std::filesystem::permissions(at, std::filesystem::perms::all);
                std::filesystem::permissions(folder.Path(""), std::filesystem::perms::all);
                const std::string out = folder.Path("said.txt");
                ASSERT_EQ(PlayAsPlayer(out,
                                       [] {
                                           SetScriptMessageSink({});
                                           CloseFontAtlas();
                                           LoadOrBuildFontAtlas();
                                           if (Sum(FillPlane('A')) == 0) _exit(3);
                                           CompleteFontAtlas();
                                       }),
                          0)
                    << name;
                said = ReadText(out);
            } else {
                folder.messages.clear();
                CloseFontAtlas();
                LoadOrBuildFontAtlas();
                EXPECT_GT(Sum(FillPlane('A')), 0) << name << ", " << odd.what;
                CompleteFontAtlas();
                for (const std::string& message : folder.messages)
                    said += "tolv: " + SjisToUtf8(message) + "\n";
            }
            EXPECT_EQ(CountOf(said, "tolv:"), 1u) << name << ", " << odd.what << ": " << said;
            EXPECT_EQ(CountOf(said, "tolv: " + path + " cannot be read"), 1u)
                << name << ", " << odd.what << ": " << said;
            EXPECT_EQ(Fingerprint(path), before) << name << ", " << odd.what;
            std::filesystem::remove_all(path);
        }
    }
}

// Both cache files may be a player's links: the cache is written through them, or, where one
// leads to what is not a plain file, it is said once and left alone.
TEST_F(TextAtlasTest, OddCacheLinksAreWrittenThroughOrRefusedInOneLine) {
    Deadline deadline;
    UseFontSize(1);
    for (const char* name : {"_FONTSET.QVX", "_FONTSET.SRC"}) {
        for (const OddLink& odd : kOddLinks) {
            CloseFontAtlas();
            BuildFontAtlas();
            CompleteFontAtlas();
            const std::string path = (CacheFolder() / name).string();
            std::filesystem::remove(path);
            OddLinkCase link(odd, path);
            if (link.Skipped()) continue;
            folder.messages.clear();
            CloseFontAtlas();
            LoadOrBuildFontAtlas();
            CompleteFontAtlas();
            std::string said;
            for (const std::string& message : folder.messages)
                said += "tolv: " + SjisToUtf8(message) + "\n";
            link.Check(said);
            if (!odd.made) continue;
            // The next start uses the cache that was written, and so does not write it again.
            const std::string cache = name == kCache ? link.Target() : CachePath();
            const std::string written = Fingerprint(cache);
            CloseFontAtlas();
            LoadOrBuildFontAtlas();
            CompleteFontAtlas();
            EXPECT_EQ(Fingerprint(cache), written) << name << ", " << odd.what;
        }
    }
}

// A record of the font that cannot be written leaves the cache as it was: the next start
// builds it again rather than take it for one of this font.
TEST_F(TextAtlasTest, ADanglingFontRecordKeepsTheCache) {
    UseFontSize(1);
    BuildFontAtlas();
    CompleteFontAtlas();
    const std::string source = (CacheFolder() / "_FONTSET.SRC").string();
    std::filesystem::remove(source);
    std::filesystem::create_symlink(folder.Path("gone/_FONTSET.SRC"), source);
    const std::string before = Fingerprint(CachePath());
    folder.messages.clear();
    CloseFontAtlas();
    LoadOrBuildFontAtlas();
    CompleteFontAtlas();
    EXPECT_EQ(Fingerprint(CachePath()), before);
    ASSERT_EQ(folder.messages.size(), 1u);
    // The line says where the link leads, which is what is missing.
    EXPECT_EQ(SjisToUtf8(folder.messages[0]),
              source + " cannot be written (it links to \"" + folder.Path("gone/_FONTSET.SRC") + "\", " +
                  std::strerror(ENOENT) + "); the glyph atlas is built again at the next start");
}

TEST_F(TextAtlasTest, AnAtlasTooLargeForMemoryIsRefused) {
    UseFontSize(kMaxGlyphSize);
    BuildFontAtlas();
    EXPECT_TRUE(gFontAtlas.empty());
    EXPECT_TRUE(folder.Reported("no text is drawn"));
    EXPECT_EQ(FindGlyphCell('A'), nullptr);
    EXPECT_FALSE(std::filesystem::exists(CachePath()));
    const int image = CreateSoftImageARGB8(8, 8);
    DrawGlyphToImage('A', -1, 0, 0, image);
    BuildHiraganaCells(0);
    DeleteSoftImageHandle(image);
}

} // namespace
