// The glyph renderer: one character into an atlas cell or the sized-glyph planes, from the
// font's grey outline (or canvas text in primitive mode), a picture for the diamond, or a
// gaiji picture; then the outline plane by blurring the fill.
#include "scene/TextAtlas.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "core/Global.h"
#include "kit/KitGlyph.h"
#include "kit/KitSoftImage.h"
#include "kit/Sjis.h"
#include "scene/TextFonts.h"
#include "scene/TextInternal.h"

GlyphCellGeometry gGlyphCell = {0, 0, 0};
// Process state: the glyph atlas and its cell geometry stay from one run to the next, as the
// glyph cache file does, and a run that chooses another font makes them again.
FontAtlasMemory gFontAtlas;

void FontAtlasMemory::assign(size_t bytes, uint8_t value) {
    memory_ = LazyZeroMemory();
    memory_ = LazyZeroMemory(bytes);
    if (value != 0) std::memset(memory_.data(), value, memory_.size());
}
std::vector<uint8_t> gGlyphWork[3];
std::string gGaijiChars;
int gGaijiImages[kGaijiCapacity] = {};

namespace {

constexpr int kDiamondCode = 0x819F;
// The diamond picture is read as 64 source pixels across the glyph's box, in tenths.
constexpr int kDiamondSpan = 640;

// Where the grey source of a glyph comes from and where it lands in the cell.
struct GlyphSource {
    const uint8_t* grey = nullptr; // width × height, rows top to bottom
    int width = 0;
    int height = 0;
    int64_t left = 0;
    int64_t top = 0;
};

// A soft image read as its blue bytes; 0 outside the picture, as on the cleared canvas the
// picture is drawn on.
class PictureBlue {
  public:
    explicit PictureBlue(int image) {
        pixels_ = ReadSoftImagePixels(image);
        if (!pixels_ || GetSoftImageDimensions(image, &width_, &height_) != 0) pixels_ = nullptr;
        bytesPerPixel_ = GetSoftImageFormat(image) == SoftImageFormat::Mask8 ? 1 : 4;
    }
    bool Valid() const { return pixels_ != nullptr; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    uint8_t At(int64_t x, int64_t y) const {
        if (!pixels_ || x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
        return pixels_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) *
                       bytesPerPixel_];
    }

