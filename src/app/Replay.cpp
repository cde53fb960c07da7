/*
 * Reads a replay script into ReplayAction records, sorts them by frame and plays them through the
 * headless kit's pump hook. StartReplayFromEnvironment reads the file named by TOLV_REPLAY and
 * rejects any kit other than the headless one. It parses the text with ParseReplay and hands the
 * list to StartReplay. StartReplay stores the list in the one function-local ReplayRun and
 * installs RunDueReplayActions as the hook. On each pump that hook runs every action whose frame
 * has come and advances a shared cursor, so the list must already be sorted by frame.
 */
#include "app/Replay.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "core/Global.h"
#include "kit/KitFiles.h"
#include "kit/KitHeadless.h"
#include "kit/KitMenu.h"
#include "kit/KitPngWrite.h"
#include "kit/KitSay.h"
#include "kit/KitWindow.h"
#include "kit/Sjis.h"

namespace {

namespace fs = std::filesystem;

// A script word and the integer it stands for, as looked up by LookUp.
struct NamedValue {
    const char* name;
    int value;
};

// The button word's index becomes action.value and is passed to HeadlessSetMouseButton.
constexpr NamedValue kButtons[] = {{"left", 0}, {"right", 1}, {"middle", 2}};
// ReadKey tries these names before it tries a plain number from 0 to 255.
constexpr NamedValue kKeys[] = {{"escape", 1}, {"backspace", 14}, {"enter", 28}, {"ctrl", 29},
                                {"shift", 42}, {"space", 57},     {"up", 200},   {"pageup", 201},
                                {"down", 208}, {"pagedown", 209}};

// A linear, case-sensitive exact match over the table. *value is written only on a hit, so a miss
// leaves it as it was.
template <size_t N> bool LookUp(const NamedValue (&table)[N], const std::string& name, int* value) {
    for (const NamedValue& entry : table)
        if (name == entry.name) {
            *value = entry.value;
            return true;
        }
    return false;
}

// Consumes one word and accepts it only when the whole word is a base-10 integer within
// ±1,000,000,000, which keeps the cast to int in range. For example, "12x" fails because end stops
// at 'x'.
bool ReadInt(std::istringstream& in, int* value) {
    std::string word;
    if (!(in >> word)) return false;
    char* end = nullptr;
    long parsed = std::strtol(word.c_str(), &end, 10);
    if (end == word.c_str() || *end != '\0' || parsed < -1000000000L || parsed > 1000000000L) return false;
    *value = static_cast<int>(parsed);
    return true;
}

// A name is tried first, so "up" and "200" both give 200. The number path writes *code before the
// range test, so a rejected 300 still leaves 300 in *code.
bool ReadKey(std::istringstream& in, int* code) {
    std::string word;
    if (!(in >> word)) return false;
    if (LookUp(kKeys, word, code)) return true;
    std::istringstream number(word);
    return ReadInt(number, code) && *code >= 0 && *code < 256;
}

// Everything left on the line after leading blanks, with trailing spaces and tabs cut, so paths
// and typed text may hold inner spaces. It is empty when nothing follows.
std::string RestOfLine(std::istringstream& in) {
    std::string rest;
    std::getline(in >> std::ws, rest);
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t'))
        rest.pop_back();
    return rest;
}

// Absolute paths stay as given; relative ones join baseFolder. For example, "shots/a.png" under
// "/run" becomes "/run/shots/a.png".
std::string OutputPath(const std::string& baseFolder, const std::string& path) {
    fs::path p(path);
    return p.is_absolute() ? path : (fs::path(baseFolder) / p).string();
}

// The arguments of one verb; false when they do not fit it.
bool ParseArguments(std::istringstream& in, const std::string& verb, const std::string& baseFolder,
                    ReplayAction* action) {
    std::string word;
    if (verb == "press" || verb == "release") {
        action->verb = verb == "press" ? ReplayVerb::kPress : ReplayVerb::kRelease;
        // The button word must come before X and Y, and all three must parse.
        return in >> word && LookUp(kButtons, word, &action->value) && ReadInt(in, &action->x) &&
               ReadInt(in, &action->y);
    }
    if (verb == "move") {
        action->verb = ReplayVerb::kMove;
        return ReadInt(in, &action->x) && ReadInt(in, &action->y);
    }
    if (verb == "wheel") {
        action->verb = ReplayVerb::kWheel;
        return ReadInt(in, &action->value);
    }
    if (verb == "keydown" || verb == "keyup") {
        action->verb = verb == "keydown" ? ReplayVerb::kKeyDown : ReplayVerb::kKeyUp;
        return ReadKey(in, &action->value);
    }
    if (verb == "drop") {
        action->verb = ReplayVerb::kDrop;
        // Drop, menu and text arguments are converted to Shift-JIS. Emptiness is tested after the
        // conversion, so a line with nothing after the verb fails.
        action->text = Utf8ToSjis(RestOfLine(in));
        return !action->text.empty();
    }
    if (verb == "menu") {
        action->verb = ReplayVerb::kMenu;
        action->text = Utf8ToSjis(RestOfLine(in));
        return !action->text.empty();
    }
    if (verb == "text") {
        action->verb = ReplayVerb::kText;
        action->text = Utf8ToSjis(RestOfLine(in));
        return !action->text.empty();
    }
    // Output paths stay UTF-8 and are resolved against baseFolder here, at parse time, rather than
    // when the action runs.
    if (verb == "capture" || verb == "variables") {
        action->verb = verb == "capture" ? ReplayVerb::kCapture : ReplayVerb::kVariables;
        std::string path = RestOfLine(in);
        if (path.empty()) return false;
        action->text = OutputPath(baseFolder, path);
        return true;
    }
    if (verb == "quit") {
        action->verb = ReplayVerb::kQuit;
        return true;
    }
    // An unknown verb fails here, and ParseReplay then reports the whole line.
    return false;
}

// The installed actions and the index of the first one not yet run. next only grows until
// StartReplay replaces the whole run.
struct ReplayRun {
    std::vector<ReplayAction> actions;
    size_t next = 0;
};

ReplayRun& Run() {
    static ReplayRun run;
    return run;
}

// An empty frame, or a PNG that cannot be written, is only reported through SayLine, and the
// replay goes on.
void CaptureFrame(const std::string& path) {
    int width = 0;
    int height = 0;
    const std::vector<uint8_t>& frame = HeadlessLastFrame(&width, &height);
    if (frame.empty()) {
        SayLine("the replay's capture: no frame has been shown yet for " + path);
    } else if (!WritePngFile(path, frame.data(), width, height, PngSource::Bgrx)) {
        SayLine("the replay's capture: cannot write " + path);
    }
}

// FormatVariableDump's text as a file; false when it cannot be written.
bool WriteVariableDump(const std::string& utf8Path) {
    const std::string text = FormatVariableDump();
    return bool(WriteFileAtomically(utf8Path, text.data(), text.size()));
}

// Press and release first move the pointer, so the button change happens at the script's X, Y.
void RunAction(const ReplayAction& action) {
    switch (action.verb) {
    case ReplayVerb::kPress:
    case ReplayVerb::kRelease:
        HeadlessMoveMouse(action.x, action.y);
        HeadlessSetMouseButton(action.value, action.verb == ReplayVerb::kPress);
        break;
    case ReplayVerb::kMove:
        HeadlessMoveMouse(action.x, action.y);
        break;
    case ReplayVerb::kWheel:
        HeadlessWheel(action.value);
        break;
    case ReplayVerb::kKeyDown:
    case ReplayVerb::kKeyUp:
        HeadlessSetKey(action.value, action.verb == ReplayVerb::kKeyDown);
        break;
    case ReplayVerb::kDrop:
        HeadlessDropFile(action.text);
        break;
    case ReplayVerb::kText:
        HeadlessTypeText(action.text);
        break;
    case ReplayVerb::kMenu:
        // As a click on the item in the window's menu strip, which the headless kit has not.
        ChooseMenuItem(action.text);
        break;
    case ReplayVerb::kCapture:
        CaptureFrame(action.text);
        break;
    case ReplayVerb::kVariables:
        if (!WriteVariableDump(action.text)) SayLine("the replay's variables: cannot write " + action.text);
        break;
    case ReplayVerb::kQuit:
        HeadlessCloseWindow();
        break;
    }
}

// Each nonzero entry adds one line. For example, letter 'V' with values[3] == 7 adds "V3=7\n".
template <typename T> void AppendNonZero(std::string& out, char letter, const T* values, int count) {
    for (int i = 0; i < count; ++i)
        if (values[i] != 0) out += letter + std::to_string(i) + '=' + std::to_string(values[i]) + '\n';
}

// count is in bytes, and bits are numbered from the low bit of each byte. For example, bytes[1] ==
// 0x04 gives index 10, which adds "F10=1".
void AppendSetBits(std::string& out, char letter, const uint8_t* bytes, int count) {
    for (int i = 0; i < count * 8; ++i)
        if ((bytes[i / 8] >> (i % 8)) & 1) out += letter + std::to_string(i) + "=1\n";
}

} // namespace

