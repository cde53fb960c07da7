// Building the atlas, and "_FONTSET.QVX", which keeps it between runs: a 128-byte header (cell
// width and height as their low bytes, the face in 120 bytes, 6 reserved) and then every cell.
// Bold and the vertical adjustment are not recorded: only a new face or cell size rebuilds.
#include <sys/types.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/Global.h"
#include "core/Init.h"
#include "kit/KitFiles.h"
#include "kit/KitGlyph.h"
#include "kit/KitUserFolders.h"
#include "kit/format/Serializer.h"
#include "scene/TextAtlas.h"
#include "script/ScriptReporter.h"

namespace {

const char kCacheName[] = "_FONTSET.QVX";
constexpr size_t kFaceNameBytes = 120;
// Far beyond any message font; a larger atlas is refused rather than exhausting memory.
constexpr uint64_t kMaxFontAtlasBytes = uint64_t{2} << 30;

uint64_t FontAtlasBytes() {
    return kFontAtlasHeaderSize +
           uint64_t{kGlyphAtlasCells} * static_cast<uint64_t>(gGlyphCell.bytesPerGlyph);
}

// In the player's cache folder for this game: the cache depends on the fonts of this machine.
std::string CachePath() {
    return GetUserFolders().glyphCache + "/" + kCacheName;
}

void ReportCache(const std::string& text) {
    ReportScriptMessage(kRunTimeMessage, std::string(kCacheName) + ": " + text);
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
    // The old atlas goes first unless the new one takes its very place.
    if (gFontAtlas.size() != bytes) std::vector<uint8_t>().swap(gFontAtlas);
    if (gGlyphCell.bytesPerGlyph <= 0 || bytes > kMaxFontAtlasBytes) {
        ReportCache("a font of size " + std::to_string(gFontSize) + " needs " + std::to_string(bytes) +
                    " bytes of glyph cells; no text is drawn");
        return false;
    }
    gFontAtlas.assign(static_cast<size_t>(bytes), 0);
    return true;
}

void RenderDoubleByteRow(int lead) {
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
        if (trail != 0x7F) RenderGlyph(lead << 8 | trail, 0);
    }
}

void RenderAllGlyphs() {
    for (int code = 0x20; code <= 0x7E; ++code)
        RenderGlyph(code, 0);
    for (int code = 0xA1; code <= 0xDF; ++code)
        RenderGlyph(code, 0);
    for (int lead = 0x81; lead <= 0x9F; ++lead)
        RenderDoubleByteRow(lead);
    for (int lead = 0xE0; lead <= 0xEF; ++lead)
        RenderDoubleByteRow(lead);
}

// The atlas from the cache when the file is for this face and cell size and holds every cell.
bool LoadFontAtlasCache() {
    FILE* file = std::fopen(CachePath().c_str(), "rb");
    if (!file) return false;
    uint8_t header[kFontAtlasHeaderSize];
    bool ok = std::fread(header, 1, sizeof header, file) == sizeof header && HeaderMatches(header);
    if (ok && fseeko(file, 0, SEEK_END) == 0) {
        const off_t size = ftello(file);
        ok = size >= 0 && static_cast<uint64_t>(size) == FontAtlasBytes();
        if (!ok) {
            ReportCache(std::to_string(size) + " bytes instead of " + std::to_string(FontAtlasBytes()) +
                        "; the glyph atlas is built again");
        }
    }
    ok = ok && FontAtlasBytes() <= kMaxFontAtlasBytes && fseeko(file, kFontAtlasHeaderSize, SEEK_SET) == 0 &&
         AllocateFontAtlas();
    if (ok) {
        std::memcpy(gFontAtlas.data(), header, sizeof header);
        const size_t cells = gFontAtlas.size() - kFontAtlasHeaderSize;
        ok = std::fread(gFontAtlas.data() + kFontAtlasHeaderSize, 1, cells, file) == cells;
        if (!ok) ReportCache("cannot be read; the glyph atlas is built again");
    }
    std::fclose(file);
    return ok;
}

} // namespace

void BuildFontAtlas() {
    WriteGameSettingText("FONT_NAME", gFontName);
    WriteGameSetting("FONT_BOLD", gFontBold);
    WriteGameSetting("FONT_ADJ", gFontAdjust);
    WriteGameSetting("FONT_Y_ADJ", gFontYAdjust);
    if (!AllocateFontAtlas()) return;
    SetGlyphFont(gFontName, gFontSize, gFontBold);
    RenderAllGlyphs();
    WriteHeader(gFontAtlas.data());
    const std::string path = CachePath();
    MakeUserFolder(GetUserFolders().glyphCache);
    if (!WriteFileAtomically(path, gFontAtlas.data(), gFontAtlas.size())) {
        // An older cache of the same face and size must not come back at the next start.
        std::remove(path.c_str());
        ReportCache("cannot be written; the glyph atlas is built again at the next start");
    }
}

void LoadOrBuildFontAtlas() {
    if (!LoadFontAtlasCache()) {
        BuildFontAtlas();
        return;
    }
    // Sized glyphs draw in the message face until another font is chosen, as after a build.
    SetGlyphFont(gFontName, gFontSize, gFontBold);
}
