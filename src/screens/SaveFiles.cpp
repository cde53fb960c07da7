#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "kit/KitFiles.h"
#include "screens/Save.h"
#include "screens/SaveInternal.h"

SaveFileWriter gSaveFileWriter = WriteFileAtomically;

std::string SystemSavePath() {
    return gSaveDir + "/save00.sav";
}

std::string SlotSavePath(int slot) {
    char name[32];
    std::snprintf(name, sizeof name, "/save%02d.sav", slot);
    return gSaveDir + name;
}

bool SaveFileExists(const std::string& path) {
    return access(path.c_str(), F_OK) == 0;
}

bool ReadSaveFileStart(const std::string& path, size_t limit, std::vector<uint8_t>* bytes) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    bytes->assign(limit, 0);
    size_t got = std::fread(bytes->data(), 1, limit, file);
    bool ok = std::ferror(file) == 0;
    std::fclose(file);
    bytes->resize(got);
    return ok;
}

bool ReadSaveFile(const std::string& path, std::vector<uint8_t>* bytes) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    bytes->clear();
    uint8_t chunk[65536];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes->insert(bytes->end(), chunk, chunk + got);
    bool ok = std::ferror(file) == 0;
    std::fclose(file);
    return ok;
}

bool DeleteSaveFile(const std::string& path) {
    if (unlink(path.c_str()) == 0 || errno == ENOENT) return true;
    ReportSaveProblem("a save could not be deleted", path);
    return false;
}

void ReportSaveProblem(const char* problem, const std::string& path) {
    std::fprintf(stderr, "tolv: %s: %s\n", problem, path.c_str());
}