bool ParseReplay(const std::string& text, const std::string& baseFolder, std::vector<ReplayAction>* actions,
                 std::string* problem) {
    // Cleared first, so after a failure *actions holds the lines parsed before the bad one.
    actions->clear();
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        // A trailing CR is dropped so that files with CRLF line ends parse the same.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream in(line);
        std::string first;
        // first is never empty after a successful >>, so first[0] is in range. A '#' counts only
        // at the start of the first word.
        if (!(in >> first) || first[0] == '#') continue;
        ReplayAction action;
        std::istringstream frame(first);
        std::string verb;
        std::string extra;
        // Reading an extra word rejects leftover arguments. Rest-of-line verbs have already
        // emptied the stream.
        if (!ReadInt(frame, &action.frame) || action.frame < 0 || !(in >> verb) ||
            !ParseArguments(in, verb, baseFolder, &action) || (in >> extra)) {
            *problem = "line " + std::to_string(number) + " is not understood: " + line;
            return false;
        }
        actions->push_back(std::move(action));
    }
    // A stable sort keeps file order within a frame. For example, lines "5 keyup", "2 move", "5
    // capture" run as move, keyup, capture.
    std::stable_sort(actions->begin(), actions->end(),
                     [](const ReplayAction& a, const ReplayAction& b) { return a.frame < b.frame; });
    return true;
}

