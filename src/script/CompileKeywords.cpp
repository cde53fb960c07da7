// The command keywords in the order they are tried, and the operand writer of each.
#include <charconv>
#include <string_view>

#include "core/ScriptReporter.h"
#include "core/Sub.h"
#include "script/CompileInternal.h"

namespace {

// WriteSprites keeps at most this many names; any more are reported and dropped so that the count
// byte never passes the slots.
constexpr int kSpriteNameLimit = 5;  // the sprite slots
// WriteFlagList stops taking values at this count, reports the rest and keeps the first 125.
constexpr int kFlagValueLimit = 125; // what fits a record of 255 bytes
// These block kinds go into gCompilerState.blockKinds and become the kind byte of the next "{"
// record; the line compiler tests the loop kind as its own constant 2, so both values must stay
// the same.
constexpr int kLoopBlock = 2;
constexpr int kConditionBlock = 1;

// Fields come from the upper-cased argument text, so every string operand written through here is
// upper-cased; WEB alone reads sourceCase instead.
std::string Field(const CommandArgs& args, int n) {
    return GetArgField(args.upper, n);
}
int IntField(const CommandArgs& args, int n) {
    return GetArgInt(args.upper, n);
}
// Only the first byte is tested: "-5" or an empty field counts as a name, not a number.
bool StartsWithDigit(const std::string& text) {
    return !text.empty() && IsAsciiDigit(text[0]);
}

// Walks the operand spec one blank-separated item at a time and writes each in spec order after
// the opcode. For JMP's "=0 sa" it writes the byte 0, then the whole argument text as one string;
// for BG's "T1 s0" it writes field 1 as a time byte (1 when empty), then field 0 as a string.
void WriteOperands(const CommandKeyword& keyword, const CommandArgs& args) {
    EmitOpcode(keyword.opcode);
    std::string_view operands = keyword.operands;
    while (!operands.empty()) {
        // With no blank left, find gives npos and the minimum caps it at the size, so the last
        // item runs to the end.
        size_t end = std::min(operands.find(' '), operands.size());
        std::string_view operand = operands.substr(0, end);
        // Drops the item and its blank; the minimum keeps the last item from stepping past the
        // end.
        operands.remove_prefix(std::min(end + 1, operands.size()));
        char kind = operand[0];
        std::string_view where = operand.substr(1);
        int number = 0;
        // After "a" no digits follow, so the number stays 0 and is not used.
        std::from_chars(where.data(), where.data() + where.size(), number);
        // "=n" writes its constant and reads no argument field.
        if (kind == '=') {
            EmitByte(number);
            continue;
        }
        // "a" takes all of the argument text as one field; any other tail is a field number.
        std::string text = where == "a" ? args.upper : Field(args, number);
        switch (kind) {
        case 'b':
            EmitByte(ParseIntLiteral(text));
            break;
        case 'i':
            EmitU16(ParseIntLiteral(text));
            break;
        case 'd':
            EmitI32(ParseIntLiteral(text));
            break;
        case 's':
            EmitStringOperand(text);
            break;
        case 't':
            EmitTimeByte(ParseIntLiteral(text));
            break;
        case 'T':
            EmitTimeByte(text.empty() ? 1 : ParseIntLiteral(text));
            break;
        }
    }
}

void WriteBackground(const CommandKeyword& keyword, const CommandArgs& args) {
    // BG, GRA and BGKEEP need a name in field 0, even though the spec writes field 1, the
    // transition, first.
    if (Field(args, 0).empty()) {
        // A record must carry an opcode: this one does nothing.
        ReportCompileError(CompileMessage("パラメータ不正"));
        EmitOpcode(Opcode::kNothing);
        return;
    }
    WriteOperands(keyword, args);
}

// Reads up to six fields: one that starts with a digit sets the transition, the last such winning,
// and every other is a name. Fields A, B and 30 give TimeByte 30, count 2, then A and B. The
// record is the opcode, the transition, the count byte and the names.
void WriteSprites(const CommandKeyword& keyword, const CommandArgs& args) {
    int transition = 1;
    std::vector<std::string> names;
    for (int k = 0; k < 6; ++k) {
        std::string field = GetArgFieldOrEnd(args.upper, k);
        // Only the end marker stops the scan: an empty field between others still becomes a name.
        if (field == "_EOL_") break;
        if (StartsWithDigit(field))
            transition = ParseIntLiteral(field);
        else
            names.push_back(field);
    }
    if (static_cast<int>(names.size()) > kSpriteNameLimit) {
        ReportCompileError(CompileMessage("パラメータ不正"));
        names.resize(kSpriteNameLimit);
    }
    EmitOpcode(keyword.opcode);
    EmitTimeByte(transition);
    EmitByte(static_cast<int>(names.size()));
    for (const std::string& name : names)
        EmitStringOperand(name);
}

void WriteSeOff(const CommandKeyword& keyword, const CommandArgs& args) {
    EmitOpcode(keyword.opcode);
    // No argument gives 255; any given number is written as a byte.
    EmitByte(Field(args, 0).empty() ? 255 : IntField(args, 0));
}

void WriteSlotOrNone(const CommandKeyword& keyword, const CommandArgs& args) {
    int slot = IntField(args, 0);
    EmitOpcode(keyword.opcode);
    // A negative slot is written as 255.
    EmitByte(slot < 0 ? 255 : slot);
}

// Marks the current depth as a condition block, so that a "{" on a following line opens with kind
// 1.
void WriteIf(const CommandKeyword& keyword, const CommandArgs& args) {
    auto& state = gCompilerState;
    EmitOpcode(keyword.opcode);
    state.blockKinds[state.blockDepth] = kConditionBlock;
    EmitExpression(args.upper);
    // What follows the condition on the same line is a record of its own.
    size_t command = FindSjis(args.withBlanks, "@");
    size_t assignment = FindSjis(args.withBlanks, "!");
    // "@" is tested before "!", so a line that holds both goes on as a command.
    if (command != std::string::npos) {
        // Closing and reopening the record under the same line number makes the trailing command
        // or assignment a second record of that source line.
        CloseRecord();
        OpenRecord(state.currentLine);
        CompileCommandLine(args.withBlanks.substr(command));
    } else if (assignment != std::string::npos) {
        CloseRecord();
        OpenRecord(state.currentLine);
        EmitOpcode(Opcode::kAssignment);
        // The + 1 skips the "!" itself, as the line compiler does for a line that starts with "!".
        EmitExpression(args.withBlanks.substr(assignment + 1));
    }
}

void WriteElse(const CommandKeyword& keyword, const CommandArgs&) {
    EmitOpcode(keyword.opcode);
    gCompilerState.blockKinds[gCompilerState.blockDepth] = kConditionBlock;
}

void WriteLoop(const CommandKeyword& keyword, const CommandArgs& args) {
    auto& state = gCompilerState;
    state.blockKinds[state.blockDepth] = kLoopBlock;
    // The position lies 3 bytes below the opcode, the size of the u16 line and length byte that
    // open the record. The loop's "}" jumps back to it, and OpenBlock compares the next record
    // with this position + 3 to require the "{" right after.
    state.loopPositions[state.blockDepth] = state.opcodePos - 3;
    EmitOpcode(keyword.opcode);
    // A LOOP with no condition is given one that always holds.
    if (args.upper.empty())
        EmitAlwaysTrueCondition();
    else
        EmitExpression(args.upper);
}

void WriteBreak(const CommandKeyword& keyword, const CommandArgs&) {
    // BREAK goes to the end of the case block around it; a LOOP or plain block has none.
    if (!IsInsideCaseBlock()) RefuseCompile(CompileMessage("BREAK の外側にケースブロックがない"));
    EmitOpcode(keyword.opcode);
}

// The whole argument text must match exactly: CV gives 1, SE 2 and BGZ 3, while anything else,
// empty included, gives 0.
void WriteUntil(const CommandKeyword& keyword, const CommandArgs& args) {
    EmitOpcode(keyword.opcode);
    EmitByte(args.upper == "CV" ? 1 : args.upper == "SE" ? 2 : args.upper == "BGZ" ? 3 : 0);
}

// Takes up to four fields and stops at the first empty one. FAST sets speed 0 and SLOW speed 2
// wherever they stand, the last one winning; the default is 1. Other fields are step bytes, so
// FAST, 3, 4 gives speed 0, count 2, steps 3 and 4.
void WriteBring(const CommandKeyword& keyword, const CommandArgs& args) {
    int speed = 1;
    std::vector<int> steps;
    for (int k = 0; k < 4; ++k) {
        std::string field = Field(args, k);
        if (field.empty()) break;
        if (field == "FAST")
            speed = 0;
        else if (field == "SLOW")
            speed = 2;
        else
            steps.push_back(ParseIntLiteral(field));
    }
    EmitOpcode(keyword.opcode);
    EmitByte(speed);
    EmitByte(static_cast<int>(steps.size()));
    for (int step : steps)
        EmitByte(step);
}

void WriteWatch(const CommandKeyword& keyword, const CommandArgs& args) {
    EmitOpcode(keyword.opcode);
    // ON and OFF write the markers 255 and 254; otherwise a number byte and a variable operand
    // follow.
    if (args.upper == "ON") {
        EmitByte(255);
    } else if (args.upper == "OFF") {
        EmitByte(254);
    } else {
        EmitByte(IntField(args, 0));
        EmitVariableOperand(Field(args, 1));
    }
}

void WriteWeb(const CommandKeyword& keyword, const CommandArgs& args) {
    EmitOpcode(keyword.opcode);
    // The text keeps its source letter case, and FindOrAddString tells case apart, so an address
    // is stored as written.
    EmitU16(FindOrAddString(args.sourceCase));
}

void WriteFace(const CommandKeyword& keyword, const CommandArgs& args) {
    std::string transition = Field(args, 1);
    EmitOpcode(keyword.opcode);
    // The transition is a plain byte here, not a TimeByte, and is 1 unless field 1 starts with a
    // digit.
    EmitByte(StartsWithDigit(transition) ? ParseIntLiteral(transition) : 1);
    EmitStringOperand(Field(args, 0));
}

void WriteObject(const CommandKeyword& keyword, const CommandArgs& args) {
    // The first three fields are always written, even when empty; up to three more follow until
    // the first empty one, so the count runs from 3 to 6.
    std::vector<std::string> fields = {Field(args, 0), Field(args, 1), Field(args, 2)};
    for (int k = 3; k < 6 && !Field(args, k).empty(); ++k)
        fields.push_back(Field(args, k));
    EmitOpcode(keyword.opcode);
    EmitByte(static_cast<int>(fields.size()));
    for (const std::string& field : fields)
        EmitVariableOperand(field);
}

// The speed is read as a plain decimal number; anything else is refused with the default.
int ScrollSpeed(const std::string& field) {
    // An empty field is the default 1 without an error; "2X" stops before its end and is refused
    // as 1.
    if (field.empty()) return 1;
    int speed = 0;
    auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), speed);
    if (error != std::errc() || end != field.data() + field.size()) {
        ReportCompileError(CompileMessage("パラメータ不正"));
        return 1;
    }
    return speed;
}

