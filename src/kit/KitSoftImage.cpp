/*
 * Keeps every soft image in one handle table, each entry holding its format, its size and a
 * SharedPixels block of exactly width × height × bytes-per-pixel bytes. Creating and adopting
 * check the size before an entry is added. Duplicating shares the bytes where the format change
 * alters none of them. Code that reads pixels takes the block's data and never copies it. Code
 * that writes first asks for Writable, or for Overwritable when it will write every byte, so bytes
 * still held by a graph or another image are copied or replaced first. TransferSoftImageRect and
 * FillSoftImageColor clip in 64 bits and then work one row at a time.
 */
#include "kit/KitSoftImage.h"

#include <cstring>
#include <new>
#include <vector>

#include "kit/HandleTable.h"
#include "kit/KitClip.h"
#include "kit/KitDrawInternal.h"
#include "kit/KitPngWrite.h"
#include "kit/KitSharedPixels.h"

namespace {

struct SoftImage {
    SoftImageFormat format;
    int width;
    int height;
    SharedPixels pixels;
};

HandleTable<SoftImage>& SoftImages() {
    static HandleTable<SoftImage> table;
    return table;
}

// Mask8 is one byte per pixel; ARGB8 and XRGB8 are both four, which is why those two can share
// bytes.
size_t BytesPerPixel(SoftImageFormat format) {
    return format == SoftImageFormat::Mask8 ? 1 : 4;
}

// The pixel (x, y) of an image whose first row is at base.
template <typename Byte> Byte* PixelAt(const SoftImage& image, Byte* base, int x, int y) {
    size_t bpp = BytesPerPixel(image.format);
    // Worked in size_t: at x = 2, y = 1 in a 10-pixel-wide ARGB8 image this is (1 × 10 + 2) × 4 =
    // byte 48.
    return base + (static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * bpp;
}

int CreateSoftImage(SoftImageFormat format, int width, int height, bool zeroed) {
    // The size is checked before anything is allocated; a 100 × 50 ARGB8 image then takes 20000
    // bytes.
    if (width <= 0 || height <= 0 || width > kMaxSoftImageSide || height > kMaxSoftImageSide) return -1;
    size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * BytesPerPixel(format);
    // SharedPixels throws std::bad_alloc when the pool cannot give the bytes; that failure becomes
    // -1 and no handle is taken.
    try {
        SharedPixels pixels(bytes, zeroed);
        return SoftImages().Add(SoftImage{format, width, height, std::move(pixels)});
    } catch (const std::bad_alloc&) {
        return -1;
    }
}

// A rectangle equal to the whole image means every byte will be written, so the old values need
// not be kept.
bool CoversImage(const SoftImage& image, int64_t x, int64_t y, int64_t w, int64_t h) {
    return x == 0 && y == 0 && w == image.width && h == image.height;
}

} // namespace

int CreateSoftImageARGB8(int width, int height) {
    return CreateSoftImage(SoftImageFormat::ARGB8, width, height, true);
}
int CreateSoftImageXRGB8(int width, int height) {
    return CreateSoftImage(SoftImageFormat::XRGB8, width, height, true);
}
int CreateSoftImageMask8(int width, int height) {
    return CreateSoftImage(SoftImageFormat::Mask8, width, height, true);
}
int CreateSoftImageForOverwrite(SoftImageFormat format, int width, int height) {
    return CreateSoftImage(format, width, height, false);
}

// Dropping the entry lets go of its SharedPixels; the bytes themselves stay alive while a graph or
// duplicate still holds them.
int DeleteSoftImageHandle(int soft) {
    return SoftImages().Remove(soft) ? 0 : -1;
}

int GetSoftImageDimensions(int soft, int* width, int* height) {
    SoftImage* image = SoftImages().Get(soft);
    if (!image) return -1;
    *width = image->width;
    *height = image->height;
    return 0;
}

SoftImageFormat GetSoftImageFormat(int soft) {
    SoftImage* image = SoftImages().Get(soft);
    return image ? image->format : SoftImageFormat::ARGB8;
}

// Writable copies shared bytes first and forgets the cached alpha scan, so the pointer can change
// after a share; it is nullptr when that copy cannot be made.
uint8_t* GetSoftImagePixels(int soft) {
    SoftImage* image = SoftImages().Get(soft);
    return image ? image->pixels.Writable() : nullptr;
}

// data() neither copies nor forgets the alpha scan, so reading keeps the bytes shared.
const uint8_t* ReadSoftImagePixels(int soft) {
    SoftImage* image = SoftImages().Get(soft);
    return image ? image->pixels.data() : nullptr;
}

bool SoftImageIsOpaque(int soft) {
    const SoftImage* image = SoftImages().Get(soft);
    if (!image || image->format == SoftImageFormat::Mask8) return false;
    // XRGB8 is opaque by definition and is never scanned; only ARGB8 reaches the cached alpha
    // scan.
    return image->format == SoftImageFormat::XRGB8 || image->pixels.AllAlphaOpaque();
}

bool SoftImageBytesShared(int soft) {
    const SoftImage* image = SoftImages().Get(soft);
    return image && image->pixels.Shared();
}

SharedPixels ShareSoftImagePixels(int soft) {
    SoftImage* image = SoftImages().Get(soft);
    // Copying the SharedPixels raises its use count, so the image's next write access copies
    // instead of writing into the shared bytes.
    return image ? image->pixels : SharedPixels{};
}

int AdoptSoftImagePixels(SoftImageFormat format, int width, int height, SharedPixels pixels) {
    if (width <= 0 || height <= 0 || width > kMaxSoftImageSide || height > kMaxSoftImageSide) return -1;
    // The block must match the size exactly: a 10 × 10 Mask8 image needs 100 bytes, and a block of
    // 400 is refused.
    if (pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * BytesPerPixel(format))
        return -1;
    try {
        return SoftImages().Add(SoftImage{format, width, height, std::move(pixels)});
    } catch (const std::bad_alloc&) {
        return -1;
    }
}

// The branches are tried in order, so a mask-to-mask copy is caught by the first one before the
// Mask8 cases. A 32-bit-to-mask conversion keeps byte 0, the blue one.
void ConvertPixelRow(SoftImageFormat from, const uint8_t* src, SoftImageFormat to, uint8_t* dst, int count) {
    size_t n = static_cast<size_t>(count);
    if (from == to) {
        std::memcpy(dst, src, n * BytesPerPixel(to));
    } else if (to == SoftImageFormat::Mask8) {
        for (size_t i = 0; i < n; ++i)
            dst[i] = src[i * 4];
    } else if (from == SoftImageFormat::Mask8) {
        for (size_t i = 0; i < n; ++i) {
            dst[i * 4 + 0] = dst[i * 4 + 1] = dst[i * 4 + 2] = src[i];
            dst[i * 4 + 3] = 255;
        }
    } else if (to == SoftImageFormat::ARGB8) {
        // Whole little-endian words, so that the loop vectorises.
        for (size_t i = 0; i < n; ++i) {
            uint32_t pixel;
            std::memcpy(&pixel, src + i * 4, 4);
            // On a little-endian word this sets byte 3, the alpha, so the bytes 10, 20, 30, 0
            // become 10, 20, 30, 255.
            pixel |= 0xFF000000u;
            std::memcpy(dst + i * 4, &pixel, 4);
        }
    } else {
        // ARGB8 to XRGB8: the bytes go as they are, because an XRGB8 image never reads its fourth
        // byte as alpha.
        std::memcpy(dst, src, n * 4);
    }
}

int TransferSoftImageRect(int dst, int dx, int dy, int src, int sx, int sy, int w, int h) {
    SoftImage* to = SoftImages().Get(dst);
    SoftImage* from = SoftImages().Get(src);
    if (!to || !from) return -1;
    // In 64 bits, so a start plus a length near INT_MAX cannot overflow. Each axis is clipped
    // against the source and then against the destination, and the other end is passed along so
    // both starts move together.
    int64_t x0 = sx, y0 = sy, x1 = dx, y1 = dy, cw = w, ch = h;
    ClipSpan(x0, x1, cw, from->width);
    ClipSpan(x1, x0, cw, to->width);
    ClipSpan(y0, y1, ch, from->height);
    ClipSpan(y1, y0, ch, to->height);
    if (cw <= 0 || ch <= 0) return 0;
    // The same image may be both ends; rows then go in the order that reads before writing.
    bool upward = to == from && y1 > y0;
    uint8_t* toBase =
        to != from && CoversImage(*to, x1, y1, cw, ch) ? to->pixels.Overwritable() : to->pixels.Writable();
    if (!toBase) return -1;
    const uint8_t* fromBase = to == from ? toBase : from->pixels.data();
    for (int64_t i = 0; i < ch; ++i) {
        int64_t row = upward ? ch - 1 - i : i;
        const uint8_t* s = PixelAt(*from, fromBase, static_cast<int>(x0), static_cast<int>(y0 + row));
        uint8_t* d = PixelAt(*to, toBase, static_cast<int>(x1), static_cast<int>(y1 + row));
        if (to == from) {
            // Source and destination are one image here, so the format is the same; memmove also
            // allows overlap within a row, as when dx = sx + 1.
            std::memmove(d, s, static_cast<size_t>(cw) * BytesPerPixel(to->format));
        } else {
            ConvertPixelRow(from->format, s, to->format, d, static_cast<int>(cw));
        }
    }
    return 0;
}

int DuplicateSoftImage(int src, SoftImageFormat format) {
    SoftImage* image = SoftImages().Get(src);
    if (!image) return -1;
    // Copying image->pixels shares the bytes; in the converting branch the copy only supplies the
    // width and height.
    SoftImage copy{format, image->width, image->height, image->pixels};
    // ARGB8 to XRGB8 changes no byte under ConvertPixelRow, but XRGB8 to ARGB8 sets the alpha, so
    // that case needs a real copy.
    bool sameBytes = image->format == format ||
                     (image->format == SoftImageFormat::ARGB8 && format == SoftImageFormat::XRGB8);
    if (!sameBytes) {
        int converted = CreateSoftImage(format, copy.width, copy.height, false);
        // The transfer covers the whole new image, so every one of its unset bytes is written.
        if (converted != -1) TransferSoftImageRect(converted, 0, 0, src, 0, 0, copy.width, copy.height);
        return converted;
    }
    try {
        return SoftImages().Add(std::move(copy));
    } catch (const std::bad_alloc&) {
        return -1;
    }
}

int FillSoftImageColor(int soft, int x, int y, int w, int h, uint32_t colour) {
    SoftImage* image = SoftImages().Get(soft);
    if (!image) return -1;
    int64_t x0 = x, y0 = y, cw = w, ch = h, unused = 0;
    // There is no second image to keep in step, so a dummy stands in for the other end.
    ClipSpan(x0, unused, cw, image->width);
    ClipSpan(y0, unused, ch, image->height);
    if (cw <= 0 || ch <= 0) return 0;
    uint8_t* base =
        CoversImage(*image, x0, y0, cw, ch) ? image->pixels.Overwritable() : image->pixels.Writable();
    if (!base) return -1;
    for (int64_t row = y0; row < y0 + ch; ++row) {
        uint8_t* d = PixelAt(*image, base, static_cast<int>(x0), static_cast<int>(row));
        if (image->format == SoftImageFormat::Mask8) {
            // Only the low byte of colour reaches a mask: 0x80112233 writes 0x33.
            std::memset(d, static_cast<uint8_t>(colour), static_cast<size_t>(cw));
        } else {
            FillPixels(d, static_cast<size_t>(cw), colour);
        }
    }
    return 0;
}

int SaveSoftImagePng(int soft, const char* utf8Path) {
    SoftImage* image = SoftImages().Get(soft);
    if (!image || !utf8Path) return -1;
    PngSource source = image->format == SoftImageFormat::ARGB8   ? PngSource::Bgra
                       : image->format == SoftImageFormat::XRGB8 ? PngSource::Bgrx
                                                                 : PngSource::Grey;
    // It reads through data(), so saving never copies shared bytes.
    return WritePngFile(utf8Path, image->pixels.data(), image->width, image->height, source) ? 0 : -1;
}