void StartReplay(std::vector<ReplayAction> actions) {
    // Replacing the whole run resets next to 0, so an earlier replay's actions and cursor are
    // dropped.
    Run() = ReplayRun{};
    Run().actions = std::move(actions);
    HeadlessSetPumpHook(RunDueReplayActions);
}

void RunDueReplayActions(int pumpIndex) {
    ReplayRun& run = Run();
    // Every action with frame <= pumpIndex runs, so actions whose frame was skipped all run
    // together at the next pump.
    while (run.next < run.actions.size() && run.actions[run.next].frame <= pumpIndex)
        RunAction(run.actions[run.next++]);
}

int StartReplayFromEnvironment() {
    const char* path = std::getenv("TOLV_REPLAY");
    // An empty value counts as unset and returns 0.
    if (path == nullptr || *path == '\0') return 0;
    if (GetKitBackend() != KitBackendKind::Headless) {
        SayLine("TOLV_REPLAY plays only in the headless kit (TOLV_KIT=headless)");
        return 1;
    }
    std::ifstream in(PathFromStartFolder(path), std::ios::binary);
    if (!in) {
        SayLine(std::string("cannot read the replay ") + path);
        return 1;
    }
    // The whole file is read in binary, so CRs reach ParseReplay, which strips them.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<ReplayAction> actions;
    std::string problem;
    if (!ParseReplay(text, GetStartFolder(), &actions, &problem)) {
        SayLine(std::string("the replay ") + path + ": " + problem);
        return 1;
    }
    // Only a capture looks at a shown frame.
    HeadlessKeepShownFrames(std::any_of(actions.begin(), actions.end(), [](const ReplayAction& a) {
        return a.verb == ReplayVerb::kCapture;
    }));
    StartReplay(std::move(actions));
    return 0;
}

// The fixed counts are 10000 V, 1000 S and 100 G values. F has 1250 bytes, which is 10000 flags,
// and E has 125 bytes, which is 1000 flags.
std::string FormatVariableDump() {
    std::string out;
    AppendNonZero(out, 'V', gVarV, 10000);
    AppendNonZero(out, 'S', gVarS, 1000);
    AppendNonZero(out, 'G', gVarG, 100);
    AppendSetBits(out, 'F', gFlagF, 1250);
    AppendSetBits(out, 'E', gFlagE, 125);
    return out;
}