void WriteScroll(const CommandKeyword& keyword, const CommandArgs& args) {
    EmitOpcode(keyword.opcode);
    EmitStringOperand(Field(args, 0));
    EmitByte(IntField(args, 1));
    EmitByte(ScrollSpeed(Field(args, 2)));
}

void WriteRollMode(const CommandKeyword& keyword, const CommandArgs& args) {
    int lineHeight = IntField(args, 3);
    EmitOpcode(keyword.opcode);
    EmitByte(IntField(args, 0));
    EmitU16(IntField(args, 1));
    EmitU16(IntField(args, 2));
    // A line height of 0 is written as 40.
    EmitByte(lineHeight == 0 ? 40 : lineHeight);
}

// A first letter of X, Y, A or R picks kind 0 to 3; without one the kind is 0 and the whole text
// is numbers. R resets and carries no numbers. Y followed by fields 10, empty and 20 gives kind 1,
// count 3 and 10, 0x7FFF, 20.
void WriteSpriteLayout(const CommandKeyword& keyword, const CommandArgs& args) {
    constexpr int kResetKind = 3;
    int kind = 0;
    std::string values = args.upper;
    const std::string_view kKindLetters = "XYAR";
    // The empty test keeps values[0] from being read on an empty text.
    size_t letter = values.empty() ? std::string::npos : kKindLetters.find(values[0]);
    if (letter != std::string::npos) {
        kind = static_cast<int>(letter);
        // Removes the letter and the one separator character after it.
        values.erase(0, 2);
    }
    EmitOpcode(keyword.opcode);
    EmitByte(kind);
    if (kind == kResetKind) return;
    std::vector<int> numbers;
    for (int k = 0; k < 5; ++k) {
        std::string field = GetArgFieldOrEnd(values, k);
        if (field == "_EOL_") break;
        // An empty field between others becomes 0x7FFF.
        numbers.push_back(field.empty() ? 0x7FFF : ParseIntLiteral(field));
    }
    EmitByte(static_cast<int>(numbers.size()));
    for (int number : numbers)
        EmitU16(number);
}

