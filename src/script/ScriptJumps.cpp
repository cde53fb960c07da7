// Loading scripts into slots, jumps and calls between scripts, the call stack, labels, and
// the records built on them: JMP, CHAIN, CALL, GO, END, CALL2 and EXIT_KAISO.
#include <algorithm>

#include "core/DebugLogs.h"
#include "core/FileArchives.h"
#include "core/Global.h"
#include "core/ScreenRequests.h"
#include "core/ScriptReporter.h"
#include "core/ScriptVariables.h"
#include "kit/Sjis.h"
#include "script/AppCommandOps.h"
#include "script/Script.h"
#include "script/ScriptCodeReader.h"
#include "script/ScriptOpcodes.h"

namespace {

// Slot 0 holds the main script, whose name and position the call stack saves and RunEnd restores;
// slot 1 holds the CALL2 sub-script.
constexpr int kMainSlot = 0;
constexpr int kSubScriptSlot = 1;
// SeekScriptToLine reads a 16-bit line number at offset 0 and a length byte at offset 2, so it
// looks at a record only when at least 4 bytes remain.
constexpr int kRecordHeaderSize = 4;

void Report(const std::string& sjisText) {
    ReportScriptMessage(kRunTimeMessage, sjisText);
}

void ReportMissingScript(const std::string& name) {
    Report(Utf8ToSjis("スクリプト(") + name + Utf8ToSjis(")がない"));
}

void ReportMissingLabel(const std::string& label) {
    Report(Utf8ToSjis("ラベル:") + label);
}

// NAME or NAME:LABEL, split at the first ":".
void SplitScriptTarget(const std::string& text, std::string* name, std::string* label) {
    // With no colon, find gives npos, so substr(0, npos) takes the whole text and the label stays
    // empty; "A:B:C" gives name "A" and label "B:C".
    size_t colon = text.find(':');
    *name = text.substr(0, colon);
    *label = colon == std::string::npos ? std::string() : text.substr(colon + 1);
}

// The code position of `label` in `slot`, -1 when the script has no such label.
int FindLabel(int slot, const std::string& label) {
    int k = gScriptSlots[slot].labelNames.IndexOf(label);
    // A negative index means the label is absent, and an index at or past kScriptLabelCapacity has
    // no stored offset, so both give -1.
    if (k < 0 || k >= kScriptLabelCapacity) return -1;
    return gScriptSlots[slot].labelOffsets[k];
}

// Whether a script archive lists the script, loadable or not.
bool IsScriptArchived(const std::string& upperName) {
    int entry = -1;
    // Only whether some archive of the family holds the name matters; the entry index is thrown
    // away.
    return FindArchiveInFamily(gScriptArchives, kScriptArchiveCount, upperName, &entry) >= 0;
}

// A JMP, CHAIN, CALL or CALL2 whose script did not load: the story goes on after it, so the
// author is told which line asked.
void ReportFailedJump(const ScriptRecordStep& step, const char* command, const std::string& target) {
    // slot.line counts from zero, so the report adds 1.
    const ScriptSlot& slot = gScriptSlots[step.slot];
    Report(slot.name + ":" + std::to_string(slot.line + 1) + ": " + command + " " + target +
           " did not load; the script goes on after it");
}

void PrintCallChain(const std::string& name) {
    std::string chain;
    // The clamp keeps the loop inside gCallStack even if gCallDepth is out of range. The callers
    // are listed bottom first, then the new script: at depth 2 with frames A and B, loading C
    // prints A→B→C.
    int depth = std::clamp(gCallDepth, 0, kCallStackCapacity);
    for (int i = 0; i < depth; ++i)
        chain += gCallStack[i].name + Utf8ToSjis("→");
    PrintDebugLine(kSequencePane, chain + name);
}

bool CallDepthValid() {
    // Depth may equal the capacity: the stack is then full, but EntryBlockDepth still reads frame
    // capacity-1.
    return gCallDepth >= 0 && gCallDepth <= kCallStackCapacity;
}

// The block depth at which the running script was entered: 0 for the script at the bottom.
int EntryBlockDepth() {
    // Each frame stores the gBlockDepth in force at its CALL, so the top frame tells the depth at
    // which the running script began.
    return gCallDepth == 0 ? 0 : gCallStack[gCallDepth - 1].blockDepth;
}

} // namespace

int LoadScriptIntoSlot(const std::string& name, int slot) {
    // A slot out of range fails in the same way as a missing script, with 1.
    if (slot < 0 || slot >= kScriptSlotCount) return 1;
    std::string upper = SjisUpper(name);
    if (LoadCompiledScript(upper, slot) == 1) {
        // A script that is there but refused has already said why.
        if (!IsScriptArchived(upper)) Report(Utf8ToSjis("スクリプト") + name + Utf8ToSjis("がない"));
        return 1;
    }
    // A loaded script starts at its first record; JumpToScript may then move it to a label.
    gScriptSlots[slot].pos = 0;
    // Only loads into the main slot are traced to the sequence pane, so CALL2 sub-scripts never
    // show in the chain.
    if (slot == kMainSlot) PrintCallChain(name);
    // The upper-cased name is what a CALL frame saves and what RunEnd loads again.
    gScriptSlots[slot].name = upper;
    return 0;
}

