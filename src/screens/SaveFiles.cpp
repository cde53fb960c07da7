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
    if (!gSaveFolderWritable) {
        SayLine("the folder \"" + gSaveDir + "\" cannot be written: the game plays, but saves are not kept");
        return;
    }
    // A move of saves that a kill or a failing disk cut short is finished before any save is
    // read; until it is, the temporary files it needs stay.
    const FileResult finished = FinishFileMoves(gSaveDir);
    if (finished)
        RemoveLeftoverTemporaries(SaveFileNames());
    else
        ReportSaveProblem("an earlier move of saves could not be finished (" + finished.Reason() +
                              "); its files are kept for the next start",
                          finished.Name());
}

std::vector<std::string> SaveFileNames() {
    std::vector<std::string> names{SystemSavePath()};
    for (int slot = 1; slot <= kSaveSlotCapacity; ++slot)
        names.push_back(SlotSavePath(slot));
    return names;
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
    const FileResult removed = RemoveFile(path);
    if (!removed) ReportSaveWriteProblem("a save could not be deleted", removed.Name(), removed.Reason());
    return bool(removed);
}

void ReportSaveProblem(const std::string& problem, const std::string& path) {
    const std::string line = problem + ": " + path;
    if (gProblemsSaid.insert(line).second) SayLine(line);
}

void ReportSaveWriteProblem(const std::string& problem, const std::string& path, const std::string& reason) {
    if (gSaveFolderWritable)
        ReportSaveProblem(reason.empty() ? problem : problem + " (" + reason + ")", path);
}
