/*
 * Writes numbered save slots and the system save, and keeps this run's record of which slots hold
 * a save and which was saved latest. SaveGame goes through StartSave, which checks the save
 * folder, slot range and play state, fixes the page layout and writes the system save. For a
 * numbered slot, MakeSlotSave then gathers the header, the engine state kept in S, the thumbnail
 * and the variables into bytes. The file is written atomically, and only then does MarkSlotSaved
 * record the slot. The latest-save slot and page settings are read at most once per run and
 * cached; ResetSaveState forgets them along with the rest.
 */
#include <algorithm>
#include <cstdio>
#include <optional>

#include "core/Global.h"
#include "core/Init.h"
#include "core/MessageState.h"
#include "core/ScreenRequests.h"
#include "core/ScriptVariables.h"
#include "kit/KitClock.h"
#include "kit/Sjis.h"
#include "kit/format/Serializer.h"
#include "scene/Graph.h"
#include "scene/GraphBackground.h"
#include "scene/Manpu.h"
#include "scene/Sound.h"
#include "scene/Text.h"
#include "scene/TextAtlas.h"
#include "screens/Save.h"
#include "screens/SaveInternal.h"
#include "screens/SaveScreenState.h"

// Starts at 1 so the page arithmetic `(slot - 1) / gSlotsPerPage` never divides by zero before
// DeriveSlotLayout has run.
int gSlotsPerPage = 1;
int gLatestSave = 0;
int gSavePage = 0;
std::string gSlotHeaderTexts[kSaveSlotCapacity];
int gSlotExists[kSaveSlotCapacity] = {};
int gLoadInProgress = 0;

namespace {

// The settings of the latest save as this run last read or wrote them: while the game runs
// only the engine writes them (one instance runs at a time), so an opening of the save screen
// need not read the settings file for them again.
struct LatestSaveSettings {
    // An empty value means this run has not yet read or written that setting.
    std::optional<int> slot, page;
};
LatestSaveSettings gLatestSaveSettings;

// The save screen reads a date line from a file's first 256 bytes: the title is cut to what
// fits there, after a whole character.
constexpr size_t kDateLineTitleCapacity = 233;

// Gives "year/month/day hour:minute:second", a newline, then the chapter title; a title of "0"
// means none, and only the time line is returned.
std::string DateLine() {
    LocalDateTime now = GetLocalDateTime();
    const std::string& title = gGameConfigText[kCfgChapterTitle];
    char line[64];
    std::snprintf(line, sizeof line, "%d/%02d/%02d %02d:%02d:%02d\n", now.year, now.month, now.day, now.hour,
                  now.minute, now.second);
    if (title == "0") return line;
    size_t kept = 0;
    // Steps one whole character at a time while the end stays within 233 bytes. A 240-byte
    // single-byte title keeps 233 bytes. A two-byte character starting at byte 232 would end at
    // 234, so it is dropped and 232 bytes are kept.
    for (size_t next; kept < title.size() &&
                      (next = kept + size_t(SjisCharLength(title, kept))) <= kDateLineTitleCapacity;)
        kept = next;
    return line + title.substr(0, kept);
}

void FillHeader(SaveHeader& h) {
    h.dateLine = DateLine();
    h.scriptName = gScriptSlots[0].name;
    for (int i = 0; i < kCallStackCapacity; ++i)
        h.callStackNames[i] = gCallStack[i].name;
    h.bgName = gBgName;
    h.overlayName = gOverlayName;
    h.ruleName = gRuleName;
    std::copy(gSpriteNames, gSpriteNames + kSpriteSlotCount, h.spriteNames);
    h.speakerName = gSpeakerName;
    h.lastVoiceName = gLastVoiceName;
    h.thumbnailName = gThumbnailName;
    // Lines are joined without a trailing newline: "a", "b", "c" become "a\nb\nc".
    for (int i = 0; i < gPageLines.Count(); ++i)
        h.pageText += (i ? "\n" : "") + gPageLines[i];
    std::copy(gGameConfigText + kCfgScriptTexts, gGameConfigText + kCfgScriptTexts + 6, h.scriptTexts);
    h.loopSeName = gLoopSeName;
    std::copy(gObjectNames, gObjectNames + kObjectSlotCount, h.objectNames);
    h.faceName = gFaceName;
    h.customWindowImageName = gCustomWindowImageName;
    h.pageSpeaker = gPageSpeaker;
    h.pageVoices = gPageVoices;
    h.bgAnimName = gBgAnimName;
    h.loopVoiceName = gLoopVoiceName;
    std::copy(gManpuRunning, gManpuRunning + kManpuSlotCount, h.manpuRunning);
    std::copy(gManpuChained, gManpuChained + kManpuSlotCount, h.manpuChained);
    // Walks from the last index down to 0, so the saved backlog lists entries in the reverse of
    // their order in memory.
    for (int i = gBacklogText.Count() - 1; i >= 0; --i)
        h.backlog.push_back({gBacklogChars[i], gBacklogScene[i], gBacklogVoices[i], gBacklogText[i]});
}

// The engine state that lives outside S goes into the SaveState slots first.
void FillSaveStateSlots() {
    // In choice or click-map mode the stored block depth is one less than the live one.
    gVarS[CallDepthState] = gCallDepth;
    gVarS[BlockDepthState] = gBlockDepth - (gGameMode == kChoiceMode || gGameMode == kClickMapMode ? 1 : 0);
    gVarS[SavedNamePlateState] = gNamePlateState;
    gVarS[SavedGameMode] = gGameMode;
    gVarS[SavedWaitState] = gScriptWaitState;
    gVarS[SavedSpriteCount] = gSpriteState[kSpriteCountIndex];
    for (int i = 0; i < kCallStackCapacity; ++i) {
        gVarS[SavedCallStackPos + i] = gCallStack[i].pos;
        // Each entry stores the block depth of the entry before it; entry 0 stores 0.
        gVarS[SavedCallStackBlockDepth + i] = i == 0 ? 0 : gCallStack[i - 1].blockDepth;
        gVarS[SavedCaseEndPos + i] = gChoiceSets[i].endPos;
    }
    gVarS[SavedScriptLine] = gScriptSlots[0].line;
    gVarS[SavedTextColumn] = gTextColumn;
    gVarS[SavedTextLine] = gTextLine;
}

// sCopy takes S 0 to 499 and s takes all of S 0 to 999. Both see the values FillSaveStateSlots
// wrote, because that call runs first.
void FillVariables(SlotSave& save) {
    std::copy(gVarV, gVarV + 10000, save.v);
    save.b.assign(gVarB, gVarB + 30000);
    save.flagF.assign(gFlagF, gFlagF + 1250);
    std::copy(gVarD, gVarD + 1000, save.d);
    std::copy(gVarR, gVarR + 1000, save.r);
    std::copy(&gVarL[0][0], &gVarL[0][0] + 1000, save.l);
    std::copy(gVarS, gVarS + 500, save.sCopy);
    std::copy(gVarS, gVarS + 1000, save.s);
}

// The slot is recorded as saved only after the bytes are fully on disk.
bool SaveSlot(int slot) {
    std::vector<uint8_t> bytes;
    std::string dateLine;
    if (!MakeSlotSave(slot, &bytes, &dateLine)) return false;
    const std::string path = SlotSavePath(slot);
    const FileResult written = WriteFileAtomically(path, bytes.data(), bytes.size());
    if (!written) {
        ReportSaveWriteProblem(SaveKind(slot) + " was not made", path, written.Reason());
        return false;
    }
    MarkSlotSaved(slot, dateLine);
    return true;
}

} // namespace

