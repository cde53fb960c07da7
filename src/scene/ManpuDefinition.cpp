// Loading a comic-symbol definition into a slot: the section of "_object" (or "_manpu") is
// read line by line into frames, type words, effect names, tables, a chain and byte code.
#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "core/FileArchives.h"
#include "core/FilePictures.h"
#include "core/Global.h"
#include "core/InputState.h"
#include "core/MessageState.h"
#include "core/ScriptReporter.h"
#include "core/ScriptVariables.h"
#include "core/Sub.h"
#include "kit/KitSoftImage.h"
#include "kit/Sjis.h"
#include "scene/FrameChange.h"
#include "scene/GraphSprite.h"
#include "scene/ManpuInternal.h"

namespace {

// How many times a run to the end steps a DEVOTE or CLICK animation at most.
constexpr int kRunToEndLimit = 1000;

// What the lines of one definition have said so far.
struct DefinitionFlags {
    bool typeSeen = false;
    bool cont = false;
    bool backWord = false;
    bool abs2Word = false;
    bool setsWait = false;
};

void Report(const std::string& utf8, const std::string& sjis = "") {
    ReportScriptMessage(kRunTimeMessage, Utf8ToSjis(utf8) + sjis);
}

// The fields of a line after the key, up to the last one it has.
std::vector<std::string> FieldsAfterKey(const std::string& line) {
    std::vector<std::string> fields;
    for (int n = 1;; ++n) {
        std::string field = GetArgFieldOrEnd(line, n);
        if (field == "_EOL_") break;
        fields.push_back(std::move(field));
    }
    return fields;
}

// The definition list's lines: "_object", or "_manpu" when a game has that instead.
bool LoadDefinitionFile(std::vector<std::string>* lines) {
    if (LoadDefinitionLines("_object", lines) == 0 || LoadDefinitionLines("_manpu", lines) == 0) return true;
    Report("漫符の定義ファイル_objectがない");
    return false;
}

// The first line of the section, past its name line; false when the list has none. While
// skipping, a definition's ":$" section stands in for it.
bool FindSection(const std::vector<std::string>& lines, const std::string& name, size_t* first) {
    const bool skipping = gSkipping != 0 || gCtrlHeld != 0 || gVarG[FastEffects] != 0;
    const std::string wanted[] = {":$" + name, ":" + name};
    for (int form = skipping ? 0 : 1; form < 2; ++form) {
        for (size_t i = 0; i < lines.size(); ++i) {
            if (!SjisEqualNoCase(lines[i], wanted[form])) continue;
            *first = i + 1;
            return true;
        }
    }
    return false;
}

bool HoldsCharacter(int slot) {
    const int count = gSpriteState[kSpriteCountIndex];
    const SpriteSlot& sprite = gSpriteSlots[slot];
    return (count == -1 || slot < count) && sprite.partCount > 0 && sprite.baseCacheSlot >= 0;
}

// The top centre of the character's base picture; the anchor stays where it was when the
// position holds no character.
void AnchorAtTop(int slot, ManpuSlot& s) {
    if (!HoldsCharacter(slot)) return;
    const SpriteSlot& sprite = gSpriteSlots[slot];
    s.anchorX = sprite.x + gSpriteBaseCache[sprite.baseCacheSlot].width / 2;
    s.anchorY = sprite.y;
}

// The centre of the character's first part (the face), else as AnchorAtTop.
void AnchorAtFace(int slot, ManpuSlot& s) {
    const SpriteSlot& sprite = gSpriteSlots[slot];
    if (!HoldsCharacter(slot) || sprite.partCount < 2 || sprite.parts[0].cacheSlot < 0) {
        AnchorAtTop(slot, s);
        return;
    }
    const SpritePart& part = sprite.parts[0];
    const SpriteCacheEntry& picture = gSpritePartCache[part.cacheSlot];
    s.anchorX = sprite.x + part.dx + picture.width / 2;
    s.anchorY = sprite.y + part.dy + picture.height / 2;
}

void ReadType(const std::string& line, int slot, DefinitionFlags& flags) {
    ManpuSlot& s = gManpuSlots[slot];
    flags.typeSeen = true;
    for (int n = 1; n <= 3; ++n) {
        const std::string word = GetArgField(line, n);
        if (word == "ABS") {
            s.anchorX = s.anchorY = 0;
        } else if (word == "ABS2") {
            flags.abs2Word = true;
        } else if (word == "FACE") {
            AnchorAtFace(slot, s);
        } else if (word == "TOP") {
            AnchorAtTop(slot, s);
        } else if (word == "BACK") {
            flags.backWord = true;
        } else if (word == "DEVOTE" || word == "CLICK") {
            gManpuWaitMode = word == "DEVOTE" ? kManpuWaitForAnimation : kManpuWaitForClick;
            gStopStepping = 1;
            flags.setsWait = true;
        } else if (word == "CONT") {
            flags.typeSeen = false;
            flags.cont = true;
            s.state = kManpuRunning;
        } else if (word == "OFF_MEM") {
            s.loadOnDemand = 1;
        }
    }
}

// The frame names of a GRA_C line: base + number, as wide as the largest number needs.
std::vector<std::string> CountedFrameNames(const std::string& base, int count) {
    const char* format = count <= 9 ? "%d" : count <= 99 ? "%02d" : "%03d";
    std::vector<std::string> names;
    for (int n = 1; n <= count; ++n) {
        char number[8];
        std::snprintf(number, sizeof number, format, n);
        names.push_back(base + number);
    }
    return names;
}

int FrameCountWithinLimit(long long count, const std::string& line) {
    if (count > kManpuFrameLimit) {
        Report("漫符エラー:too many frames: ", line);
        return kManpuFrameLimit;
    }
    return static_cast<int>(std::max(count, 0LL));
}

// columns x rows cells of one picture, row by row from the top left; false when the sheet
// does not load or has no cells (the frames are there, without pictures).
bool CutSheet(const std::string& line, std::vector<ManpuFrame>* frames) {
    const int columns = GetArgInt(line, 2), rows = GetArgInt(line, 3);
    frames->resize(FrameCountWithinLimit(static_cast<long long>(columns) * rows, line));
    const int sheet = columns > 0 && rows > 0 ? LoadImageFromArchives(GetArgField(line, 1)) : -1;
    if (sheet == -1) return false;
    int width = 0, height = 0;
    GetSoftImageDimensions(sheet, &width, &height);
    const int cellWidth = width / columns, cellHeight = height / rows;
    for (size_t i = 0; i < frames->size(); ++i) {
        ManpuFrame& frame = (*frames)[i];
        const int column = static_cast<int>(i) % columns, row = static_cast<int>(i) / columns;
        frame.soft = CreateSoftImageARGB8(cellWidth, cellHeight);
        TransferSoftImageRect(frame.soft, 0, 0, sheet, column * cellWidth, row * cellHeight, cellWidth,
                              cellHeight);
        frame.width = cellWidth;
        frame.height = cellHeight;
    }
    DeleteSoftImageHandle(sheet);
    return true;
}

// A TYPE line before the frames makes them a new animation: the slot starts from its
// defaults, keeping what this definition has read so far.
void ClearSlotForNewAnimation(ManpuSlot& s) {
    ManpuSlot fresh;
    fresh.definition = std::move(s.definition);
    fresh.anchorX = s.anchorX;
    fresh.anchorY = s.anchorY;
    fresh.loadOnDemand = s.loadOnDemand;
    fresh.code = std::move(s.code);
    fresh.tables = s.tables;
    fresh.seNames = std::move(s.seNames);
    fresh.chain = std::move(s.chain);
    FreeManpuFrames(s);
    s = std::move(fresh);
}

void ReadFrames(const std::string& key, const std::string& line, int slot, const DefinitionFlags& flags) {
    ManpuSlot& s = gManpuSlots[slot];
    if (flags.typeSeen) ClearSlotForNewAnimation(s);
    FreeManpuFrames(s);
    std::vector<std::string> names;
    if (key == "GRA_C") {
        const long long count = GetArgInt(line, 2);
        names = CountedFrameNames(GetArgField(line, 1), FrameCountWithinLimit(count, line));
    } else if (key == "GRA_S") {
        const bool cut = CutSheet(line, &s.frames);
        if (cut) s.state = kManpuRunning;
        RebuildManpuGraphs(slot);
        return;
    } else {
        names = FieldsAfterKey(line);
        names.erase(std::find(names.begin(), names.end(), ""), names.end());
        names.resize(FrameCountWithinLimit(static_cast<long long>(names.size()), line));
    }
    // Frames loaded on demand come from GRA_C lines only.
    const bool onDemand = s.loadOnDemand != 0 && key == "GRA_C";
    for (std::string& name : names) {
        ManpuFrame frame;
        frame.name = std::move(name);
        if (!onDemand) {
            frame.soft = LoadImageFromArchives(frame.name);
            GetSoftImageDimensions(frame.soft, &frame.width, &frame.height);
        }
        s.frames.push_back(std::move(frame));
    }
    s.state = kManpuRunning;
    RebuildManpuGraphs(slot);
}

void ReadEffectNames(const std::string& line, ManpuSlot& s) {
    s.seNames = FieldsAfterKey(line);
    if (s.seNames.size() > kManpuSeLimit) {
        Report("漫符エラー:too many effect names: ", line);
        s.seNames.resize(kManpuSeLimit);
    }
}

// "TABLE" [digit] [R or S] ":" values.
void ReadTable(const std::string& key, const std::string& line, ManpuSlot& s) {
    std::string rest = key.substr(5);
    int index = 0;
    if (!rest.empty() && rest[0] >= '0' && rest[0] <= '9') {
        index = rest[0] - '0';
        rest.erase(0, 1);
    }
    if (rest.size() > 1 || (rest.size() == 1 && rest != "R" && rest != "S")) {
        Report("漫符エラー:", line);
        return;
    }
    std::vector<int32_t> values;
    for (const std::string& field : FieldsAfterKey(line))
        values.push_back(ParseIntLiteral(field));
    if (rest == "R" && values.size() > 2) {
        const std::vector<int32_t> back(values.rbegin() + 1, values.rend() - 1);
        values.insert(values.end(), back.begin(), back.end());
    }
    if (values.size() > kManpuTableCapacity) {
        Report("漫符エラー:too many table values: ", line);
        values.resize(kManpuTableCapacity);
    }
    ManpuTable& table = s.tables[static_cast<size_t>(index)];
    table = ManpuTable{};
    std::copy(values.begin(), values.end(), table.values.begin());
    table.length = static_cast<int>(values.size());
    table.stops = rest == "S";
}

// Each comma-separated command of a line; a line starting with "#" is one command.
void CompileCommandLine(const std::string& line, ManpuCode& code) {
    if (line[0] == '#') {
        CompileManpuCommand(line, code);
        return;
    }
    size_t start = 0;
    while (start <= line.size()) {
        size_t comma = line.find(',', start);
        if (comma == std::string::npos) comma = line.size();
        std::string command = line.substr(start, comma - start);
        command.erase(0, command.find_first_not_of(' '));
        command.erase(command.find_last_not_of(' ') + 1);
        CompileManpuCommand(command, code);
        start = comma + 1;
    }
}

void ReadLine(const std::string& line, int slot, DefinitionFlags& flags) {
    ManpuSlot& s = gManpuSlots[slot];
    s.code.line = line;
    const std::string key = line[0] == '#' ? std::string() : GetArgField(line, 0);
    if (key == "GRA_C" || key == "GRA_S" || key == "GRA") {
        ReadFrames(key, line, slot, flags);
    } else if (key == "TYPE") {
        ReadType(line, slot, flags);
    } else if (key == "SE") {
        ReadEffectNames(line, s);
    } else if (key.compare(0, 5, "TABLE") == 0) {
        ReadTable(key, line, s);
    } else if (key == "CHAIN") {
        s.chain = GetArgField(line, 1);
    } else {
        CompileCommandLine(line, s.code);
    }
}

void RunToEnd(int slot) {
    ManpuSlot& s = gManpuSlots[slot];
    for (int step = 0; step < kRunToEndLimit && gManpuWaitMode != kNoManpuWait; ++step) {
        s.wait = 0;
        if (s.state != kManpuRunning) break;
        ExecuteManpuOp(slot);
    }
}

} // namespace

