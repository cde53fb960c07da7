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
    // A name that cannot be followed (a link loop) is there all the same, to be refused.
    return access(path.c_str(), F_OK) == 0 || errno != ENOENT;
}

bool DeleteSaveFile(const std::string& path) {
    if (unlink(path.c_str()) == 0 || errno == ENOENT) return true;
    ReportSaveProblem("a save could not be deleted", path);
    return false;
}

void ReportSaveProblem(const std::string& problem, const std::string& path) {
    std::fprintf(stderr, "tolv: %s: %s\n", problem.c_str(), path.c_str());
}