// FillSaveStateSlots must run before FillVariables, because it writes into the S array that
// FillVariables copies. The thumbnail byte count is passed to the serializer so the thumbnail
// block has a fixed length.
bool MakeSlotSave(int slot, std::vector<uint8_t>* bytes, std::string* dateLine) {
    const int64_t thumbnailBytes = ThumbnailByteCount();
    // Only a negative width or height gives -1; a size of 0 yields a save without a thumbnail.
    if (thumbnailBytes < 0) {
        ReportSaveProblem("the game definition gives no thumbnail size; nothing saved", SlotSavePath(slot));
        return false;
    }
    SlotSave save;
    FillHeader(save.header);
    FillSaveStateSlots();
    save.thumbnail = MakeSlotThumbnail(gGameConfig[kCfgThumbnailWidth], gGameConfig[kCfgThumbnailHeight]);
    FillVariables(save);
    ByteWriter writer(bytes);
    Serializer out(writer);
    if (!SerializeSlotSave(out, save, uint64_t(thumbnailBytes))) {
        ReportSaveWriteProblem(SaveKind(slot) + " was not made", SlotSavePath(slot), "");
        return false;
    }
    *dateLine = save.header.dateLine;
    return true;
}

void MarkSlotSaved(int slot, const std::string& dateLine) {
    // Marked only now, so that a failed write never shows as a save.
    gSlotHeaderTexts[slot - 1] = dateLine;
    gSlotExists[slot - 1] = 1;
    // Quick-save and auto-save pages never become the latest save. With 6 slots per page, slot 13
    // is on page 3. The page written is the shown page, gSavePage.
    if (!IsRotationPage((slot - 1) / gSlotsPerPage + 1)) {
        gLatestSave = slot;
        WriteLatestSaveSetting(slot);
        WriteGameSetting("LATEST_SAVE_PAGE", gSavePage);
        gLatestSaveSettings.page = gSavePage;
    }
}