std::string ScriptLoadProblem(const std::string& name) {
    const std::string upper = SjisUpper(name);
    // An unlisted script is told apart from a listed one that failed, whose reason comes from
    // DescribeScriptFault.
    if (!IsScriptArchived(upper)) return "no script archive holds the script " + upper;
    return DescribeScriptFault(upper);
}

int JumpToScript(const std::string& text, int call) {
    // The depth check comes before any state changes, so a CALL past the limit leaves the stack
    // and the variables as they were.
    if (call == 1 && (gCallDepth < 0 || gCallDepth >= kCallStackCapacity)) {
        Report(Utf8ToSjis("CALLのネストが10段を超えた。") + text);
        return 1;
    }
    std::string upper = SjisUpper(text);
    // These three are reset before the load, whether or not it succeeds.
    gVarS[Negative] = 0;
    gVarS[ColourTone] = 0;
    gVarS[ForcedAutoSpeed] = 0;
    if (call == 1) {
        // The frame keeps the main slot's position, which RunCall has just set to gScriptWorkPos,
        // so RunEnd resumes after the CALL.
        gCallStack[gCallDepth] = {gScriptSlots[kMainSlot].name, gScriptSlots[kMainSlot].pos, gBlockDepth};
        ++gCallDepth;
        gVarS[CallDepthState] = gCallDepth;
    } else {
        // JMP and CHAIN drop the whole call stack: the new script becomes the bottom one, and an
        // END in it then stops with a nesting error.
        gBlockDepth = 0;
        gCallDepth = 0;
    }
    std::string name;
    std::string label;
    SplitScriptTarget(upper, &name, &label);
    if (LoadScriptIntoSlot(name, kMainSlot) != 0) {
        // Undoes the push so that a failed CALL leaves the depth where it was.
        if (call == 1) {
            --gCallDepth;
            gVarS[CallDepthState] = gCallDepth;
        }
        if (!IsScriptArchived(name)) ReportMissingScript(name);
        return 1;
    }
    // A missing label is reported, but the jump still counts as done, from the script's first
    // record.
    if (!label.empty()) {
        int position = FindLabel(kMainSlot, label);
        if (position >= 0)
            gScriptSlots[kMainSlot].pos = position;
        else
            ReportMissingLabel(label);
    }
    // Clears any wait, so the new script runs at once.
    gScriptWaitState = kWaitNone;
    return 0;
}

int JumpToLabel(const std::string& label) {
    // Only the main slot's labels are searched.
    int position = FindLabel(kMainSlot, label);
    if (position < 0) {
        ReportMissingLabel(label);
        return 1;
    }
    gScriptSlots[kMainSlot].pos = position;
    return 0;
}

void SeekScriptToLine(int line) {
    // The smaller of the stated size and the buffer's size bounds the scan, so no read passes
    // either.
    const int size =
        std::min(gScriptSlots[kMainSlot].codeSize, static_cast<int>(gScriptSlots[kMainSlot].code.size()));
    int position = 0;
    // The scan stops at the first record whose line is at or past `line`. The next record starts 3
    // bytes plus the length byte later: a record at 0 with length byte 5 is followed by one at 8.
    while (position + kRecordHeaderSize <= size && CodeI16At(kMainSlot, position) < line) {
        int next = position + 3 + CodeByteAt(kMainSlot, position + 2);
        // No record has the line: stay on the last one.
        if (next + kRecordHeaderSize > size) break;
        position = next;
    }
    // Both positions are set, so the next step starts on the record found.
    gScriptSlots[kMainSlot].pos = position;
    gScriptWorkPos = position;
}

StepEnding RunJump(const ScriptRecordStep& step) {
    // A non-zero first operand byte marks CHAIN, which keeps the scene's resources.
    bool chain = ReadCodeByte(step.slot) != 0;
    std::string target = ScriptStringOperand(step.slot, ReadCodeU16(step.slot));
    // On a faulted operand the step yields before any scene state changes.
    if (ScriptCodeFaulted()) return kYield;
    if (!chain) {
        // Only JMP releases the scene resources and recreates every graph.
        gCommandOps.ReleaseSceneResources(0);
        gCommandOps.RecreateAllGraphs(1);
    }
    // In recollection play a jump loads nothing: it ends the scene and goes back to the viewer.
    if (gVarS[PlayState] == kRecollection) {
        gCommandOps.ReturnToViewer();
        return kYield;
    }
    // A sub-script that jumps moves the main script and runs on itself.
    if (JumpToScript(target, 0) != 0)
        ReportFailedJump(step, chain ? "CHAIN" : "JMP", target);
    else if (step.slot == kMainSlot)
        gScriptWorkPos = gScriptSlots[kMainSlot].pos;
    // Standing positions are reset whether or not the jump loaded.
    gCommandOps.ResetStandingPositions();
    // kCommonExit stores gScriptWorkPos as the slot's position; after a main-slot jump, that
    // position belongs to the new script.
    return kCommonExit;
}

