// Compares pictures with golden PNGs in tests/golden. UPDATE_GOLDEN=1 rewrites the golden
// instead; on a mismatch the actual picture and a diff (differing pixels red) are written to
// golden-failures/ in the build folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// name without folder or extension, e.g. "kit_default_font"; pixels B, G, R, A in rows of
// exactly w pixels.
void ExpectMatchesGolden(const std::string& name, const uint8_t* bgra, int w, int h);
// A PNG file as B, G, R, A pixels; false when it cannot be read.
bool LoadPngBgra(const std::string& path, std::vector<uint8_t>& pixels, int& width, int& height);
