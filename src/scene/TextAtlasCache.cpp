// Building the atlas, and "_FONTSET.QVX", which keeps it between runs: a 128-byte header (cell
// width and height as their low bytes, the face in 120 bytes, 6 reserved) and then every cell.
// Bold and the vertical adjustment are not recorded: only a new face or cell size rebuilds.
// Beside it "_FONTSET.SRC" names the font file the cells came from, so that a face installed
// after the cache was built (and stood in for by another) is picked up.
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/Global.h"
#include "core/Init.h"
#include "core/ScriptReporter.h"
#include "kit/KitFiles.h"
#include "kit/KitGlyph.h"
#include "kit/KitSettings.h"
#include "kit/KitUserFolders.h"
#include "kit/Sjis.h"
#include "kit/format/Serializer.h"
#include "scene/TextAtlas.h"
#include "scene/TextFonts.h"

namespace {

const char kCacheName[] = "_FONTSET.QVX";
const char kSourceName[] = "_FONTSET.SRC";
constexpr size_t kFaceNameBytes = 120;
// Far beyond any message font; a larger atlas is refused rather than exhausting memory.
constexpr uint64_t kMaxFontAtlasBytes = uint64_t{2} << 30;
// The longest font file path that "_FONTSET.SRC" holds.
constexpr size_t kMaxFontPathBytes = 4096;
// Cells made and written at a time while the cache is completed: under a megabyte for the
// message fonts of games.
constexpr int kCellsPerPiece = 256;

uint64_t FontAtlasBytes() {
    return kFontAtlasHeaderSize +
           uint64_t{kGlyphAtlasCells} * static_cast<uint64_t>(gGlyphCell.bytesPerGlyph);
}

// In the player's cache folder for this game: the cache depends on the fonts of this machine.
std::string CachePath() {
    return GetUserFolders().glyphCache + "/" + kCacheName;
}

std::string SourcePath() {
    return GetUserFolders().glyphCache + "/" + kSourceName;
}

void ReportCache(const std::string& text) {
    ReportScriptMessage(kRunTimeMessage, std::string(kCacheName) + ": " + text);
}

// A line about one of the cache files names it with its folder, so that the player finds it.
void ReportCacheFile(const std::string& path, const std::string& text) {
    ReportScriptMessage(kRunTimeMessage, Utf8ToSjis(path + " " + text));
}

// The header: the cell sizes by their low bytes (the file size tells the rest), the face as a
// bounded C-string copy of 120 bytes (the name, then NULs), and bytes that carry nothing.
struct FontAtlasHeader {
    uint8_t cellWidth = 0;
    uint8_t cellHeight = 0;
    std::vector<uint8_t> face;
};

void SyncHeader(Serializer& s, FontAtlasHeader& header) {
    s.U8(header.cellWidth);
    s.U8(header.cellHeight);
    s.Bytes(header.face, kFaceNameBytes);
    s.Reserved(kFontAtlasHeaderSize - 2 - kFaceNameBytes);
}

FontAtlasHeader CurrentHeader() {
    FontAtlasHeader header;
    header.cellWidth = static_cast<uint8_t>(gGlyphCell.width);
    header.cellHeight = static_cast<uint8_t>(gGlyphCell.height);
    const size_t end = std::min({gFontName.find('\0'), gFontName.size(), kFaceNameBytes});
    header.face.assign(kFaceNameBytes, 0);
    std::copy_n(gFontName.begin(), end, header.face.begin());
    return header;
}

void WriteHeader(uint8_t* bytes) {
    FontAtlasHeader header = CurrentHeader();
    std::vector<uint8_t> written;
    ByteWriter out(&written);
    Serializer s(out);
    SyncHeader(s, header);
    std::copy(written.begin(), written.end(), bytes);
}

// The same cell sizes, and the same face under a bounded comparison of 120 bytes.
bool HeaderMatches(const uint8_t* bytes) {
    ByteReader in(bytes, kFontAtlasHeaderSize);
    Serializer s(in);
    FontAtlasHeader read;
    SyncHeader(s, read);
    const FontAtlasHeader current = CurrentHeader();
    if (!s.Ok() || read.cellWidth != current.cellWidth || read.cellHeight != current.cellHeight) return false;
    for (size_t i = 0; i < kFaceNameBytes; ++i) {
        if (read.face[i] != current.face[i]) return false;
        if (read.face[i] == 0) break;
    }
    return true;
}

// A zeroed atlas for the current cell geometry; false, reported, when it would be too large.
bool AllocateFontAtlas() {
    const uint64_t bytes = FontAtlasBytes();
    gFontAtlas.clear();
    if (gGlyphCell.bytesPerGlyph <= 0 || bytes > kMaxFontAtlasBytes) {
        ReportCache("a font of size " + std::to_string(gFontSize) + " needs " + std::to_string(bytes) +
                    " bytes of glyph cells; no text is drawn");
        return false;
    }
    gFontAtlas.assign(static_cast<size_t>(bytes), 0);
    if (gFontAtlas.empty()) ReportCache("no memory for the glyph cells; no text is drawn");
    return !gFontAtlas.empty();
}

// Set when a cache file is there but cannot be read (a folder, a FIFO, no permission, far too
// large): the atlas is made from the font in this run, and the file is left as it is.
bool gCacheHeld = false;

void HoldCache(const std::string& path, const std::string& problem) {
    gCacheHeld = true;
    ReportCacheFile(path, "cannot be read (" + problem +
                              "); the glyphs are made from the font and the file is left as it is");
}

// The cache was made from the font file the face finds now; without any font now, a cache is
// better than blank text.
bool CacheSourceMatches(const std::string& fontFile) {
    std::vector<uint8_t> source;
    std::string problem;
    const FileRead read =
        ReadRegularFile(SourcePath(), kMaxFontPathBytes, SizeAtMost(kMaxFontPathBytes), &source, &problem);
    if (read == FileRead::kRefused) HoldCache(SourcePath(), problem);
    if (fontFile.empty()) return true;
    return read == FileRead::kRead && std::string(source.begin(), source.end()) == fontFile;
}

// Every code the atlas holds a glyph of, in the order a build renders them.
template <typename Visit> void ForEachRenderedCode(Visit visit) {
    for (int code = 0x20; code <= 0x7E; ++code)
        visit(code);
    for (int code = 0xA1; code <= 0xDF; ++code)
        visit(code);
    for (int lead : {0x81, 0xE0}) {
        for (int last = lead == 0x81 ? 0x9F : 0xEF; lead <= last; ++lead) {
            for (int trail = 0x40; trail <= 0xFC; ++trail) {
                if (trail != 0x7F) visit(lead << 8 | trail);
            }
        }
    }
}

// What the atlas memory holds of each cell; empty without an atlas. Pending cells are read from
// the cache file while one is open, else made in the message font.
enum CellState : uint8_t {
    kNoGlyph = 0, // a code the atlas renders no glyph for: zeros
    kPending = 1, // not in memory yet
    kHeld = 2,    // made or read into memory
};
std::vector<uint8_t> gCellStates;
GlyphFontChoice gMessageFont;
// The cache the atlas came from. Its cells are read one by one as text first needs them: mapped,
// the kernel would map the neighbouring pages of each glyph touched too, several times the
// bytes of the glyphs a game draws.
int gCacheFile = -1;

void CloseCacheFile() {
    if (gCacheFile >= 0) close(gCacheFile);
    gCacheFile = -1;
}

void MarkEveryCellPending() {
    gCellStates.assign(kGlyphAtlasCells, 0);
    ForEachRenderedCode([](int code) { gCellStates[static_cast<size_t>(GlyphCellIndex(code))] = kPending; });
}

// False, reported once, when the cache file no longer holds the cell (it was cut short after
// the start): the cell is then made from the font.
bool ReadCachedCell(int index, uint8_t* cell) {
    const size_t bytes = static_cast<size_t>(gGlyphCell.bytesPerGlyph);
    const off_t offset = static_cast<off_t>(kFontAtlasHeaderSize + static_cast<uint64_t>(index) * bytes);
    const ssize_t read = pread(gCacheFile, cell, bytes, offset);
    if (read == static_cast<ssize_t>(bytes)) return true;
    ReportCacheFile(CachePath(), std::string("a glyph cannot be read (") +
                                     (read < 0 ? std::strerror(errno) : "shorter than its size says") +
                                     "); the missing glyphs are made from the font");
    return false;
}

// The four lines describe one font: one write of the settings file.
void WriteFontSettings() {
    SettingsWriteBatch batch;
    WriteGameSettingText("FONT_NAME", gFontName);
    WriteGameSetting("FONT_BOLD", gFontBold);
    WriteGameSetting("FONT_ADJ", gFontAdjust);
    WriteGameSetting("FONT_Y_ADJ", gFontYAdjust);
}

// The code whose glyph a cell holds, for a cell that ForEachRenderedCode visits.
int CodeOfCell(int index) {
    constexpr int kSingleByteCells = 192;
    constexpr int kCellsPerLead = 189;
    if (index < kSingleByteCells) return index + 0x20;
    const int row = (index - kSingleByteCells) / kCellsPerLead;
    const int lead = row <= 0x9F - 0x81 ? 0x81 + row : 0xC1 + row;
    return lead << 8 | ((index - kSingleByteCells) % kCellsPerLead + 0x40);
}

CellState StateOf(int index) {
    return gCellStates.empty() ? kNoGlyph : static_cast<CellState>(gCellStates[static_cast<size_t>(index)]);
}

// The header and every cell into the file, kCellsPerPiece at a time: a cell the atlas holds as
// it is, a pending one made into the piece in the current glyph font. The atlas memory of cells
// it does not hold is never read: reading a page of it would make the page resident.
FileResult WriteCellsInPieces(const std::string& path) {
    const size_t bytes = static_cast<size_t>(gGlyphCell.bytesPerGlyph);
    AtomicFileWriter file(path);
    file.Write(gFontAtlas.data(), kFontAtlasHeaderSize);
    std::vector<uint8_t> piece(kCellsPerPiece * bytes);
    for (int first = 0; first < kGlyphAtlasCells; first += kCellsPerPiece) {
        const int count = std::min(kCellsPerPiece, kGlyphAtlasCells - first);
        for (int i = 0; i < count; ++i) {
            uint8_t* to = piece.data() + static_cast<size_t>(i) * bytes;
            const CellState state = StateOf(first + i);
            if (state == kHeld)
                std::copy_n(gFontAtlas.data() + kFontAtlasHeaderSize + static_cast<size_t>(first + i) * bytes,
                            bytes, to);
            else
                std::fill_n(to, bytes, uint8_t{0});
            if (state == kPending) RenderGlyphIntoCell(CodeOfCell(first + i), to);
        }
        if (!file.Write(piece.data(), static_cast<size_t>(count) * bytes)) break;
    }
    file.Commit();
    return file.Result();
}

// The complete atlas into the cache, beside it the font file it came from; the cells still
// pending are then read from it. Blank cells must not outlive a missing font: then nothing is
// written and the next start tries again.
// While the cache is replaced its record names no font, so that at no step can an older cache
// of the same face and size pass for one made from this font: a failed step leaves both files
// in a state the next start rebuilds from, and no file of the player's is removed.
void SaveFontAtlasCache(bool fontLoaded) {
    if (gCacheHeld) return;
    const std::string fontFile = FindGlyphFontFile(gFontName);
    const std::string path = CachePath();
    if (!fontLoaded || fontFile.empty()) {
        ReportCacheFile(path, "is not written: no font could be loaded");
        return;
    }
    auto said = [](const std::string& file, const FileResult& written) {
        if (!written)
            ReportCacheFile(file, "cannot be written (" + written.Reason() +
                                      "); the glyph atlas is built again at the next start");
        return bool(written);
    };
    MakeUserFolder(GetUserFolders().glyphCache);
    if (!said(SourcePath(), WriteFileAtomically(SourcePath(), "", 0)) ||
        !said(path, WriteCellsInPieces(path)) ||
        !said(SourcePath(), WriteFileAtomically(SourcePath(), fontFile.data(), fontFile.size())))
        return;
    std::string problem;
    int64_t size = 0;
    if (OpenRegularFile(path, ExactSize(int64_t(FontAtlasBytes())), &gCacheFile, &size, &problem) !=
        FileRead::kRead)
        ReportCacheFile(path, "cannot be read back (" + problem + "); the glyphs are made from the font");
}

// The atlas from the cache when the file is for this face and cell size and holds every cell;
// the file stays open for the cells' reads.
bool LoadFontAtlasCache(const std::string& fontFile) {
    const std::string path = CachePath();
    int file = -1;
    int64_t size = 0;
    std::string problem;
    // Both files are looked at, so that one that cannot be read is left alone whatever the other is.
    const FileRead opened =
        OpenRegularFile(path, SizeAtMost(int64_t(kMaxFontAtlasBytes)), &file, &size, &problem);
    if (opened == FileRead::kRefused) HoldCache(path, problem);
    const bool sourceMatches = CacheSourceMatches(fontFile);
    if (opened != FileRead::kRead) return false;
    if (!sourceMatches) {
        close(file);
        return false;
    }
    uint8_t header[kFontAtlasHeaderSize];
    bool ok =
        pread(file, header, sizeof header, 0) == static_cast<ssize_t>(sizeof header) && HeaderMatches(header);
    if (ok && static_cast<uint64_t>(size) != FontAtlasBytes()) {
        ok = false;
        ReportCacheFile(path, "is " + std::to_string(size) + " bytes instead of " +
                                  std::to_string(FontAtlasBytes()) + "; the glyph atlas is built again");
    }
    if (!ok || !AllocateFontAtlas()) {
        close(file);
        return false;
    }
    std::copy(header, header + kFontAtlasHeaderSize, gFontAtlas.data());
    gCacheFile = file;
    MarkEveryCellPending();
    return true;
}

} // namespace