  private:
    const uint8_t* pixels_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    size_t bytesPerPixel_ = 4;
};

bool IsMeiryo(const std::string& face) {
    static const std::string meiryo = Utf8ToSjis("メイリオ");
    return face == meiryo;
}

// The 65 grey levels spread over 0..255: 0, 4 × v, and 255 for 64.
uint8_t FillLevel(uint8_t v) {
    return static_cast<uint8_t>(std::min(v * 4, 255));
}

std::string CodeText(int code) {
    std::string text;
    if (code > 0xDF) text.push_back(static_cast<char>(code >> 8));
    text.push_back(static_cast<char>(code & 0xFF));
    return text;
}

// The diamond picture resampled into width × height grey, each value a blend of a pixel and
// its right and lower neighbours.
void ResampleDiamond(const PictureBlue& picture, int width, int height, std::vector<uint8_t>& grey) {
    grey.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    for (int i = 0; i < height; ++i) {
        const int sy = i * kDiamondSpan / height, wy = 10 - sy % 10;
        for (int j = 0; j < width; ++j) {
            const int sx = j * kDiamondSpan / width, wx = 10 - sx % 10;
            const int p = picture.At(sx / 10, sy / 10), r = picture.At(sx / 10 + 1, sy / 10),
                      d = picture.At(sx / 10, sy / 10 + 1);
            grey[static_cast<size_t>(i) * static_cast<size_t>(width) + static_cast<size_t>(j)] =
                static_cast<uint8_t>((p * (wx + wy) + r * (10 - wx) + d * (10 - wy)) / 20);
        }
    }
}

// A gaiji picture by nearest neighbour into width × height grey.
void ResampleGaiji(const PictureBlue& picture, int width, int height, std::vector<uint8_t>& grey) {
    grey.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    for (int i = 0; i < height; ++i) {
        const int64_t sy = int64_t{picture.Height()} * i / height;
        for (int j = 0; j < width; ++j)
            grey[static_cast<size_t>(i) * static_cast<size_t>(width) + static_cast<size_t>(j)] =
                picture.At(int64_t{picture.Width()} * j / width, sy);
    }
}

// The picture of the last gaiji entry for the code; -1 when the code is no gaiji.
int FindGaijiImage(int code) {
    int image = -1;
    for (size_t k = 0; k + 1 < gGaijiChars.size() && k / 2 < kGaijiCapacity; k += 2) {
        const int entry =
            static_cast<uint8_t>(gGaijiChars[k]) << 8 | static_cast<uint8_t>(gGaijiChars[k + 1]);
        if (entry == code) image = gGaijiImages[k / 2];
    }
    return image;
}

uint8_t* AtlasCell(int code) {
    const int index = GlyphCellIndex(code);
    const size_t bytes = static_cast<size_t>(gGlyphCell.bytesPerGlyph);
    if (index < 0 || bytes == 0 || gFontAtlas.size() != kFontAtlasHeaderSize + kGlyphAtlasCells * bytes)
        return nullptr;
    return gFontAtlas.data() + kFontAtlasHeaderSize + static_cast<size_t>(index) * bytes;
}

// Copies the source into the fill plane with the 65 grey levels spread over 0..255; what
// falls outside the cell is dropped.
void CopyIntoFillPlane(const GlyphSource& source, uint8_t* fill, int width, int height) {
    const int64_t firstColumn = std::max<int64_t>(0, -source.left);
    const int64_t endColumn = std::min<int64_t>(source.width, width - source.left);
    for (int i = 0; i < source.height; ++i) {
        const int64_t row = source.top + i;
        if (row < 0 || row >= height) continue;
        const uint8_t* from = source.grey + static_cast<size_t>(i) * static_cast<size_t>(source.width);
        uint8_t* to = fill + static_cast<size_t>(row) * static_cast<size_t>(width);
        for (int64_t j = firstColumn; j < endColumn; ++j)
            to[source.left + j] = FillLevel(from[j]);
    }
}

// The soft dark border: four blur passes from the fill plane into the outline plane.
void BlurOutlinePlane(const uint8_t* fill, uint8_t* outline, int width, int height) {
    std::vector<uint8_t>& scratch = gGlyphWork[1];
    scratch.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    BlurGlyphPlane(fill, scratch.data(), width, 512, height);
    BlurGlyphPlane(scratch.data(), outline, width, 384, height);
    BlurGlyphPlane(outline, scratch.data(), width, 384, height);
    BlurGlyphPlane(scratch.data(), outline, width, 384, height);
}

// The font's glyph, or in primitive mode the canvas text of the code, as the source in
// gGlyphWork[0]; false when the font cannot give the glyph.
bool FontGlyphSource(int code, int width, int height, bool sized, GlyphSource& source) {
    std::vector<uint8_t>& grey = gGlyphWork[0];
    if (gFontPrimitive != 0) {
        grey.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
        DrawGlyphCanvasText(grey.data(), width, height, CodeText(code));
        source = {grey.data(), width, height, 0, 4};
        return true;
    }
    // The work buffer lends its memory to the glyph and takes it back, so a build of nine
    // thousand glyphs allocates once.
    GlyphOutline glyph;
    glyph.grey = std::move(grey);
    const bool found = GetGlyphOutline(code, glyph) == 0 && !glyph.grey.empty();
    grey = std::move(glyph.grey);
    if (!found) return false;
    source = {grey.data(), glyph.width, glyph.height, int64_t{glyph.originX} + (sized ? 2 : 0),
              int64_t{GetGlyphFontAscent()} - glyph.originY - gFontYAdjust + 6};
    if (IsMeiryo(gFontName)) source.top -= sized ? gFontSize / 8 : gFontSize / 3;
    source.top = std::max<int64_t>(source.top, 0);
    return true;
}

// The diamond picture and the gaiji pictures in place of the font's glyph.
void PutPictureShapes(int code, int width, int height, bool sized, GlyphSource& source) {
    std::vector<uint8_t>& grey = gGlyphWork[0];
    const bool primitive = gFontPrimitive != 0;
    if (gGameConfig[kCfgDiamondFromBitmap] != 0 && code == kDiamondCode) {
        const PictureBlue picture(gGameConfig[kCfgDiamondBitmap]);
        if (primitive) {
            for (int i = 0; i < height; ++i)
                for (int j = 0; j < width; ++j)
                    grey[static_cast<size_t>(i) * static_cast<size_t>(width) + static_cast<size_t>(j)] =
                        picture.At(j, i);
        } else {
            ResampleDiamond(picture, source.width, source.height, grey);
            source.top = 4;
        }
    }
    const PictureBlue gaiji(FindGaijiImage(code));
    if (!primitive && gaiji.Valid()) {
        // A sized glyph keeps the atlas cell's margins within its own, smaller cell.
        source.width = width - 8;
        source.height = height - 10;
        ResampleGaiji(gaiji, source.width, source.height, grey);
        source.left = sized ? 2 : 0;
        source.top = 4;
    }
    source.grey = grey.data();
}

} // namespace

