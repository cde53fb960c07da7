// The masks that mask transitions fade through: the rule picture a script names, and the
// built-in masks that the engine paints itself (wipes, noise, random blocks and rows,
// diagonal blocks, a gradient). A mask byte is how long its pixel of the old scene lasts.
#include <algorithm>
#include <cstring>

#include "core/FilePictures.h"
#include "core/Global.h"
#include "core/ScriptRandom.h"
#include "kit/KitDraw.h"
#include "kit/KitSoftImage.h"
#include "scene/GraphSoftOps.h"
#include "scene/GraphTransition.h"
#include "scene/GraphTransitionInternal.h"

int gBuiltinMaskSoft = -1;
int gBuiltinMaskGraph = -1;

namespace {

// Built-in mask kinds.
constexpr int kRowWipe = 0;
constexpr int kColumnWipe = 1;
constexpr int kNoise = 2;
constexpr int kSmallBlocks = 3;
constexpr int kMediumBlocks = 4;
constexpr int kLargeBlocks = 5;
// No pattern of its own was ever settled for kind 6; it paints the random rows of kind 7.
constexpr int kUnsettled = 6;
constexpr int kRandomRows = 7;
constexpr int kDiagonalBlocks = 8;
constexpr int kGradient = 9;

constexpr int kDiagonalBlockSide = 40;

uint8_t* MaskPixels() {
    return GetSoftImagePixels(gBuiltinMaskSoft);
}

uint8_t RandomByte() {
    return static_cast<uint8_t>(NextRandom() & 0xFF);
}

void PaintRandomBlocks(int side) {
    for (int y = 0; y < gScreenSize.height; y += side)
        for (int x = 0; x < gScreenSize.width; x += side)
            FillMaskRect(x, y, x + side, y + side, RandomByte());
}

void PaintMask(int kind) {
    const int width = gScreenSize.width, height = gScreenSize.height;
    switch (kind) {
    case kRowWipe:
        for (int i = 0; i < height; i += 2) {
            DrawMaskLine(0, i, width, i, i * 255 / height);
            DrawMaskLine(0, height - 1 - i, width, height - 1 - i, i * 255 / height);
        }
        break;
    case kColumnWipe:
        for (int i = 0; i < width; i += 2) {
            DrawMaskLine(i, 0, i, height, i * 255 / width);
            DrawMaskLine(width - 1 - i, 0, width - 1 - i, height, i * 255 / width);
        }
        break;
    case kNoise: {
        uint8_t* pixels = MaskPixels();
        for (size_t i = 0; i < static_cast<size_t>(width) * static_cast<size_t>(height); ++i)
            pixels[i] = RandomByte();
        break;
    }
    case kSmallBlocks:
        PaintRandomBlocks(4);
        break;
    case kMediumBlocks:
        PaintRandomBlocks(16);
        break;
    case kLargeBlocks:
        PaintRandomBlocks(64);
        break;
    case kUnsettled:
    case kRandomRows:
        for (int y = 0; y < height; ++y)
            DrawMaskLine(0, y, width, y, RandomByte());
        break;
    case kDiagonalBlocks: {
        const int side = kDiagonalBlockSide;
        const int diagonals = (width + height) / side;
        for (int i = 0; i < diagonals; ++i) {
            for (int j = 0; j < height / side && j <= i; ++j) {
                const int x = (i - j) * side, y = j * side;
                FillMaskRect(x, y, x + side, y + side, i * 255 / diagonals);
            }
        }
        break;
    }
    case kGradient: {
        // A screen narrower than 255 pixels still gets bands of one pixel.
        const int band = std::max(1, width / 255);
        for (int x = 0; x < width; x += band)
            FillMaskRect(x, 0, x + band, height, x * 255 / width);
        break;
    }
    default:
        break;
    }
}

// A rule picture becomes a mask of the game area: one of another size is stretched to it, so
// that every pixel of the old scene has its mask byte. The mask keeps the blue byte of a
// 32-bit picture, and only that byte is kept.
int FitToGameArea(int soft) {
    int width = 0, height = 0;
    if (GetSoftImageDimensions(soft, &width, &height) != 0) return -1;
    const int gameWidth = gScreenSize.width, gameHeight = gScreenSize.height;
    if (width == gameWidth && height == gameHeight) {
        if (GetSoftImageFormat(soft) == SoftImageFormat::Mask8) return soft;
        const int mask = DuplicateSoftImage(soft, SoftImageFormat::Mask8);
        DeleteSoftImageHandle(soft);
        return mask;
    }
    const int fitted = CreateSoftImageMask8(gameWidth, gameHeight);
    const uint8_t* from = ReadSoftImagePixels(soft);
    uint8_t* to = GetSoftImagePixels(fitted);
    if (to != nullptr) {
        const size_t bytes = GetSoftImageFormat(soft) == SoftImageFormat::Mask8 ? 1 : 4;
        for (int y = 0; y < gameHeight; ++y) {
            const size_t sy = static_cast<size_t>((int64_t{y} * 2 + 1) * height / (2 * int64_t{gameHeight}));
            for (int x = 0; x < gameWidth; ++x) {
                const size_t sx =
                    static_cast<size_t>((int64_t{x} * 2 + 1) * width / (2 * int64_t{gameWidth}));
                to[static_cast<size_t>(y) * gameWidth + x] = from[(sy * width + sx) * bytes];
            }
        }
    }
    DeleteSoftImageHandle(soft);
    return fitted;
}

} // namespace

