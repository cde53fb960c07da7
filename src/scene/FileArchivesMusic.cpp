// The music archive's tracks, handed to the streamed-music player. Apart from the rest of the
// archives so that the data tools, which read and write archives, never link the player.
#include <cstdio>

#include "core/FileArchives.h"
#include "core/Global.h"
#include "scene/FileArchivesMusic.h"
#include "scene/SoundStream.h"

std::string ArchiveBgmName(int track) {
    char name[16];
    std::snprintf(name, sizeof name, "M%02d", track);
    return name;
}

int PlayArchiveBgm(int track) {
    int entry = FindArchiveRecord(gBgmArchive, ArchiveBgmName(track));
    if (entry < 0) return 1;
    OpenWadyStream(gBgmArchive.fileName, gBgmArchive.offsets[entry], gBgmArchive.sizes[entry]);
    return 0;
}