std::vector<std::string> FontAtlasCachePaths() {
    return {CachePath(), SourcePath()};
}

void BuildFontAtlas() {
    PrepareFonts();
    WriteFontSettings();
    gCellStates.clear();
    CloseCacheFile();
    // Sized glyphs draw in the message face until another font is chosen.
    SetGlyphFont(gFontName, gFontSize, gFontBold);
    gMessageFont = GetGlyphFontChoice();
    if (!AllocateFontAtlas()) return;
    WriteHeader(gFontAtlas.data());
    MarkEveryCellPending();
}

void LoadOrBuildFontAtlas() {
    LoadDiamondPicture();
    gCellStates.clear();
    CloseCacheFile();
    gCacheHeld = false;
    if (LoadFontAtlasCache(FindGlyphFontFile(gFontName))) {
        SetGlyphFont(gFontName, gFontSize, gFontBold);
        gMessageFont = GetGlyphFontChoice();
        return;
    }
    BuildFontAtlas();
}

void MakePendingGlyphCell(int code, uint8_t* cell) {
    const int index = GlyphCellIndex(code);
    if (index < 0 || StateOf(index) != kPending) return;
    gCellStates[static_cast<size_t>(index)] = kHeld;
    if (gCacheFile >= 0 && ReadCachedCell(index, cell)) return;
    const GlyphFontChoice current = GetGlyphFontChoice();
    RestoreGlyphFontChoice(gMessageFont);
    RenderGlyph(code, 0);
    RestoreGlyphFontChoice(current);
}

void CloseFontAtlas() {
    gCellStates.clear();
    CloseCacheFile();
    gCacheHeld = false;
    gFontAtlas.clear();
    // Cells made after this are made in the font current then, not in the closed atlas's.
    gMessageFont = GlyphFontChoice{};
}

void CompleteFontAtlas() {
    PrepareFonts();
    // A cache holds every cell already.
    if (gCacheFile >= 0 || gCellStates.empty()) return;
    const GlyphFontChoice current = GetGlyphFontChoice();
    RestoreGlyphFontChoice(gMessageFont);
    SaveFontAtlasCache(!gMessageFont.path.empty());
    RestoreGlyphFontChoice(current);
}