void WriteBackgroundAnimation(const CommandKeyword& keyword, const CommandArgs& args) {
    std::string name = Field(args, 0);
    int loop = 1;
    // A leading "!" clears the loop byte and is taken off the name; compare reads safely on an
    // empty name.
    if (name.compare(0, 1, "!") == 0) {
        name.erase(0, 1);
        loop = 0;
    }
    std::string transition = Field(args, 1);
    EmitOpcode(keyword.opcode);
    EmitStringOperand(name);
    EmitTimeByte(transition.empty() ? 1 : ParseIntLiteral(transition));
    EmitByte(loop);
}

int FlagKind(const std::string& field) {
    // Only the first character counts: F, V and S give 1 to 3, and anything else or an empty field
    // 0.
    switch (field.empty() ? '\0' : field[0]) {
    case 'F':
        return 1;
    case 'V':
        return 2;
    case 'S':
        return 3;
    default:
        return 0;
    }
}

void WriteFlagSet(const CommandKeyword& keyword, const CommandArgs& args) {
    EmitOpcode(keyword.opcode);
    EmitByte(FlagKind(Field(args, 0)));
    EmitU16(IntField(args, 1));
    EmitU16(IntField(args, 2));
    EmitU16(IntField(args, 3));
}

// Values run from field 2 to the first empty field. The count byte is written before field 1's
// 16-bit value, then the values follow.
void WriteFlagList(const CommandKeyword& keyword, const CommandArgs& args) {
    std::vector<int> values;
    for (int k = 2; !Field(args, k).empty(); ++k) {
        if (static_cast<int>(values.size()) == kFlagValueLimit) {
            ReportCompileError(CompileMessage("パラメータ不正"));
            break;
        }
        values.push_back(IntField(args, k));
    }
    EmitOpcode(keyword.opcode);
    EmitByte(FlagKind(Field(args, 0)));
    EmitByte(static_cast<int>(values.size()));
    EmitU16(IntField(args, 1));
    for (int value : values)
        EmitU16(value);
}

