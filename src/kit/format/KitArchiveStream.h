// One open file of the file layer: an archive entry (unpacked in memory when it is stored
// packed, else read in place and unscrambled) or a plain file. Reads never pass its end
// and seeks are clamped into it. Internal to KitArchiveReader*.cpp.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "kit/format/KitArchiveRecord.h"

struct KitArchiveStream {
    KitArchiveRecord* archive = nullptr; // null for a plain file
    KitArchiveEntry entry;
    std::vector<uint8_t> unpacked; // the whole entry, for packed entries
    int plainFd = -1;
    uint64_t size = 0;
    uint64_t position = 0;
    bool atEnd = false;
};

// Opens the entry of an archive; false when the archive lacks it or it is damaged.
bool OpenArchiveEntry(KitArchiveRecord* archive, const std::vector<std::string>& components,
                      KitArchiveStream* stream, std::string* problem);
// Opens a file of the file system as a stream; false when it is missing or no regular file.
bool OpenPlainStream(const std::string& filePath, KitArchiveStream* stream);
void CloseArchiveEntry(KitArchiveStream* stream);

// Bytes read, 0 at the end: a read that finds the position at the end sets the end flag,
// a shorter read does not; any other read clears it.
uint64_t ReadArchiveEntry(KitArchiveStream* stream, void* buffer, uint64_t length);
// Moves an unpacked entry's bytes out when nothing was read yet; the stream is then empty.
bool TakeArchiveEntryBytes(KitArchiveStream* stream, std::vector<uint8_t>* bytes);
// origin SEEK_SET, SEEK_CUR or SEEK_END; false for another origin.
bool SeekArchiveEntry(KitArchiveStream* stream, int64_t offset, int origin);
