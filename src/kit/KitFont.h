// The kit's default font for simple text, usable before the engine's own fonts exist.
#pragma once

#include <cstdint>
#include <string>

// The size every start of the kit begins with.
constexpr int kKitDefaultFontSize = 16;

void SetDefaultFontSize(int size);
int GetDefaultFontSize();
// Width in pixels of the first `bytes` bytes of a Shift-JIS text.
int GetDefaultFontTextWidth(const std::string& text, int bytes);
// colour and edge are 0xRRGGBB; edge 0 draws no outline. y is the top of the line.
int DrawDefaultFontText(int x, int y, const std::string& text, uint32_t colour, uint32_t edge);