int GlyphCellIndex(int code) {
    if (code >= 0x20 && code <= 0xDF) return code - 0x20;
    const int lead = code >> 8, trail = code & 0xFF;
    if (trail < 0x40 || trail > 0xFC) return -1;
    if (code >= 0x8140 && code <= 0x9FFF) return 192 + (lead - 0x81) * 189 + (trail - 0x40);
    if (code >= 0xE040 && code <= 0xEFFF) return 192 + (lead - 0xC1) * 189 + (trail - 0x40);
    return -1;
}

void SetGlyphCellGeometry(int fontSize) {
    const int size = std::clamp(fontSize, 1, kMaxGlyphSize);
    gGlyphCell.width = size + 12;
    gGlyphCell.height = size + 22;
    gGlyphCell.bytesPerGlyph = gGlyphCell.width * gGlyphCell.height * 2;
}

const uint8_t* FindGlyphCell(int code) {
    PrepareFonts();
    uint8_t* cell = AtlasCell(code);
    if (cell) MakePendingGlyphCell(code, cell);
    return cell;
}

void BlurGlyphPlane(const uint8_t* src, uint8_t* dst, int width, int gain, int height) {
    const size_t w = static_cast<size_t>(std::max(width, 0));
    // The sum of a pixel's weights is below 2048, so it and the products' halves stay in 16 bits
    // for gains up to 32767 (those of the outline): the compiler then does eight or sixteen
    // pixels a vector.
    const bool narrow = gain >= 0 && gain <= 0x7FFF;
    const uint16_t narrowGain = static_cast<uint16_t>(narrow ? gain : 0);
    for (int y = 1; y + 1 < height; ++y) {
        const uint8_t* above = src + (static_cast<size_t>(y) - 1) * w;
        const uint8_t* here = above + w;
        const uint8_t* below = here + w;
        uint8_t* to = dst + static_cast<size_t>(y) * w;
        for (size_t x = 1; x + 1 < w; ++x) {
            const uint16_t sum = static_cast<uint16_t>(above[x - 1] / 2 + above[x + 1] / 2 +
                                                       below[x - 1] / 2 + below[x + 1] / 2 + above[x] +
                                                       below[x] + here[x - 1] + here[x + 1] + 2 * here[x]);
            if (narrow) {
                // (sum × gain) >> 11 from the product's low and high halves.
                const uint16_t low = static_cast<uint16_t>(sum * narrowGain);
                const uint16_t high = static_cast<uint16_t>((uint32_t{sum} * narrowGain) >> 16);
                const uint16_t scaled = static_cast<uint16_t>(high << 5 | low >> 11);
                to[x] = static_cast<uint8_t>(std::min<uint16_t>(scaled, 255));
            } else {
                to[x] = static_cast<uint8_t>(std::min((sum * gain) >> 11, 255));
            }
        }
    }
}

namespace {

// The glyph into its planes at target: an atlas cell for size 0, else a sized cell of
// (size + 12) × (size + 20).
void RenderGlyphPlanes(int code, int size, uint8_t* target) {
    const bool sized = size > 0;
    const int width = sized ? size + 12 : gGlyphCell.width;
    const int height = sized ? size + 20 : gGlyphCell.height;
    const size_t planeBytes = static_cast<size_t>(width) * static_cast<size_t>(height);
    GlyphSource source;
    if (!FontGlyphSource(code, width, height, sized, source)) return;
    PutPictureShapes(code, width, height, sized, source);
    std::memset(target, 0, planeBytes * 2);
    CopyIntoFillPlane(source, target, width, height);
    BlurOutlinePlane(target, target + planeBytes, width, height);
}

} // namespace

void RenderGlyph(int code, int size) {
    PrepareFonts();
    if (size < 0 || size > kMaxGlyphSize) return;
    if (size == 0) {
        if (uint8_t* cell = AtlasCell(code)) RenderGlyphPlanes(code, 0, cell);
        return;
    }
    // Cleared before anything else, so a glyph the font cannot give leaves nothing of the last
    // sized glyph behind.
    gGlyphWork[2].assign(static_cast<size_t>(size + 12) * static_cast<size_t>(size + 20) * 2, 0);
    SetGlyphFontSize(size);
    RenderGlyphPlanes(code, size, gGlyphWork[2].data());
}

void RenderGlyphIntoCell(int code, uint8_t* cell) {
    RenderGlyphPlanes(code, 0, cell);
}
