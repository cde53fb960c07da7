#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "kit/KitFiles.h"
#include "kit/KitSay.h"
#include "kit/KitUserFolders.h"
#include "screens/Save.h"
#include "screens/SaveInternal.h"

SaveFileWriter gSaveFileWriter = WriteFileAtomically;

namespace {

// False once the start has said that the save folder cannot be written.
bool gSaveFolderWritable = true;
// The lines said in this run: the save screen lists its slots at every opening and page
// change, the player may try a refused save again and again, and on a full disk every save
// fails the same way. One line for each file and reason is enough.
std::set<std::string> gProblemsSaid;

} // namespace

void OpenSaveFolder(const std::string& utf8Path) {
    gSaveDir = utf8Path;
    ForgetLatestSaveSettings();
    gProblemsSaid.clear();
    gSaveFolderWritable = MakeUserFolder(gSaveDir) && IsFolderWritable(gSaveDir);
    if (!gSaveFolderWritable)
        SayLine("the folder \"" + gSaveDir + "\" cannot be written: the game plays, but saves are not kept");
}

std::string SystemSavePath() {
    return gSaveDir + "/save00.sav";
}

std::string SlotSavePath(int slot) {
    char name[32];
    std::snprintf(name, sizeof name, "/save%02d.sav", slot);
    return gSaveDir + name;
}

bool DeleteSaveFile(const std::string& path) {
    if (unlink(path.c_str()) == 0 || errno == ENOENT) return true;
    ReportSaveWriteProblem("a save could not be deleted", path, std::strerror(errno));
    return false;
}

void ReportSaveProblem(const std::string& problem, const std::string& path) {
    const std::string line = problem + ": " + path;
    if (gProblemsSaid.insert(line).second) SayLine(line);
}

void ReportSaveWriteProblem(const std::string& problem, const std::string& path, const std::string& reason) {
    if (gSaveFolderWritable)
        ReportSaveProblem(reason.empty() ? problem : problem + " (" + reason + ")", path);
}
