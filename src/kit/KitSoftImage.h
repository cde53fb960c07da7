// Soft images: pixel buffers in main memory with direct row access. ARGB8 and XRGB8 images
// hold B, G, R, A bytes per pixel in rows of exactly width x 4 bytes; mask images one byte
// per pixel in rows of exactly width bytes. New images are zeroed.
#pragma once

#include <cstdint>

enum class SoftImageFormat { ARGB8, XRGB8, Mask8 };

int CreateSoftImageARGB8(int width, int height);
int CreateSoftImageXRGB8(int width, int height);
int CreateSoftImageMask8(int width, int height);
int DeleteSoftImageHandle(int soft);
// 0 on success, -1 for a dead handle.
int GetSoftImageDimensions(int soft, int* width, int* height);
SoftImageFormat GetSoftImageFormat(int soft);
// The first row; nullptr for a dead handle.
uint8_t* GetSoftImagePixels(int soft);
// Copies w x h pixels from (sx, sy) of src to (dx, dy) of dst, converting the format and
// clipping against both images. 0 on success.
int TransferSoftImageRect(int dst, int dx, int dy, int src, int sx, int sy, int w, int h);
// colour is 0xAARRGGBB; the rectangle is clipped to the image.
int FillSoftImageColor(int soft, int x, int y, int w, int h, uint32_t colour);
// PNG of the image's pixels (alpha kept for ARGB8). 0 on success.
int SaveSoftImagePng(int soft, const char* utf8Path);