void DeriveSlotLayout() {
    // A page count of 0 becomes 10. Columns and rows are at least 1 each, so 0 columns by 5 rows
    // gives 5 slots per page, and the product is capped at the slot capacity.
    if (gGameConfig[kCfgSavePageCount] == 0) gGameConfig[kCfgSavePageCount] = 10;
    int columns = std::max(1, gGameConfig[kCfgSlotColumns]);
    int rows = std::max(1, gGameConfig[kCfgSlotRows]);
    gSlotsPerPage = std::min(kSaveSlotCapacity, columns * rows);
}

int64_t ThumbnailByteCount() {
    int width = gGameConfig[kCfgThumbnailWidth];
    int height = gGameConfig[kCfgThumbnailHeight];
    // A width or height of 0: the saves hold no thumbnail.
    if (width < 0 || height < 0) return -1;
    // Four bytes per pixel: 160 x 120 gives 76800. The product is taken in 64 bits so that large
    // sizes do not overflow int.
    return int64_t{width} * height * 4;
}

int ReadLatestSaveSetting() {
    std::optional<int>& known = gLatestSaveSettings.slot;
    // Read only when nothing is cached; out-of-range or missing values give 0.
    if (!known) known = ReadGameSettingInRange("LATEST_SAVE", 0, 0, kSaveSlotCapacity);
    return *known;
}

int ReadLatestSavePageSetting() {
    std::optional<int>& known = gLatestSaveSettings.page;
    // The page is kept from 0, so the range ends at the page count minus 1.
    if (!known) known = ReadGameSettingInRange("LATEST_SAVE_PAGE", 0, 0, SavePageCount() - 1);
    return *known;
}

void WriteLatestSaveSetting(int slot) {
    WriteGameSetting("LATEST_SAVE", slot);
    // Cached after the write, so later reads in this run skip the settings file.
    gLatestSaveSettings.slot = slot;
}

void ForgetLatestSaveSettings() {
    gLatestSaveSettings = {};
}

void ResetSaveState() {
    ForgetLatestSaveSettings();
    gLatestSave = 0;
    gSavePage = 0;
    for (std::string& text : gSlotHeaderTexts)
        text.clear();
    std::fill(std::begin(gSlotExists), std::end(gSlotExists), 0);
    gLoadInProgress = 0;
    gRememberedSavePage = 0;
    gRememberedLoadPage = 0;
    // A last run that ended on the screen left them.
    FreeSaveScreenParts();
    // Until this run's start finds the save folder, no save is written.
    gSaveDir.clear();
}

// Used to word problem reports. The quick-save page is checked first, so it wins when both
// settings name the same page.
std::string SaveKind(int slot) {
    const int page = (slot - 1) / gSlotsPerPage + 1;
    if (page == gGameConfig[kCfgQuickSavePage]) return "the quick save";
    if (page == gGameConfig[kCfgAutoSavePage]) return "the auto-save";
    return "the save in slot " + std::to_string(slot);
}

int FirstSlotOfPage(int page) {
    // Pages count from 1: with 6 slots per page, page 3 begins at slot 13.
    return (page - 1) * gSlotsPerPage + 1;
}

bool IsRotationPage(int page) {
    return page == gGameConfig[kCfgQuickSavePage] || page == gGameConfig[kCfgAutoSavePage];
}

// Slot 0 means the system save alone and is allowed outside play; numbered slots need the play
// state. A false systemSaved still returns true, so the slot is written anyway.
bool StartSave(int slot, bool* systemSaved) {
    // A start that ended before it found the save folder has no player's files to write.
    if (gSaveDir.empty()) return false;
    if (gManpuWaitMode != 0 || slot < 0 || slot > kSaveSlotCapacity) return false;
    if (slot > 0 && gVarS[PlayState] != kPlaying) return false;
    DeriveSlotLayout();
    // The play-through is saved even when the system save cannot be: that failure has been said.
    *systemSaved = WriteSystemSave(true);
    return true;
}

// Returns 0 on success and 1 on failure; for slot 0 the result is that of the system save.
int SaveGame(int slot) {
    bool systemSaved = false;
    if (!StartSave(slot, &systemSaved)) return 1;
    if (slot == 0) return systemSaved ? 0 : 1;
    return SaveSlot(slot) ? 0 : 1;
}

// Slot 0 loads the system save and always returns 0; otherwise the layout is derived before
// LoadSlot maps the slot onto pages.
int LoadGame(int slot) {
    if (slot == 0) {
        LoadSystemSave();
        return 0;
    }
    DeriveSlotLayout();
    return LoadSlot(slot);
}