// Field 1's first letter among T, B, S, M, F, W gives kind 1 to 6. Time 100 with B, a name and 5
// writes 100, kind 2, the name and 5.
void WriteSync(const CommandKeyword& keyword, const CommandArgs& args) {
    int time = IntField(args, 0);
    std::string kindField = Field(args, 1);
    const std::string_view kKindLetters = "TBSMFW";
    // A time of 0 forces kind 0 whatever the letter, so no further operands follow.
    size_t letter = kindField.empty() || time == 0 ? std::string::npos : kKindLetters.find(kindField[0]);
    int kind = letter == std::string::npos ? 0 : static_cast<int>(letter) + 1;
    EmitOpcode(keyword.opcode);
    EmitU16(time);
    EmitByte(kind);
    // Every kind but 0 and 6 (W) names something; T also carries two numbers, B and M one.
    if (kind == 0 || kind == 6) return;
    EmitStringOperand(Field(args, 2));
    if (kind == 1 || kind == 2 || kind == 4) EmitU16(IntField(args, 3));
    if (kind == 1) EmitU16(IntField(args, 4));
}

// A case table cannot follow a condition on its line: the line compiler takes CJMP lines
// before they reach the keywords.
void WriteMisplacedCaseTable(const CommandKeyword&, const CommandArgs& args) {
    // The record carries Opcode::kUnknownCommand and the line, not this entry's kCaseJump.
    WriteUnknownCommand(args);
}

