// The kit's side of its file layer: the archive extension, the archive keys from the
// settings, and whole-file reads for the kit's loaders. The layer itself is the kit-format
// archive reader (kit/KitArchiveReader.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kit/KitArchiveReader.h"

// The extension of folder archives: a path under folder X is served from "X.<extension>".
void SetArchiveFileExtension(const std::string& extension);

// The keys of kit-format archives: the engine settings QV_KIT_KEY (the key text) and
// QV_KIT_KEY2 (24 hexadecimal digits) under "Software\Vantorel\TOLV", each with this
// engine's own value as its default. Archive tools scramble with the same keys.
KitArchiveKeys ReadKitArchiveKeySettings();

// Files the kit reads whole (pictures, sounds) are far smaller; a larger one is refused.
constexpr uint64_t kMaxKitFileBytes = uint64_t{1} << 30;
// The whole file of a game path, from its archive or the data folder; false when missing.
bool ReadKitFile(const std::string& path, std::vector<uint8_t>& bytes);
