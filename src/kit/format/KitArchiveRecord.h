// One open kit-format archive: its header, its table block in memory and an open handle on
// its file. Internal to KitArchiveReader*.cpp.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kit/format/KitArchiveFormat.h"

struct KitArchiveRecord {
    std::string normalisedPath; // the key the table finds it by
    int useCount = 0;
    int fd = -1;
    uint64_t fileSize = 0;
    uint16_t version = 0;
    bool wideTables = false; // 64-bit tables (version 6)
    uint32_t codePage = kArchiveDefaultCodePage;
    KitArchiveKeyBytes key{};
    uint64_t dataAreaOffset = 0;
    uint64_t fileTableOffset = 0; // relative to the table block
    uint64_t directoryTableOffset = 0;
    std::vector<uint8_t> tableBlock;
};

// One file of an archive as its table describes it.
struct KitArchiveEntry {
    uint64_t dataOffset = 0; // absolute, in the archive file
    uint64_t dataSize = 0;   // after unpacking
    uint64_t packedSize = 0;
    bool packed = false;
};

// Opens and reads the header and table block; false (nothing left open) when the file is
// missing, reads as no archive with either key, has a version above 6 or is cut short.
// *problem says why, and is empty only for a missing file.
bool OpenArchiveFile(const std::string& filePath, const KitArchiveKeyBytes& key,
                     const KitArchiveKeyBytes& fallbackKey, KitArchiveRecord* archive, std::string* problem);
void CloseArchive(KitArchiveRecord* archive);

// Looks up an entry path given as components in the archive's code page: each component but
// the last names a directory, the last a file. False when any is missing.
bool FindArchiveEntry(const KitArchiveRecord& archive, const std::vector<std::string>& components,
                      KitArchiveEntry* entry);

// Reads count bytes at an absolute offset of the archive file, unscrambled with phase.
bool ReadArchiveBytes(const KitArchiveRecord& archive, uint64_t offset, uint64_t count, uint64_t phase,
                      uint8_t* out);
// The phase of an entry's first stored byte: its file offset (versions 1 to 4) or its
// unpacked size (versions 5 and 6).
uint64_t EntryDataPhase(const KitArchiveRecord& archive, const KitArchiveEntry& entry);
