// The command keywords in the order they are tried, and the operand writer of each.
#include <charconv>
#include <string_view>

#include "core/ScriptReporter.h"
#include "core/Sub.h"
#include "script/CompileInternal.h"

namespace {

constexpr int kOpNothing = 0;
constexpr int kOpAssignment = 6;
constexpr int kSpriteNameLimit = 5;  // the sprite slots
constexpr int kFlagValueLimit = 125; // what fits a record of 255 bytes
constexpr int kLoopBlock = 2;
constexpr int kConditionBlock = 1;

std::string Field(const CommandArgs& args, int n) {
    return GetArgField(args.upper, n);
}
int IntField(const CommandArgs& args, int n) {
    return GetArgInt(args.upper, n);
}
bool StartsWithDigit(const std::string& text) {
    return !text.empty() && IsAsciiDigit(text[0]);
}

void WriteOperands(const CommandKeyword& keyword, const CommandArgs& args) {
    EmitByte(keyword.opcode);
    std::string_view operands = keyword.operands;
    while (!operands.empty()) {
        size_t end = std::min(operands.find(' '), operands.size());
        std::string_view operand = operands.substr(0, end);
        operands.remove_prefix(std::min(end + 1, operands.size()));
        char kind = operand[0];
        std::string_view where = operand.substr(1);
        int number = 0;
        std::from_chars(where.data(), where.data() + where.size(), number);
        if (kind == '=') {
            EmitByte(number);
            continue;
        }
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
    if (Field(args, 0).empty()) {
        // A record must carry an opcode: this one does nothing.
        ReportCompileError(CompileMessage("パラメータ不正"));
        EmitByte(kOpNothing);
        return;
    }
    WriteOperands(keyword, args);
}

void WriteSprites(const CommandKeyword& keyword, const CommandArgs& args) {
    int transition = 1;
    std::vector<std::string> names;
    for (int k = 0; k < 6; ++k) {
        std::string field = GetArgFieldOrEnd(args.upper, k);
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
    EmitByte(keyword.opcode);
    EmitTimeByte(transition);
    EmitByte(static_cast<int>(names.size()));
    for (const std::string& name : names)
        EmitStringOperand(name);
}

void WriteSeOff(const CommandKeyword& keyword, const CommandArgs& args) {
    EmitByte(keyword.opcode);
    EmitByte(Field(args, 0).empty() ? 255 : IntField(args, 0));
}

void WriteSlotOrNone(const CommandKeyword& keyword, const CommandArgs& args) {
    int slot = IntField(args, 0);
    EmitByte(keyword.opcode);
    EmitByte(slot < 0 ? 255 : slot);
}

void WriteIf(const CommandKeyword& keyword, const CommandArgs& args) {
    auto& state = gCompilerState;
    EmitByte(keyword.opcode);
    state.blockKinds[state.blockDepth] = kConditionBlock;
    EmitExpression(args.upper);
    // What follows the condition on the same line is a record of its own.
    size_t command = FindSjis(args.withBlanks, "@");
    size_t assignment = FindSjis(args.withBlanks, "!");
    if (command != std::string::npos) {
        CloseRecord();
        OpenRecord(state.currentLine);
        CompileCommandLine(args.withBlanks.substr(command));
    } else if (assignment != std::string::npos) {
        CloseRecord();
        OpenRecord(state.currentLine);
        EmitByte(kOpAssignment);
        EmitExpression(args.withBlanks.substr(assignment + 1));
    }
}

void WriteElse(const CommandKeyword& keyword, const CommandArgs&) {
    EmitByte(keyword.opcode);
    gCompilerState.blockKinds[gCompilerState.blockDepth] = kConditionBlock;
}

void WriteLoop(const CommandKeyword& keyword, const CommandArgs& args) {
    auto& state = gCompilerState;
    state.blockKinds[state.blockDepth] = kLoopBlock;
    state.loopPositions[state.blockDepth] = state.opcodePos - 3;
    EmitByte(keyword.opcode);
    if (args.upper.empty())
        EmitAlwaysTrueCondition();
    else
        EmitExpression(args.upper);
}

void WriteBreak(const CommandKeyword& keyword, const CommandArgs&) {
    // BREAK goes to the end of the case block around it; a LOOP or plain block has none.
    if (!IsInsideCaseBlock()) RefuseCompile(CompileMessage("BREAK の外側にケースブロックがない"));
    EmitByte(keyword.opcode);
}

void WriteUntil(const CommandKeyword& keyword, const CommandArgs& args) {
    EmitByte(keyword.opcode);
    EmitByte(args.upper == "CV" ? 1 : args.upper == "SE" ? 2 : args.upper == "BGZ" ? 3 : 0);
}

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
    EmitByte(keyword.opcode);
    EmitByte(speed);
    EmitByte(static_cast<int>(steps.size()));
    for (int step : steps)
        EmitByte(step);
}

void WriteWatch(const CommandKeyword& keyword, const CommandArgs& args) {
    EmitByte(keyword.opcode);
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
    EmitByte(keyword.opcode);
    EmitU16(FindOrAddString(args.sourceCase));
}

void WriteFace(const CommandKeyword& keyword, const CommandArgs& args) {
    std::string transition = Field(args, 1);
    EmitByte(keyword.opcode);
    EmitByte(StartsWithDigit(transition) ? ParseIntLiteral(transition) : 1);
    EmitStringOperand(Field(args, 0));
}

void WriteObject(const CommandKeyword& keyword, const CommandArgs& args) {
    std::vector<std::string> fields = {Field(args, 0), Field(args, 1), Field(args, 2)};
    for (int k = 3; k < 6 && !Field(args, k).empty(); ++k)
        fields.push_back(Field(args, k));
    EmitByte(keyword.opcode);
    EmitByte(static_cast<int>(fields.size()));
    for (const std::string& field : fields)
        EmitVariableOperand(field);
}

// The speed is read as a plain decimal number; anything else is refused with the default.
int ScrollSpeed(const std::string& field) {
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
    EmitByte(keyword.opcode);
    EmitStringOperand(Field(args, 0));
    EmitByte(IntField(args, 1));
    EmitByte(ScrollSpeed(Field(args, 2)));
}

void WriteRollMode(const CommandKeyword& keyword, const CommandArgs& args) {
    int lineHeight = IntField(args, 3);
    EmitByte(keyword.opcode);
    EmitByte(IntField(args, 0));
    EmitU16(IntField(args, 1));
    EmitU16(IntField(args, 2));
    EmitByte(lineHeight == 0 ? 40 : lineHeight);
}

void WriteSpriteLayout(const CommandKeyword& keyword, const CommandArgs& args) {
    constexpr int kResetKind = 3;
    int kind = 0;
    std::string values = args.upper;
    const std::string_view kKindLetters = "XYAR";
    size_t letter = values.empty() ? std::string::npos : kKindLetters.find(values[0]);
    if (letter != std::string::npos) {
        kind = static_cast<int>(letter);
        values.erase(0, 2);
    }
    EmitByte(keyword.opcode);
    EmitByte(kind);
    if (kind == kResetKind) return;
    std::vector<int> numbers;
    for (int k = 0; k < 5; ++k) {
        std::string field = GetArgFieldOrEnd(values, k);
        if (field == "_EOL_") break;
        numbers.push_back(field.empty() ? 0x7FFF : ParseIntLiteral(field));
    }
    EmitByte(static_cast<int>(numbers.size()));
    for (int number : numbers)
        EmitU16(number);
}

void WriteBackgroundAnimation(const CommandKeyword& keyword, const CommandArgs& args) {
    std::string name = Field(args, 0);
    int loop = 1;
    if (name.compare(0, 1, "!") == 0) {
        name.erase(0, 1);
        loop = 0;
    }
    std::string transition = Field(args, 1);
    EmitByte(keyword.opcode);
    EmitStringOperand(name);
    EmitTimeByte(transition.empty() ? 1 : ParseIntLiteral(transition));
    EmitByte(loop);
}

int FlagKind(const std::string& field) {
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
    EmitByte(keyword.opcode);
    EmitByte(FlagKind(Field(args, 0)));
    EmitU16(IntField(args, 1));
    EmitU16(IntField(args, 2));
    EmitU16(IntField(args, 3));
}

void WriteFlagList(const CommandKeyword& keyword, const CommandArgs& args) {
    std::vector<int> values;
    for (int k = 2; !Field(args, k).empty(); ++k) {
        if (static_cast<int>(values.size()) == kFlagValueLimit) {
            ReportCompileError(CompileMessage("パラメータ不正"));
            break;
        }
        values.push_back(IntField(args, k));
    }
    EmitByte(keyword.opcode);
    EmitByte(FlagKind(Field(args, 0)));
    EmitByte(static_cast<int>(values.size()));
    EmitU16(IntField(args, 1));
    for (int value : values)
        EmitU16(value);
}

void WriteSync(const CommandKeyword& keyword, const CommandArgs& args) {
    int time = IntField(args, 0);
    std::string kindField = Field(args, 1);
    const std::string_view kKindLetters = "TBSMFW";
    size_t letter = kindField.empty() || time == 0 ? std::string::npos : kKindLetters.find(kindField[0]);
    int kind = letter == std::string::npos ? 0 : static_cast<int>(letter) + 1;
    EmitByte(keyword.opcode);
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
    WriteUnknownCommand(args);
}

const CommandKeyword gCommandKeywords[] = {
    {"BG ", 16, "T1 s0", WriteBackground},
    {"GRA ", 16, "T1 s0", WriteBackground},
    {"BGKEEP ", 17, "T1 s0", WriteBackground},
    {"SPR", 18, "", WriteSprites},
    {"CLRS", 19, "T0", WriteOperands},
    {"CLRB", 19, "T0", WriteOperands},
    {"CV ", 20, "sa", WriteOperands},
    {"SE ", 21, "s0", WriteOperands},
    {"SELOOP", 22, "s0 b1", WriteOperands},
    {"SEOFF", 23, "", WriteSeOff},
    {"XFADE ", 24, "", WriteOperands},
    {"MUSIC ", 25, "i0", WriteOperands},
    {"JMP ", 26, "=0 sa", WriteOperands},
    {"CHAIN ", 26, "=1 sa", WriteOperands},
    {"CALL ", 27, "sa", WriteOperands},
    {"GO ", 28, "sa", WriteOperands},
    {"IF ", 29, "", WriteIf},
    {"ELSE", 30, "", WriteElse},
    {"END", 31, "", WriteOperands},
    {"RETURN", 31, "", WriteOperands},
    {"STOP", 32, "", WriteOperands},
    {"SHAKE ", 35, "b0 i1 i2", WriteOperands},
    {"WIN_OPEN", 36, "i0", WriteOperands},
    {"WIN_CLOSE", 37, "i0", WriteOperands},
    {"SLEEP ", 38, "i0", WriteOperands},
    {"UNTIL", 39, "", WriteUntil},
    {"GAMEINIT", 40, "", WriteOperands},
    {"LOOP", 41, "", WriteLoop},
    {"BRING ", 43, "", WriteBring},
    {"TITLE ", 44, "sa", WriteOperands},
    {"SAVECTRL ", 45, "b0", WriteOperands},
    {"MASK", 46, "sa", WriteOperands},
    {"MAP", 47, "sa", WriteOperands},
    {"DBG_MODE", 48, "b0", WriteOperands},
    {"GAMECLR", 49, "", WriteOperands},
    {"EXITGAME", 50, "", WriteOperands},
    {"LOAD", 51, "b0", WriteOperands},
    {"CJMP", 52, "", WriteMisplacedCaseTable},
    {"SETNAME", 53, "s0 b1", WriteOperands},
    {"CONFIG", 54, "", WriteOperands},
    {"VIEWER ", 55, "b0", WriteOperands},
    {"OVR ", 56, "T1 s0", WriteOperands},
    {"WATCH ", 57, "", WriteWatch},
    {"OBJ_SET ", 59, "b0 s1 i2 i3 b4", WriteOperands},
    {"OBJ_DEL ", 60, "", WriteSlotOrNone},
    {"OBJ_IN ", 61, "=0 b0 i1 i2 i3 i4", WriteOperands},
    {"OBJ_OUT ", 61, "=1 b0 i1 i2 i3 i4", WriteOperands},
    {"OBJ_MOV ", 61, "=2 b0 i1 i2 i3 i4", WriteOperands},
    {"ANIM ", 65, "s0", WriteOperands},
    {"MAINTENANCE", 66, "ba", WriteOperands},
    {"BREAK", 67, "", WriteBreak},
    {"MAKE_MASK ", 68, "ba", WriteOperands},
    {"TW_SET", 69, "ba", WriteOperands},
    {"WEB ", 70, "", WriteWeb},
    {"FACE", 71, "", WriteFace},
    {"VSYNC", 72, "", WriteOperands},
    {"OBJ ", 73, "", WriteObject},
    {"SPECIAL", 74, "b0", WriteOperands},
    {"SCROLL ", 75, "", WriteScroll},
    {"ROLLMODE ", 76, "", WriteRollMode},
    {"GRA_ENTRY ", 77, "sa", WriteOperands},
    {"GAME", 78, "", WriteOperands},
    {"UPDATE", 79, "t0", WriteOperands},
    {"IN_SPR ", 80, "b0 i1 i2 i3", WriteOperands},
    {"OUT_SPR ", 81, "b0 i1 i2 i3", WriteOperands},
    {"MOV_SPR", 82, "b0 i1 i2 i3", WriteOperands},
    {"CLICK", 83, "", WriteOperands},
    {"CLS", 84, "", WriteOperands},
    {"POS_SPR ", 85, "b0 i1 i2 i3", WriteOperands},
    {"MFADE", 86, "i0 s1", WriteOperands},
    {"CHAR", 87, "b0 s1 i2 i3", WriteOperands},
    {"DEL_CHAR", 88, "", WriteSlotOrNone},
    {"MEMCLR", 89, "", WriteOperands},
    {"MULTI ", 90, "s0", WriteOperands},
    {"CHG_TW ", 91, "s0 i1 i2 i3 i4 i5 i6 i7 i8 i9 i10", WriteOperands},
    {"TW_MODE", 92, "b0", WriteOperands},
    {"TRANS_SPR", 93, "b0 b1", WriteOperands},
    {"ZOOM_SPR", 94, "b0 i1 i2", WriteOperands},
    {"DICT", 95, "i0", WriteOperands},
    {"SAVE_THMB", 96, "s0", WriteOperands},
    {"LPSEFO", 97, "i0 b1", WriteOperands},
    {"BGZOOM", 99, "i0 i1 i2 i3", WriteOperands},
    {"LPSEFI", 100, "s0 i1 b2", WriteOperands},
    {"LPSEXF", 101, "s0 i1", WriteOperands},
    {"READFLAG", 102, "b0 d1 d2", WriteOperands},
    {"SEENFLAG", 103, "b0 s1 s2", WriteOperands},
    {"SET_SPR", 104, "", WriteSpriteLayout},
    {"BG_ANIM", 105, "", WriteBackgroundAnimation},
    {"BGCV", 106, "sa", WriteOperands},
    {"EXIT_KAISO", 107, "", WriteOperands},
    {"CALL2 ", 108, "sa", WriteOperands},
    {"MANPU ", 109, "s0 b1", WriteOperands},
    {"SELTREE", 110, "sa", WriteOperands},
    {"FLAGSET ", 111, "", WriteFlagSet},
    {"FLAGSET2 ", 112, "", WriteFlagList},
    {"FULLOPEN", 113, "", WriteOperands},
    {"OBJECT", 109, "s0 b1", WriteOperands},
    {"TITLEMODE ", 115, "b0", WriteOperands},
    {"SYNC", 116, "", WriteSync},
};

} // namespace

const CommandKeyword* FindCommandKeyword(const std::string& key) {
    for (const CommandKeyword& keyword : gCommandKeywords)
        if (key.starts_with(keyword.keyword)) return &keyword;
    return nullptr;
}
