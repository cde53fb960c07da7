// Source lines: defines, the record frame, the line kinds, blocks, case tables and the
// definition-list form.
#include <algorithm>
#include <cstring>

#include "core/Global.h"
#include "core/ScriptReporter.h"
#include "kit/Sjis.h"
#include "script/CompileInternal.h"

namespace {

const std::string kFullWidthYen = "\x81\x8F";       // ￥
const std::string kOpenNameBracket = "\x81\x79";    // 【
const std::string kCloseNameBracket = "\x81\x7A";   // 】
const std::string kBlackCircle = "\x81\x9C";        // ●
const std::string kFullWidthDollar = "\x81\x90";    // ＄
const std::string kFullWidthDigitZero = "\x82\x4F"; // ０; １ to ３ follow it

struct DefinitionMarker {
    const char* line;
    int mode;
    bool stored; // the marker line itself becomes the first string
};

const DefinitionMarker kDefinitionMarkers[] = {
    {"#RULE_MAP_OLD", 3, true}, {"#RULE_ETC", 4, true}, {"#RULE_VIEWER", 5, true},
    {"#RULE_SPR2", 6, true},    {"#RULE_BG2", 6, true}, {"#RULE_SPR", 6, false},
    {"#RULE_BG", 6, false},     {"#RULE_DIC", 7, true}, {"#RULE_ETC2", 8, true},
};
constexpr int kDictionaryMode = 7;
constexpr int kCaseKeepingMode = 8;
constexpr int kLoopBlockKind = 2;

const DefinitionMarker* FindDefinitionMarker(const std::string& line) {
    for (const DefinitionMarker& marker : kDefinitionMarkers)
        if (line == marker.line) return &marker;
    return nullptr;
}

int PagingMode() {
    return gGameConfig[kCfgPagingMode];
}
int NameLineMode() {
    return gGameConfig[kCfgNameLineMode];
}

int CodeSize() {
    return static_cast<int>(gCompilerState.code.size());
}

void CutAt(std::string& text, const std::string& marker, size_t from) {
    size_t pos = FindSjis(text, marker, from);
    if (pos != std::string::npos) text.erase(pos);
}

std::string SubstituteDefines(std::string line) {
    std::string upper = SjisUpper(line);
    for (const auto* defines : {&gCompilerState.globalDefines, &gCompilerState.localDefines}) {
        for (const auto& [name, value] : *defines) {
            // The plain byte search is only a quick test; the match must start on a character.
            if (upper.find(name) == std::string::npos) continue;
            size_t pos = FindSjis(upper, name);
            if (pos == std::string::npos) continue;
            line.replace(pos, name.size(), value);
            upper = SjisUpper(line);
        }
    }
    return line;
}

void ApplyNameLineMode(std::string& line) {
    if (line.compare(0, kOpenNameBracket.size(), kOpenNameBracket) != 0) return;
    if (NameLineMode() == 1) {
        line.erase(0, kOpenNameBracket.size());
        CutAt(line, kCloseNameBracket, 0);
        line.insert(0, ">");
    } else if (NameLineMode() == 2) {
        line.insert(0, ">");
    }
}

// Everything done to a line (after its defines) before its first character decides its
// kind; the case scan looks at lines through the same steps.
std::string PrepareLine(std::string line) {
    // Blanks go first, then tabs: a blank that follows a tab stays, and the line is text.
    line.erase(0, std::min(line.size(), line.find_first_not_of(' ')));
    line.erase(0, std::min(line.size(), line.find_first_not_of('\t')));
    if (line.compare(0, 2, "//") == 0 || line.empty()) return {};
    CutAt(line, ";;", 1);
    CutRemark(line, 1);
    if (line.compare(0, kBlackCircle.size(), kBlackCircle) == 0) line.replace(0, kBlackCircle.size(), "<");
    ApplyNameLineMode(line);
    return line;
}

std::string PrepareScannedLine(const std::string& raw) {
    if (FindDefinitionMarker(raw)) return {};
    return PrepareLine(SubstituteDefines(raw));
}

// Texts in the image end with NUL and cannot hold one.
void RefuseNul(const std::string& line) {
    if (line.find('\0') != std::string::npos) RefuseCompile(CompileMessage("NUL文字がある"));
}

void StoreDefinitionLine(const std::string& raw) {
    RefuseNul(raw);
    if (gCompilerState.mode == kDictionaryMode && raw.empty()) {
        AddString(raw);
        return;
    }
    if (raw.empty() || raw[0] == ';') return;
    std::string line = gCompilerState.mode == kCaseKeepingMode ? raw : SjisUpper(raw);
    std::erase(line, '\t');
    CutAt(line, ";;", 0);
    CutAt(line, "//", 0);
    if (!line.empty()) AddString(line);
}

void AddFixup(int line) {
    auto& state = gCompilerState;
    if (static_cast<int>(state.fixups.size()) >= kCompileFixupCapacity) {
        RefuseCompileOnce(state.fixupOverflowReported, CompileMessage("ケースが100を超えた"));
    } else {
        state.fixups.push_back({line, CodeSize()});
    }
    EmitU16(0);
}

void FillFixups(int line) {
    std::erase_if(gCompilerState.fixups, [line](const CompileFixup& fixup) {
        if (fixup.line != line) return false;
        PatchU16(fixup.position, CodeSize());
        return true;
    });
}

size_t LastCharStart(const std::string& text) {
    size_t last = 0;
    for (size_t i = 0; i < text.size(); i += static_cast<size_t>(SjisCharLength(text, i)))
        last = i;
    return last;
}

void CompileTextLine(std::string text) {
    EmitOpcode(Opcode::kText);
    gCompilerState.previousLineWasText = 1;
    size_t last = LastCharStart(text);
    bool waits = true;
    if (text.compare(last, std::string::npos, "\\") == 0 ||
        text.compare(last, std::string::npos, kFullWidthYen) == 0) {
        text.erase(last);
        waits = false;
    }
    if (waits) gCompilerState.pendingWait = 1;
    EmitU16(FindOrAddString(text));
}

void CompileDefineLine(const std::string& line) {
    EmitOpcode(Opcode::kRemark);
    EmitStringOperand(line);
    std::string name, value;
    if (SplitDefine(line, name, value)) gCompilerState.localDefines.emplace_back(SjisUpper(name), value);
}

void CompileLabel(const std::string& text) {
    auto& state = gCompilerState;
    std::string name = SjisUpper(text);
    int number = state.labels.IndexOf(name);
    bool isNew = false;
    if (number >= 0) {
        // The label keeps its first number and position.
        ReportCompileError(CompileMessage("重複定義") + name);
    } else if (state.labels.Count() >= kScriptLabelCapacity) {
        RefuseCompile(CompileMessage("ラベル数が256超") + name);
        number = 0;
    } else {
        number = state.labels.Count();
        state.labels.Add(name);
        isNew = true;
    }
    EmitOpcode(Opcode::kLabel);
    EmitByte(number);
    if (isNew) state.labelOffsets[number] = CodeSize();
}

bool IsRemark(const std::string& line) {
    return line[0] == ';' || line[0] == '/';
}

void CompileChoice(const std::string& text) {
    // Reached in sequence, a choice line ends the case body around it: outside every case
    // block there is no end to go to.
    if (!IsInsideCaseBlock()) RefuseCompile(CompileMessage("選択肢の外側にケースブロックがない"));
    EmitOpcode(Opcode::kChoice);
    if (text.compare(0, 1, "(") != 0) {
        EmitU16(FindOrAddString(text));
        EmitAlwaysTrueCondition();
        return;
    }
    size_t close = FindSjis(text, ")");
    std::string condition = text.substr(1, close == std::string::npos ? std::string::npos : close - 1);
    std::string choice = close == std::string::npos ? std::string() : text.substr(close + 1);
    EmitU16(FindOrAddString(choice));
    EmitExpression(condition);
}

// 0 to 3 for "$0" to "$3" or "＄０" to "＄３"; -1 for any other text.
int PlayerNameNumber(const std::string& text) {
    for (int n = 0; n < 4; ++n) {
        std::string wideDigit = kFullWidthDigitZero;
        wideDigit[1] = static_cast<char>(wideDigit[1] + n);
        if (text == "$" + std::to_string(n) || text == kFullWidthDollar + wideDigit) return n;
    }
    return -1;
}

void CompileSpeaker(const std::string& text) {
    int number = PlayerNameNumber(text);
    if (number >= 0) {
        EmitOpcode(Opcode::kSpeakerByNumber);
        EmitByte(number);
    } else {
        EmitOpcode(Opcode::kSpeakerByText);
        EmitU16(FindOrAddString(text));
    }
}

void OpenBlock(const std::string& line) {
    auto& state = gCompilerState;
    if (state.blockDepth >= kCompileMaxBlockDepth) {
        ReportCompileError(CompileMessage("ブロックネストが10段を超えた。") + line);
        EmitOpcode(Opcode::kNothing);
        return;
    }
    int depth = state.blockDepth;
    // The "}" of a LOOP block goes back to the LOOP record: the block must be that record's
    // very next one, or the LOOP's condition would not skip it and the jump would leave it.
    if (state.blockKinds[depth] == kLoopBlockKind &&
        state.previousOpcodePos != state.loopPositions[depth] + 3)
        RefuseCompile(CompileMessage("LOOP の直後に { がない"));
    EmitOpcode(Opcode::kBlockOpen);
    EmitByte(state.blockKinds[depth]);
    EmitU16(0);
    state.blockStarts[depth] = CodeSize();
    state.blockLines[depth] = state.currentLine;
    state.caseBlocks[depth] = state.caseBlockDue;
    state.caseBlockDue = false;
    ++state.blockDepth;
}

void CloseBlock(const std::string& line) {
    auto& state = gCompilerState;
    if (state.blockDepth == 0) {
        ReportCompileError(CompileMessage("ブロック { } がおかしい。") + line);
        EmitOpcode(Opcode::kNothing);
        return;
    }
    int depth = --state.blockDepth;
    int kind = state.blockKinds[depth];
    EmitOpcode(Opcode::kBlockClose);
    EmitByte(kind);
    EmitU16(kind == kLoopBlockKind ? state.loopPositions[depth] : state.blockStarts[depth]);
    PatchU16(state.blockStarts[depth] - 2, CodeSize());
    // A LOOP's kind ends with its block: left behind, it would send the "}" of a later plain
    // block at this depth back to the old LOOP. An IF or ELSE kind runs as a plain one does
    // and stays, so that the scripts it is in compile as they always have.
    if (kind == kLoopBlockKind) state.blockKinds[depth] = 0;
    state.caseBlocks[depth] = false;
}

// Reserves the case positions of the "<" lines one level inside the block that follows
// line `line`, and the end position of the "}" that closes it.
void CompileCaseTableTail(int line) {
    auto& state = gCompilerState;
    int countPos = CodeSize();
    EmitByte(0);
    int level = state.blockDepth + 1;
    int depth = state.blockDepth;
    int count = 0;
    int stopLine = -1;
    for (int j = line + 1; j < static_cast<int>(state.sourceLines.size()); ++j) {
        std::string scanned = PrepareScannedLine(state.sourceLines[static_cast<size_t>(j)]);
        if (scanned.empty()) continue;
        if (depth < level && IsRemark(scanned)) continue;
        if (depth < level && scanned[0] != '{') {
            // The case positions would point past lines that run before the block opens.
            state.currentLine = j;
            RefuseCompile(CompileMessage("ケースの表の次の行が { でない"));
            state.currentLine = line;
            EmitU16(0);
            return;
        }
        if (scanned[0] == '<' && depth == level) {
            AddFixup(j);
            ++count;
        } else if (scanned[0] == '{') {
            ++depth;
        } else if (scanned[0] == '}') {
            --depth;
        }
        if (depth < level) {
            stopLine = j;
            break;
        }
    }
    state.code[static_cast<size_t>(countPos)] = static_cast<uint8_t>(count & 0xFF);
    if (count > kChoiceCapacity) RefuseCompile(CompileMessage(kTooManyCasesMessage));
    if (stopLine < 0) {
        RefuseCompile(CompileMessage("ケースブロックが閉じていない"));
        EmitU16(0);
        return;
    }
    AddFixup(stopLine);
}

// The operand text after the command word and one separator; empty when the line is shorter.
std::string OperandAfter(const std::string& upper, size_t length) {
    return upper.size() > length ? upper.substr(length) : std::string();
}

bool CompileCaseTable(const std::string& line) {
    auto& state = gCompilerState;
    std::string upper = SjisUpper(line);
    auto startsWith = [&upper](const char* word) { return upper.compare(1, std::strlen(word), word) == 0; };
    Opcode opcode = startsWith("SELECT")     ? Opcode::kSelect
                    : startsWith("CLICKMAP") ? Opcode::kClickMap
                    : startsWith("SWITCH")   ? Opcode::kSwitch
                    : startsWith("CJMP")     ? Opcode::kCaseJump
                                             : Opcode::kNothing;
    if (opcode == Opcode::kNothing) return false;
    state.blockKinds[state.blockDepth] = 0;
    state.caseBlockDue = true;
    // Choices right after a text line show with it: its added click wait goes.
    if (opcode == Opcode::kSelect && state.pendingWait == 2)
        state.code[static_cast<size_t>(state.previousOpcodePos)] = OpcodeByte(Opcode::kNothing);
    EmitOpcode(opcode);
    if (opcode == Opcode::kSelect) {
        EmitVariableOperand(OperandAfter(upper, 8));
    } else if (opcode == Opcode::kClickMap) {
        EmitStringOperand(OperandAfter(upper, 10));
    } else if (opcode == Opcode::kCaseJump) {
        std::string operand = OperandAfter(upper, 6);
        EmitVariableOperand(operand.empty() ? "S6" : operand);
    }
    CompileCaseTableTail(state.currentLine);
    return true;
}

void CompileLineKind(const std::string& line) {
    switch (line[0]) {
    case '!':
        EmitOpcode(Opcode::kAssignment);
        EmitExpression(line.substr(1));
        break;
    case '#':
        CompileDefineLine(line);
        break;
    case ';':
    case '/':
        EmitOpcode(Opcode::kRemark);
        EmitU16(0xFFFF);
        break;
    case ':':
        CompileLabel(line.substr(1));
        break;
    case '<':
        CompileChoice(line.substr(1));
        break;
    case '>':
        CompileSpeaker(line.substr(1));
        break;
    case '=':
        EmitOpcode(Opcode::kClickWait);
        break;
    case '\\':
        EmitOpcode(Opcode::kClickWaitAfterText);
        break;
    case '{':
        OpenBlock(line);
        break;
    case '}':
        CloseBlock(line);
        break;
    case '@':
    case '*':
        if (!CompileCaseTable(line)) CompileCommandLine(line);
        break;
    default:
        CompileTextLine(line);
        break;
    }
}

void CompileLine(int i) {
    auto& state = gCompilerState;
    const std::string& raw = state.sourceLines[static_cast<size_t>(i)];
    if (const DefinitionMarker* marker = FindDefinitionMarker(raw)) {
        state.mode = marker->mode;
        if (!marker->stored) return;
    }
    if (state.mode != 0) {
        StoreDefinitionLine(raw);
        return;
    }
    // Defines are substituted once, so a value that holds its own name stays as written.
    std::string substituted = SubstituteDefines(raw);
    RefuseNul(substituted);
    if (state.pendingWait == 1) {
        OpenRecord(i);
        EmitOpcode(PagingMode() == 0 ? Opcode::kClickWaitAfterText : Opcode::kNothing);
        CloseRecord();
        state.pendingWait = 2;
    }
    FillFixups(i);
    std::string line = PrepareLine(substituted);
    OpenRecord(i);
    if (line.empty()) {
        bool pageBreak = PagingMode() == 2 && state.previousLineWasText;
        EmitOpcode(pageBreak ? Opcode::kClickWaitAfterText : Opcode::kBlankLine);
        state.previousLineWasText = 0;
        CloseRecord();
        return;
    }
    state.previousLineWasText = 0;
    CompileLineKind(line);
    CloseRecord();
    if (state.pendingWait == 2) state.pendingWait = 0;
}

} // namespace

bool IsInsideCaseBlock() {
    const auto& state = gCompilerState;
    return std::any_of(state.caseBlocks, state.caseBlocks + state.blockDepth,
                       [](bool isCase) { return isCase; });
}

bool SplitDefine(const std::string& line, std::string& name, std::string& value) {
    size_t split = line.find_first_of(" \t");
    if (split == std::string::npos) return false;
    name = line.substr(0, split);
    value = line.substr(split + 1);
    return true;
}

void CompileSourceLines() {
    auto& state = gCompilerState;
    for (int i = 0; i < static_cast<int>(state.sourceLines.size()); ++i) {
        state.currentLine = i;
        CompileLine(i);
    }
    if (state.blockDepth > 0) {
        RefuseCompile(CompileMessage("ブロック { } がおかしい。") + state.sourceLines.back());
        for (int depth = 0; depth < state.blockDepth; ++depth) {
            state.currentLine = state.blockLines[depth];
            ReportCompileError(CompileMessage("この { が閉じていない"));
        }
    }
    if (!state.fixups.empty()) {
        // A case block whose closing line was never compiled as a record.
        state.currentLine = state.fixups.front().line;
        RefuseCompile(CompileMessage("ケースブロックが閉じていない"));
    }
    EmitByte(0);
}
