// The journal of a change of several files: which temporary file goes to which name, and which
// name goes. It is on disk, whole, before the first of them moves, so that a kill at any moment
// leaves what the next start needs to finish the change. Internal to src/kit/KitFile*.cpp.
#pragma once

#include <string>
#include <vector>

#include "kit/KitFileResult.h"

struct JournalStep {
    // A file made whole under a temporary name; or, with `to` empty, a name that goes.
    std::string from;
    // Where it is renamed to.
    std::string to;
};

// The journal's name in a folder.
std::string JournalPathIn(const std::string& folder);
// Writes the journal at `path`, synced with its folder. Refused when one is there.
FileResult WriteJournal(const std::string& path, const std::vector<JournalStep>& steps);
// Carries out the steps not yet carried out, syncs the folders they touched, and removes the
// journal. Unfinished, naming every name not yet as the change leaves it, when a step fails.
FileResult CarryOutJournal(const std::string& path, const std::vector<JournalStep>& steps);
// The journal at `path`, if there is one, carried out; one that is not whole was never
// complete, so no step of it was made, and it is removed.
FileResult FinishJournal(const std::string& path);
