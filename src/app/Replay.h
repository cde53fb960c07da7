// A scripted player for the headless kit: timed input, frame captures and dumps of the variable
// space, read from a text file, so that a run of a game can be repeated exactly and checked.
//
// One action a line: the frame (the count of window-message pumps, from 0: one per main-loop
// iteration), a verb and its arguments. Blank lines and lines starting with '#' are skipped.
//   N press left|right|middle X Y     the button goes down with the pointer at X, Y
//   N release left|right|middle X Y   the button comes up
//   N move X Y                        the pointer moves (window pixels)
//   N wheel STEPS                     notches, positive away from the player
//   N keydown KEY, N keyup KEY        a scan code, or escape, enter, ctrl, shift, space, up,
//                                     down, pageup, pagedown, backspace
//   N drop PATH                       a file dropped on the window (the rest of the line)
//   N text UTF8                       typed into the open text field (the rest of the line)
//   N capture FILE.png                the frame last shown, as PNG
//   N variables FILE.txt              V, S, G and the F and E flags as text
//   N quit                            the window is closed
// Actions of one frame run in file order before that pump takes the input in. Relative paths
// count from the folder that was current when the file was read.
#pragma once

#include <string>
#include <vector>

enum class ReplayVerb {
    kPress,
    kRelease,
    kMove,
    kWheel,
    kKeyDown,
    kKeyUp,
    kDrop,
    kText,
    kMenu,
    kCapture,
    kVariables,
    kQuit
};

struct ReplayAction {
    int frame = 0;
    ReplayVerb verb = ReplayVerb::kQuit;
    int x = 0;
    int y = 0;
    int value = 0; // button bit, wheel steps or key code
    // a dropped path, typed text or a window-menu label (Shift-JIS), or a file to write (UTF-8)
    std::string text;
};

// The actions of a replay text, sorted by frame (file order within a frame). False with the
// line and the fault in *problem when a line is not understood.
bool ParseReplay(const std::string& text, const std::string& baseFolder, std::vector<ReplayAction>* actions,
                 std::string* problem);

// Reads the file named by TOLV_REPLAY, when set, and makes it the headless kit's pump hook.
// 0 when there is no replay or it was installed; 1, reported on stderr, when it cannot run.
int StartReplayFromEnvironment();
// Installs parsed actions as the pump hook (tests drive the engine in-process with it).
void StartReplay(std::vector<ReplayAction> actions);
// The hook StartReplay installs: runs the actions due by this pump. A pump hook of its own
// (the soak run's) calls it to play the replay beside what it does.
void RunDueReplayActions(int pumpIndex);

// The variable space as the replay writes it: one NAME=VALUE line for every V, S and G that is
// not 0 and every F and E flag that is set, in address order.
std::string FormatVariableDump();
