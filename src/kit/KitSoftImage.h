// Soft images: pixel buffers in main memory with direct row access. ARGB8 and XRGB8 images
// hold B, G, R, A bytes per pixel in rows of exactly width x 4 bytes; mask images one byte
// per pixel in rows of exactly width bytes. New images are zeroed, but for those made for
// overwriting. The fourth byte of an
// XRGB8 pixel is never read as alpha: such a picture is opaque.
#pragma once

#include <cstdint>

enum class SoftImageFormat { ARGB8, XRGB8, Mask8 };

// Width and height from 1 to kMaxSoftImageSide; -1 when out of range or out of memory.
constexpr int kMaxSoftImageSide = 16384;
int CreateSoftImageARGB8(int width, int height);
int CreateSoftImageXRGB8(int width, int height);
int CreateSoftImageMask8(int width, int height);
// A new image whose bytes are unset, for a caller that writes every pixel before anything
// reads one (a decoder): zeroing them first would touch every byte twice.
int CreateSoftImageForOverwrite(SoftImageFormat format, int width, int height);
int DeleteSoftImageHandle(int soft);
// 0 on success, -1 for a dead handle.
int GetSoftImageDimensions(int soft, int* width, int* height);
// ARGB8 for a dead handle.
SoftImageFormat GetSoftImageFormat(int soft);
// The first row, to read or write; nullptr for a dead handle. Graphs and duplicates made from
// the image share its bytes until either side writes, so ask again after making one rather
// than writing through a pointer from before.
uint8_t* GetSoftImagePixels(int soft);
// True when every pixel is opaque: an XRGB8 image, or an ARGB8 one whose alpha bytes are all
// 255 (worked out once until the image is next written). False for a mask or a dead handle.
bool SoftImageIsOpaque(int soft);
// True when a graph or another image still holds the image's bytes, so that letting the image
// go would free none of them. False for a dead handle.
bool SoftImageBytesShared(int soft);
// The first row, to read only: shared bytes are never copied for it. nullptr for a dead handle.
const uint8_t* ReadSoftImagePixels(int soft);
// Copies w x h pixels from (sx, sy) of src to (dx, dy) of dst, converting the format and
// clipping against both images; a pixel keeps its place relative to the rectangle, so a
// negative position cuts the rectangle's start on both sides. 32-bit pixels are copied whole
// except that an ARGB8 destination gets alpha 255 from an XRGB8 source; a mask takes the blue
// byte of a 32-bit pixel and a mask pixel becomes opaque grey. 0 on success (also when
// nothing is left), -1 for a dead handle. A copy that covers the whole destination does not
// copy its shared bytes first.
int TransferSoftImageRect(int dst, int dx, int dy, int src, int sx, int sy, int w, int h);
// A new image of src's size in the given format holding src's pixels as
// TransferSoftImageRect would copy them. Where that changes no byte the two share their
// pixels until either is written. -1 for a dead handle or out of memory.
int DuplicateSoftImage(int src, SoftImageFormat format);
// colour is 0xAARRGGBB, written as it is to 32-bit images and as its blue byte to masks;
// the rectangle is clipped to the image; a fill of the whole image does not copy its shared
// bytes first.
int FillSoftImageColor(int soft, int x, int y, int w, int h, uint32_t colour);
// PNG of the image's pixels (RGBA for ARGB8, RGB for XRGB8, grey for Mask8), written to a
// temporary file and renamed. 0 on success.
int SaveSoftImagePng(int soft, const char* utf8Path);

// For the kit's own drawing code: converts count pixels between formats by the rules of
// TransferSoftImageRect.
void ConvertPixelRow(SoftImageFormat from, const uint8_t* src, SoftImageFormat to, uint8_t* dst, int count);
