// The records made from lines that are not commands: text, speakers, waits, assignments,
// labels and remarks; the read marks of text lines; the voice-timed events.
#include "core/Global.h"
#include "core/Init.h"
#include "core/InputState.h"
#include "core/MessageState.h"
#include "core/ScriptVariables.h"
#include "script/AppCommandOps.h"
#include "script/Expression.h"
#include "script/Script.h"
#include "script/ScriptCodeReader.h"
#include "script/ScriptOpcodes.h"

namespace {

// RunClickWait sets its auto-wait from this fixed count rather than from counted characters.
constexpr int kFixedAutoWaitCharacters = 20;

void InsertTimedEvent(const TimedEvent& event) {
    TimedEventQueue& queue = gTimedEvents;
    // When the queue is full, or its count is negative, the event is dropped without a report.
    if (queue.count < 0 || queue.count >= kTimedEventCapacity) return;
    // In front of the first event of the same time or later: the newest of equal times runs first.
    int at = 0;
    // With times 10, 20, 20 and 30 queued, a new 20 gets at=1 and goes before both older 20s.
    while (at < queue.count && queue.events[at].time < event.time)
        ++at;
    // Shifts events from the end back to `at` to open a gap; count below the capacity keeps
    // events[count] in range.
    for (int i = queue.count; i > at; --i)
        queue.events[i] = queue.events[i - 1];
    queue.events[at] = event;
    ++queue.count;
}

} // namespace

int MarkTextLineRead(int slot) {
    int colour = gVarS[UnreadTextColour];
    // Each line of a script has its own read flag, offset by the script's base.
    int flag = gScriptSlots[slot].line + gScriptReadFlagBase;
    // During a Ctrl skip the line always reports as unread, and neither skip mode nor hover
    // changes; a line read before still gets the read colour when ColourReadText is set.
    if (gCtrlSkip != 0) {
        gVarS[LineAlreadyRead] = 0;
        if (TestReadFlag(flag))
            return gVarG[ColourReadText] != 0 ? gVarS[ReadTextColour] : gVarS[UnreadTextColour];
        SetReadFlag(flag);
        return gVarS[UnreadTextColour];
    }
    // A negative base means the script keeps no read flags: every line counts as read and no flag
    // is set.
    if (gScriptReadFlagBase < 0) {
        gVarS[LineAlreadyRead] = 1;
        return colour;
    }
    if (TestReadFlag(flag)) {
        if (gVarG[ColourReadText] != 0) colour = gVarS[ReadTextColour];
        gVarS[LineAlreadyRead] = 1;
        // Skipping resumes on read text when the player asked for it.
        if (gVarG[SkipMode] == 1) gCommandOps.SetSkipping(gSkipRequest);
    } else {
        gVarS[LineAlreadyRead] = 0;
        // Skipping stops at unread text unless the mode skips everything.
        if (gVarG[SkipMode] < 2) gCommandOps.SetSkipping(0);
    }
    // The quick buttons' hover is updated only when the read state differs from the previous
    // line's.
    if (gVarS[LineAlreadyRead] != gLastLineReadState) {
        gCommandOps.UpdateQuickButtonHover();
        gLastLineReadState = gVarS[LineAlreadyRead];
    }
    // The flag is set only after the tests, so a line shown for the first time counts as unread.
    SetReadFlag(flag);
    return colour;
}

StepEnding RunTextLine(const ScriptRecordStep& step) {
    std::string text = gCommandOps.SubstituteNames(ScriptStringOperand(step.slot, ReadCodeU16(step.slot)));
    if (ScriptCodeFaulted()) return kYield;
    // In rolling text mode the line joins the roll and yields, with no read mark and no layout.
    if (gGameMode == kRollingTextMode) {
        gCommandOps.AddRollLine(text);
        return kYield;
    }
    gPendingLine = text;
    gScriptSlots[step.slot].pos = gScriptWorkPos;
    // The text's position is kept as ResumePosition, so it points at this record.
    gVarS[ResumePosition] = gScriptWorkPos;
    gTextColour = MarkTextLineRead(step.slot);
    // While skipping, one more step runs on.
    if (gSkipping != 0) gStepsToRunOn = 1;
    gCommandOps.LayoutMessageLine();
    return kCommonExit;
}