// The order decides the match, since the first keyword that begins the key wins: GAMEINIT and
// GAMECLR stand before GAME, which would take them otherwise. A trailing blank keeps keywords
// apart, as "CALL " from CALL2 and "FLAGSET " from FLAGSET2. Entries may share an opcode and
// differ only in a leading constant byte, as JMP and CHAIN or the three OBJ_ moves.
const CommandKeyword gCommandKeywords[] = {
    {"BG ", Opcode::kBackground, "T1 s0", WriteBackground},
    {"GRA ", Opcode::kBackground, "T1 s0", WriteBackground},
    {"BGKEEP ", Opcode::kBackgroundKeep, "T1 s0", WriteBackground},
    {"SPR", Opcode::kSprites, "", WriteSprites},
    {"CLRS", Opcode::kClearSprites, "T0", WriteOperands},
    {"CLRB", Opcode::kClearSprites, "T0", WriteOperands},
    {"CV ", Opcode::kVoice, "sa", WriteOperands},
    {"SE ", Opcode::kSoundEffect, "s0", WriteOperands},
    {"SELOOP", Opcode::kLoopSoundEffect, "s0 b1", WriteOperands},
    {"SEOFF", Opcode::kSoundEffectOff, "", WriteSeOff},
    {"XFADE ", Opcode::kCrossFade, "", WriteOperands},
    {"MUSIC ", Opcode::kMusic, "i0", WriteOperands},
    {"JMP ", Opcode::kJump, "=0 sa", WriteOperands},
    {"CHAIN ", Opcode::kJump, "=1 sa", WriteOperands},
    {"CALL ", Opcode::kCall, "sa", WriteOperands},
    {"GO ", Opcode::kGo, "sa", WriteOperands},
    {"IF ", Opcode::kIf, "", WriteIf},
    {"ELSE", Opcode::kElse, "", WriteElse},
    {"END", Opcode::kEnd, "", WriteOperands},
    {"RETURN", Opcode::kEnd, "", WriteOperands},
    {"STOP", Opcode::kStop, "", WriteOperands},
    {"SHAKE ", Opcode::kShake, "b0 i1 i2", WriteOperands},
    {"WIN_OPEN", Opcode::kWindowOpen, "i0", WriteOperands},
    {"WIN_CLOSE", Opcode::kWindowClose, "i0", WriteOperands},
    {"SLEEP ", Opcode::kSleep, "i0", WriteOperands},
    {"UNTIL", Opcode::kUntil, "", WriteUntil},
    {"GAMEINIT", Opcode::kGameInit, "", WriteOperands},
    {"LOOP", Opcode::kLoop, "", WriteLoop},
    {"BRING ", Opcode::kBring, "", WriteBring},
    {"TITLE ", Opcode::kChapterTitle, "sa", WriteOperands},
    {"SAVECTRL ", Opcode::kSaveControl, "b0", WriteOperands},
    {"MASK", Opcode::kRuleMask, "sa", WriteOperands},
    {"MAP", Opcode::kBattleMap, "sa", WriteOperands},
    {"DBG_MODE", Opcode::kDebugMode, "b0", WriteOperands},
    {"GAMECLR", Opcode::kGameClear, "", WriteOperands},
    {"EXITGAME", Opcode::kExitGame, "", WriteOperands},
    {"LOAD", Opcode::kLoad, "b0", WriteOperands},
    {"CJMP", Opcode::kCaseJump, "", WriteMisplacedCaseTable},
    {"SETNAME", Opcode::kSetName, "s0 b1", WriteOperands},
    {"CONFIG", Opcode::kConfig, "", WriteOperands},
    {"VIEWER ", Opcode::kViewer, "b0", WriteOperands},
    {"OVR ", Opcode::kOverlay, "T1 s0", WriteOperands},
    {"WATCH ", Opcode::kWatch, "", WriteWatch},
    {"OBJ_SET ", Opcode::kObjectSet, "b0 s1 i2 i3 b4", WriteOperands},
    {"OBJ_DEL ", Opcode::kObjectDelete, "", WriteSlotOrNone},
    {"OBJ_IN ", Opcode::kObjectMove, "=0 b0 i1 i2 i3 i4", WriteOperands},
    {"OBJ_OUT ", Opcode::kObjectMove, "=1 b0 i1 i2 i3 i4", WriteOperands},
    {"OBJ_MOV ", Opcode::kObjectMove, "=2 b0 i1 i2 i3 i4", WriteOperands},
    {"ANIM ", Opcode::kAnimation, "s0", WriteOperands},
    {"MAINTENANCE", Opcode::kMaintenance, "ba", WriteOperands},
    {"BREAK", Opcode::kBreak, "", WriteBreak},
    {"MAKE_MASK ", Opcode::kMakeMask, "ba", WriteOperands},
    {"TW_SET", Opcode::kWindowVisible, "ba", WriteOperands},
    {"WEB ", Opcode::kWeb, "", WriteWeb},
    {"FACE", Opcode::kFace, "", WriteFace},
    {"VSYNC", Opcode::kVsync, "", WriteOperands},
    {"OBJ ", Opcode::kObjectWords, "", WriteObject},
    {"SPECIAL", Opcode::kSpecial, "b0", WriteOperands},
    {"SCROLL ", Opcode::kScroll, "", WriteScroll},
    {"ROLLMODE ", Opcode::kRollMode, "", WriteRollMode},
    {"GRA_ENTRY ", Opcode::kCgEntry, "sa", WriteOperands},
    {"GAME", Opcode::kGame, "", WriteOperands},
    {"UPDATE", Opcode::kUpdate, "t0", WriteOperands},
    {"IN_SPR ", Opcode::kSpriteIn, "b0 i1 i2 i3", WriteOperands},
    {"OUT_SPR ", Opcode::kSpriteOut, "b0 i1 i2 i3", WriteOperands},
    {"MOV_SPR", Opcode::kSpriteMove, "b0 i1 i2 i3", WriteOperands},
    {"CLICK", Opcode::kClick, "", WriteOperands},
    {"CLS", Opcode::kClearPage, "", WriteOperands},
    {"POS_SPR ", Opcode::kSpritePosition, "b0 i1 i2 i3", WriteOperands},
    {"MFADE", Opcode::kRuleFade, "i0 s1", WriteOperands},
    {"CHAR", Opcode::kPlaceSprite, "b0 s1 i2 i3", WriteOperands},
    {"DEL_CHAR", Opcode::kDeleteSprite, "", WriteSlotOrNone},
    {"MEMCLR", Opcode::kMemoryClear, "", WriteOperands},
    {"MULTI ", Opcode::kMultiSound, "s0", WriteOperands},
    {"CHG_TW ", Opcode::kCustomWindow, "s0 i1 i2 i3 i4 i5 i6 i7 i8 i9 i10", WriteOperands},
    {"TW_MODE", Opcode::kTextWindowMode, "b0", WriteOperands},
    {"TRANS_SPR", Opcode::kSpriteOpacity, "b0 b1", WriteOperands},
    {"ZOOM_SPR", Opcode::kSpriteZoom, "b0 i1 i2", WriteOperands},
    {"DICT", Opcode::kDict, "i0", WriteOperands},
    {"SAVE_THMB", Opcode::kSaveThumbnail, "s0", WriteOperands},
    {"LPSEFO", Opcode::kLoopSoundFadeOut, "i0 b1", WriteOperands},
    {"BGZOOM", Opcode::kBackgroundZoom, "i0 i1 i2 i3", WriteOperands},
    {"LPSEFI", Opcode::kLoopSoundFadeIn, "s0 i1 b2", WriteOperands},
    {"LPSEXF", Opcode::kLoopSoundCrossFade, "s0 i1", WriteOperands},
    {"READFLAG", Opcode::kReadFlags, "b0 d1 d2", WriteOperands},
    {"SEENFLAG", Opcode::kSeenFlags, "b0 s1 s2", WriteOperands},
    {"SET_SPR", Opcode::kSpriteLayout, "", WriteSpriteLayout},
    {"BG_ANIM", Opcode::kBackgroundAnimation, "", WriteBackgroundAnimation},
    {"BGCV", Opcode::kLoopVoices, "sa", WriteOperands},
    {"EXIT_KAISO", Opcode::kExitRecollection, "", WriteOperands},
    {"CALL2 ", Opcode::kSubScript, "sa", WriteOperands},
    {"MANPU ", Opcode::kManpu, "s0 b1", WriteOperands},
    {"SELTREE", Opcode::kFlowchart, "sa", WriteOperands},
    {"FLAGSET ", Opcode::kFlagSet, "", WriteFlagSet},
    {"FLAGSET2 ", Opcode::kFlagList, "", WriteFlagList},
    {"FULLOPEN", Opcode::kFullOpen, "", WriteOperands},
    {"OBJECT", Opcode::kManpu, "s0 b1", WriteOperands},
    {"TITLEMODE ", Opcode::kTitleMode, "b0", WriteOperands},
    {"SYNC", Opcode::kSync, "", WriteSync},
};

} // namespace

// Names come in table order, trailing blanks kept.
std::vector<std::string> CommandKeywordNames() {
    std::vector<std::string> names;
    for (const CommandKeyword& keyword : gCommandKeywords)
        names.emplace_back(keyword.keyword);
    return names;
}

// A linear scan in table order; for key GAMEINIT the GAMEINIT entry is returned before GAME is
// reached.
const CommandKeyword* FindCommandKeyword(const std::string& key) {
    for (const CommandKeyword& keyword : gCommandKeywords)
        if (key.starts_with(keyword.keyword)) return &keyword;
    return nullptr;
}
