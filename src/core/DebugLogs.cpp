// The debug panes and the error and sequence logs.
#include <memory>

#include "core/DebugLogs.h"
#include "kit/KitSay.h"
#include "kit/KitUserFolders.h"
#include "kit/TextLineList.h"

namespace {

// Panes other than the error pane keep at most this many lines, dropping the oldest in a batch.
constexpr int kPaneLineLimit = 100;
// Trimming happens before the new line is added: a pane already holding 101 lines loses its 20
// oldest, down to 81, then takes the new line for 82.
constexpr int kPaneTrim = 20;

// One shared state for every function here. Before the first PrintDebugLine the panes do not
// exist, so DebugPaneLineCount gives 0 for each pane until then.
struct DebugLogs {
    std::unique_ptr<TextLineList[]> panes; // made on first use
    bool logErrors = false;
    bool logSequence = false;
    TextLineList errors;
    TextLineList sequence;
};
DebugLogs gDebugLogs;

const char kErrorLogName[] = "_LOG_ERR.TXT";
const char kSequenceLogName[] = "_LOG_SEQ.TXT";

} // namespace

// The first problem text covers a folder that cannot be made; once the folder exists, the file's
// own failure reason replaces it. The folder is made again on every call.
bool SaveLogFile(const TextLineList& lines, const char* name) {
    const std::string folder = GetUserFolders().logs;
    std::string problem = "the folder cannot be made";
    if (MakeUserFolder(folder)) {
        const FileResult saved = lines.SaveToFile(folder + "/" + name);
        if (saved) return true;
        problem = saved.Reason();
    }
    SayLine("the log " + folder + "/" + name + " could not be written (" + problem + ")");
    return false;
}

// Both paths come back whatever the switches say, so that start-up can clear either file's
// leftover temporaries.
std::vector<std::string> DebugLogPaths() {
    const std::string folder = GetUserFolders().logs;
    return {folder + "/" + kErrorLogName, folder + "/" + kSequenceLogName};
}

void StartDebugLogs(int errorLog, int sequenceLog) {
    gDebugLogs.logErrors = errorLog != 0;
    gDebugLogs.logSequence = sequenceLog != 0;
}

// A pane outside 0 to 4 is dropped silently. The two logs are kept apart from the panes, so
// trimming a pane never shortens a log.
void PrintDebugLine(int pane, const std::string& text) {
    if (pane < 0 || pane >= kDebugPaneCount) return;
    if (!gDebugLogs.panes) gDebugLogs.panes = std::make_unique<TextLineList[]>(kDebugPaneCount);
    TextLineList& lines = gDebugLogs.panes[pane];
    if (pane != kErrorPane && lines.Count() > kPaneLineLimit)
        for (int i = 0; i < kPaneTrim; ++i)
            lines.Delete(0);
    lines.Add(text);
    if (pane == kErrorPane && gDebugLogs.logErrors) gDebugLogs.errors.Add(text);
    if (pane == kSequencePane && gDebugLogs.logSequence) gDebugLogs.sequence.Add(text);
}

// SaveLogFile is called before the && test, so a failed error log does not stop the sequence log
// from being tried.
int SaveDebugLogs() {
    bool written = true;
    if (gDebugLogs.logErrors) written = SaveLogFile(gDebugLogs.errors, kErrorLogName) && written;
    if (gDebugLogs.logSequence) written = SaveLogFile(gDebugLogs.sequence, kSequenceLogName) && written;
    return written ? 0 : 1;
}

int DebugPaneLineCount(int pane) {
    if (!gDebugLogs.panes || pane < 0 || pane >= kDebugPaneCount) return 0;
    return gDebugLogs.panes[pane].Count();
}

void ResetDebugLogs() {
    // Assigning a fresh state frees the pane array through its unique_ptr, so the next
    // PrintDebugLine makes it again.
    gDebugLogs = DebugLogs{};
}