void StartManpu(const std::string& name, int slot, int runToEnd) {
    if (slot < 0 || slot >= kManpuSlotCount) return;
    ManpuSlot& s = gManpuSlots[slot];
    if (name.empty()) {
        if (!s.definition.empty()) StopManpu(slot);
        return;
    }
    if (name == s.definition) return;
    s.definition = name;
    std::vector<std::string> lines;
    if (!LoadDefinitionFile(&lines)) return;
    size_t line = 0;
    if (!FindSection(lines, SjisUpper(name), &line)) {
        Report("漫符の定義がない:", name);
        return;
    }
    s.code = ManpuCode{};
    gManpuRunning[slot] = name;
    s.loadOnDemand = 0;
    s.chain.clear();
    DefinitionFlags flags;
    for (; line < lines.size() && (lines[line].empty() || lines[line][0] != ':'); ++line) {
        const std::string upper = SjisUpper(lines[line]);
        if (upper == "@END") continue;
        ReadLine(upper, slot, flags);
    }
    CloseManpuCode(s.code);
    s.pc = 0;
    if (flags.backWord) s.layer = 0;
    s.absoluteSubs = flags.abs2Word ? 1 : 0;
    if (!flags.cont) gManpuChained[slot] = name;
    // A wait on an animation that does not run would hold the script for good.
    if (flags.setsWait && s.state != kManpuRunning) gManpuWaitMode = kNoManpuWait;
    MarkFrameChanged();
    if (runToEnd != 0) RunToEnd(slot);
}