void FreeBuiltinMask() {
    FreeSoft(gBuiltinMaskSoft);
    FreeGraph(gBuiltinMaskGraph);
}

void FillMaskRect(int x1, int y1, int x2, int y2, int value) {
    uint8_t* pixels = MaskPixels();
    if (pixels == nullptr) return;
    const int width = gScreenSize.width;
    const int left = std::max(std::min(x1, x2), 0), right = std::min(std::max(x1, x2), width);
    const int top = std::max(std::min(y1, y2), 0), bottom = std::min(std::max(y1, y2), gScreenSize.height);
    for (int y = top; y < bottom && left < right; ++y)
        std::memset(pixels + static_cast<size_t>(y) * width + left, value & 0xFF,
                    static_cast<size_t>(right - left));
}

void DrawMaskLine(int x1, int y1, int x2, int y2, int value) {
    if (y1 == y2 && y1 >= 0 && y1 < gScreenSize.height) {
        FillMaskRect(x1, y1, x2, y1 + 1, value);
    } else if (x1 == x2 && x1 >= 0 && x1 < gScreenSize.width) {
        FillMaskRect(x1, y1, x1 + 1, y2, value);
    }
}

void MakeTransitionMask(int kind) {
    FreeBuiltinMask();
    gBuiltinMaskSoft = CreateSoftImageMask8(gScreenSize.width, gScreenSize.height);
    if (gBuiltinMaskSoft == -1) return;
    PaintMask(kind);
    gBuiltinMaskGraph = MakeMaskGraphFromSoftImage(gBuiltinMaskSoft);
}

void LoadRuleMask(const std::string& name) {
    gRuleName = name;
    FreeSoft(gRuleMaskSoft);
    FreeGraph(gRuleMaskGraph);
    if (name.empty()) return;
    gRuleMaskSoft = FitToGameArea(LoadImageFromArchives(name));
    gRuleMaskGraph = MakeMaskGraphFromSoftImage(gRuleMaskSoft);
}

void RemakeTransitionGraphs() {
    gTransitionSource = -1;
    gRuleMaskGraph = MakeMaskGraphFromSoftImage(gRuleMaskSoft);
    gBuiltinMaskGraph = MakeMaskGraphFromSoftImage(gBuiltinMaskSoft);
}