StepEnding RunCall(const ScriptRecordStep& step) {
    std::string target = ScriptStringOperand(step.slot, ReadCodeU16(step.slot));
    if (ScriptCodeFaulted()) return kYield;
    // The slot's position is set past this CALL before the frame is pushed, so a CALL from the
    // main slot saves the point after itself.
    gScriptSlots[step.slot].pos = gScriptWorkPos;
    // On success, gScriptWorkPos follows the loaded script, so kCommonExit keeps the new position
    // rather than the caller's.
    if (JumpToScript(target, 1) == 0)
        gScriptWorkPos = gScriptSlots[step.slot].pos;
    else
        ReportFailedJump(step, "CALL", target);
    gCommandOps.ResetStandingPositions();
    return kCommonExit;
}

StepEnding RunGo(const ScriptRecordStep& step) {
    std::string label = ScriptStringOperand(step.slot, ReadCodeU16(step.slot));
    if (ScriptCodeFaulted()) return kYield;
    // GO searches the labels of the slot that runs it, whereas JumpToLabel always searches the
    // main slot.
    int position = FindLabel(step.slot, label);
    if (position < 0) {
        ReportMissingLabel(label);
        // With no such label, the script goes on after GO.
        return kCommonExit;
    }
    gScriptWorkPos = position;
    // Back to the depth at which the current script was entered.
    if (CallDepthValid()) gBlockDepth = EntryBlockDepth();
    return kCommonExit;
}

StepEnding RunEnd(const ScriptRecordStep& step) {
    // An END while CALL2 runs ends only the sub-script: it clears the name and the flag, and
    // kContinue leaves every position as set.
    if (gVarS[SubScriptRunning] != 0) {
        gSubScriptName.clear();
        gVarS[SubScriptRunning] = 0;
        return kContinue;
    }
    // A recollection entered by one CALL ends by going back to the viewer, not to the caller.
    if (gCallDepth == 1 && gVarS[PlayState] == kRecollection) {
        gCommandOps.ReturnToViewer();
        return kYield;
    }
    gThumbnailName.clear();
    // Depth 0 has no frame to return to; a depth past the capacity has no valid frame.
    if (gCallDepth <= 0 || gCallDepth > kCallStackCapacity) {
        StopScriptWithMessage("ネストエラーでリターンできない");
        return kCommonExit;
    }
    // The block depth is read before the pop, because EntryBlockDepth uses frame gCallDepth-1, the
    // one being left. At depth 2 it reads gCallStack[1].blockDepth, then the depth drops to 1 and
    // frame 1's script is loaded.
    gBlockDepth = EntryBlockDepth();
    --gCallDepth;
    // A caller that can no longer be loaded has nothing to return to.
    if (LoadScriptIntoSlot(gCallStack[gCallDepth].name, kMainSlot) != 0) {
        gGameMode = kScriptEndedMode;
        return kYield;
    }
    // The saved position is set after the load, because LoadScriptIntoSlot resets it to 0.
    gScriptSlots[step.slot].pos = gCallStack[gCallDepth].pos;
    // kYieldKeepPosition stops the dispatcher from overwriting this restored position with
    // gScriptWorkPos.
    return kYieldKeepPosition;
}

StepEnding RunSubScript(const ScriptRecordStep& step) {
    std::string target = ScriptStringOperand(step.slot, ReadCodeU16(step.slot));
    if (ScriptCodeFaulted()) return kYield;
    // The caller's position is stored past CALL2 before slot 1 takes the sub-script.
    gScriptSlots[step.slot].pos = gScriptWorkPos;
    // The name is set before the load and cleared again if the load fails.
    gSubScriptName = target;
    std::string name;
    std::string label;
    SplitScriptTarget(target, &name, &label);
    if (LoadScriptIntoSlot(name, kSubScriptSlot) != 0) {
        if (!IsScriptArchived(name)) ReportMissingScript(name);
        ReportFailedJump(step, "CALL2", target);
        gSubScriptName.clear();
        return kContinue;
    }
    if (!label.empty()) {
        int position = FindLabel(kSubScriptSlot, label);
        if (position >= 0)
            gScriptSlots[kSubScriptSlot].pos = position;
        else
            ReportMissingLabel(label);
    }
    // RunEnd sees this flag and ends only the sub-script.
    gVarS[SubScriptRunning] = 1;
    return kContinue;
}

StepEnding RunExitRecollection(const ScriptRecordStep&) {
    // Outside recollection play, EXIT_KAISO does nothing.
    if (gVarS[PlayState] != kRecollection) return kCommonExit;
    gCommandOps.ReturnToViewer();
    return kYield;
}
