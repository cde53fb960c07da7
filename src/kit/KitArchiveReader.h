// The kit's file layer: every file the kit loads is opened here. A game path is served from
// the kit-format archive named after one of its folders (folder + "." + the archive
// extension, the shortest such folder first), else from the plain file of the data folder.
// Paths are Shift-JIS game paths inside the data folder; an absolute path, a drive letter,
// ".." or a NUL is refused before any file is opened.
//
// Open and close take the layer's lock, so kit threads may open files; read, seek, tell and
// the end test take none and expect one stream to be used by one thread at a time.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "kit/format/KitArchiveFormat.h"

// Handles: 0xF0000000 | generation << 15 | slot; 0 is no file. A closed handle stays dead
// even after its slot is reused.
using DataFileHandle = uint32_t;
constexpr int kMaxOpenDataFiles = 0x8000;

// The layer starts with the kit, or with the first open (then with the keys of the kit's
// settings). Stopping closes every archive that no open file uses.
void StartArchiveLayer(const KitArchiveKeys& keys);
void StopArchiveLayer();
// Behind SetArchiveFileExtension: 1 to 63 characters; anything else restores "DXA".
void StoreArchiveExtension(const std::string& extension);

DataFileHandle OpenDataFileHook(const std::string& path);
// 0, or -1 for a bad handle.
int CloseDataFileHook(DataFileHandle handle);
// The position, -1 for a bad handle.
int64_t TellDataFileHook(DataFileHandle handle);
// origin SEEK_SET, SEEK_CUR or SEEK_END; the result is clamped into the file. 0, -1 for a bad
// handle.
int SeekDataFileHook(DataFileHandle handle, int64_t offset, int origin);
// The number of whole elements read (0 for an element size of 0), -1 for a bad handle.
int64_t ReadDataFileHook(void* buffer, size_t elementSize, size_t count, DataFileHandle handle);
// Hands over the whole file when it is held in memory and nothing of it was read yet (a packed
// entry is unpacked whole when it opens), so that it is not copied; the file reads as empty
// after it. False otherwise, and the file is left as it was.
bool TakeDataFileBytesHook(DataFileHandle handle, std::vector<uint8_t>* bytes);
// -1 once a read has found the end, else 0; -1 for a bad handle.
int DataFileAtEndHook(DataFileHandle handle);
// Every read completes before it returns: 1, or -1 for a bad handle.
int PollDataFileHook(DataFileHandle handle);
