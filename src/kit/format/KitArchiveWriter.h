// Writing kit-format archives: the kitpack tool and test fixtures build archives that the
// file layer reads, in every version it accepts, packed or not, with subfolders.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kit/format/KitArchiveFormat.h"

struct KitArchiveSourceFile {
    std::string path; // Shift-JIS, '\' between subfolders, as it will be asked for
    std::vector<uint8_t> bytes;
};

struct KitArchiveWriteOptions {
    int version = 6;                             // 1 to 6
    bool pack = true;                            // ignored by version 1, which cannot pack
    uint32_t codePage = kArchiveDefaultCodePage; // names are stored in it (version 4 on)
    bool useFallbackKey = false;                 // scramble with KitArchiveFallbackKey instead
};

// The archive's bytes; false when a name cannot be said in the code page, a name is too long,
// or a size passes what the version can hold.
bool BuildKitArchive(const std::vector<KitArchiveSourceFile>& files, const KitArchiveKeys& keys,
                     const KitArchiveWriteOptions& options, std::vector<uint8_t>* archive,
                     std::string* problem);