StepEnding RunRemarkLine(const ScriptRecordStep& step) {
    ReadCodeU16(step.slot);
    if (ScriptCodeFaulted()) return kYield;
    // The operand is read and thrown away; the only effect is setting gStepsToRunOn to 1.
    gStepsToRunOn = 1;
    return kCommonExit;
}

StepEnding RunBlankLine(const ScriptRecordStep&) {
    if (gGameMode == kRollingTextMode) gCommandOps.AddRollLine(std::string());
    return kCommonExit;
}

StepEnding RunTextClickWait(const ScriptRecordStep&) {
    // In paging mode the auto-wait is worked out from the characters counted since the last wait.
    if (gGameConfig[kCfgPagingMode] != 0) gCommandOps.ComputeAutoWait(gAutoCharCount);
    gAutoCharCount = 0;
    gScriptWaitState = kWaitPageClick;
    return kYield;
}

StepEnding RunClickWait(const ScriptRecordStep&) {
    gScriptWaitState = kWaitClick;
    gCommandOps.ComputeAutoWait(kFixedAutoWaitCharacters);
    gAutoCharCount = 0;
    return kYield;
}

StepEnding RunAssignment(const ScriptRecordStep& step) {
    EvaluateExpression(kAssignment, step.slot);
    return kCommonExit;
}

StepEnding RunLabel(const ScriptRecordStep& step) {
    // The label byte is read and skipped: labels matter only to FindLabel.
    ReadCodeByte(step.slot);
    return kCommonExit;
}

StepEnding RunSpeakerByNumber(const ScriptRecordStep& step) {
    int n = ReadCodeByte(step.slot);
    if (ScriptCodeFaulted()) return kYield;
    // A number at or past kPlayerNameCount gives an empty speaker name.
    std::string name = n < kPlayerNameCount ? gGameConfigText[n] : std::string();
    // A speaker line marks the line's read flag just as a text line does, and its colour follows.
    int colour = MarkTextLineRead(step.slot);
    gCommandOps.SetSpeakerName(name, colour);
    gPageSpeaker = name;
    return kCommonExit;
}

StepEnding RunSpeakerByText(const ScriptRecordStep& step) {
    // The index is read signed, so -1 gives the empty text, as ScriptStringOperand takes it.
    std::string name = gCommandOps.SubstituteNames(ScriptStringOperand(step.slot, ReadCodeI16(step.slot)));
    if (ScriptCodeFaulted()) return kYield;
    int colour = MarkTextLineRead(step.slot);
    gCommandOps.SetSpeakerName(name, colour);
    gPageSpeaker = name;
    return kCommonExit;
}

StepEnding RunUnknownLine(const ScriptRecordStep& step) {
    ReadCodeU16(step.slot);
    return kCommonExit;
}

StepEnding RunSync(const ScriptRecordStep& step) {
    int slot = step.slot;
    TimedEvent event;
    // The kind fixes the operands that follow: 1 has text, a and b; 2 and 4 have text and a; 3 and
    // 5 have text only; any other kind has none.
    event.time = ReadCodeU16(slot);
    event.kind = ReadCodeByte(slot);
    event.a = 0;
    event.b = 0;
    switch (event.kind) {
    case 1:
        event.text = ScriptStringOperand(slot, ReadCodeU16(slot));
        event.a = ReadCodeU16(slot);
        event.b = ReadCodeU16(slot);
        break;
    case 2:
    case 4:
        event.text = ScriptStringOperand(slot, ReadCodeU16(slot));
        event.a = ReadCodeU16(slot);
        break;
    case 3:
    case 5:
        event.text = ScriptStringOperand(slot, ReadCodeU16(slot));
        break;
    default:
        break;
    }
    // Faults are checked once, after all reads, so a faulted record queues nothing.
    if (ScriptCodeFaulted()) return kYield;
    InsertTimedEvent(event);
    return kCommonExit;
}
