// The save and load screen's slot pictures: which slot files exist, and each slot of the
// shown page drawn with its date, time, chapter title and thumbnail.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/Global.h"
#include "core/ScriptVariables.h"
#include "kit/KitDraw.h"
#include "kit/KitFiles.h"
#include "kit/KitSoftImage.h"
#include "kit/Sjis.h"
#include "scene/Debug.h"
#include "scene/FrameChange.h"
#include "scene/TextAtlas.h"
#include "screens/Save.h"
#include "screens/SaveInternal.h"
#include "screens/SaveScreenState.h"

namespace {

// Only this much of a slot file is read for its date line.
constexpr size_t kListingBytes = 256;
constexpr int kDateLength = 10;
constexpr int kTimeStart = 11;
constexpr int kTimeLength = 8;
constexpr int kTitleStart = 20;
constexpr int kTitleLineCapacity = 10;
constexpr int kDefaultTitlePitch = 21;
constexpr int kDateDrop = 21;
constexpr int kTimeDrop = 42;

struct TextPlace {
    int x, y;
};

// A position of the game definition, or the default text position moved down by `drop` when
// both its values are 0.
TextPlace PlaceOr(int xIndex, int yIndex, int drop) {
    const int x = gGameConfig[xIndex];
    const int y = gGameConfig[yIndex];
    if (x == 0 && y == 0) return {gGameConfig[kCfgSlotTextX], gGameConfig[kCfgSlotTextY] + drop};
    return {x, y};
}

// Sized glyphs when the size is set, else the debug font cut at the picture's right edge.
void DrawSlotText(const std::string& text, TextPlace at, int size, int colour, int soft, int width) {
    if (size != 0) {
        DrawSizedTextToImage(text, at.x, at.y, colour, size, size * 13 / 10, soft);
    } else {
        DrawDebugText(text, at.x, at.y, static_cast<uint32_t>(colour), soft, width - at.x);
    }
}

bool IsLineBreakAt(const std::string& text, size_t i) {
    return text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'N';
}

// The date line of a slot file: the text at offset 2, ending within its first 256 bytes.
// *refused tells a file that could not be read at all (reported).
std::string ReadDateLine(const std::string& path, bool* refused) {
    std::vector<uint8_t> bytes;
    std::string problem;
    const FileRead read = ReadRegularFile(path, kListingBytes, {}, &bytes, &problem);
    *refused = read == FileRead::kRefused;
    if (*refused) ReportSaveProblem("the save cannot be listed (" + problem + ")", path);
    if (read != FileRead::kRead || bytes.size() <= 2) return {};
    const auto end = std::find(bytes.begin() + 2, bytes.end(), 0);
    return std::string(bytes.begin() + 2, end);
}

// The names in the save folder, read at once: a look-up of each of the 200 slot files on its
// own costs more than the rest of the screen's opening. False when the folder cannot be read.
bool ReadSaveFolderNames(std::unordered_set<std::string>* names) {
    DIR* dir = opendir(gSaveDir.c_str());
    if (dir == nullptr) return false;
    while (const dirent* entry = readdir(dir))
        names->insert(entry->d_name);
    closedir(dir);
    return true;
}

// Why the load would refuse a slot file of this size and date line; empty when it would not.
std::string SlotDamage(int64_t fileSize, const std::string& dateLine) {
    const int64_t thumbnailBytes = ThumbnailByteCount();
    if (thumbnailBytes < 0) return "the game definition gives no thumbnail size";
    const int64_t saveSize = kSlotFixedSize + thumbnailBytes;
    const std::string sizes = std::to_string(fileSize) + " bytes of " + std::to_string(saveSize);
    if (fileSize < saveSize) return "cut short: " + sizes;
    if (fileSize > saveSize) return "oversized: " + sizes;
    if (dateLine.empty()) return "zero-filled: its header is empty";
    return {};
}

// names: the save folder's, or nullptr to look the slot's file up by itself.
void ListSlot(int slot, const std::unordered_set<std::string>* names) {
    const std::string path = SlotSavePath(slot);
    struct stat status {};
    const bool named = names == nullptr || names->count(path.substr(gSaveDir.size() + 1)) != 0;
    const bool exists = named && stat(path.c_str(), &status) == 0;
    bool refused = false;
    gSlotExists[slot - 1] = exists ? 1 : 0;
    gSlotHeaderTexts[slot - 1] = exists ? ReadDateLine(path, &refused) : std::string();
    // The slot shows that a file the load would refuse cannot be used; a file that could not
    // be read at all was reported already.
    const std::string damage =
        exists ? SlotDamage(status.st_size, gSlotHeaderTexts[slot - 1]) : std::string();
    gSaveScreen.damaged[slot - 1] = !damage.empty();
    if (!damage.empty() && !refused)
        ReportSaveProblem("the save is damaged and cannot be loaded (" + damage + ")", path);
    if (!exists && gLatestSave == slot) gLatestSave = 0;
}

void DrawDamagedNotice(int soft, int colour, int width) {
    static const std::string notice = Utf8ToSjis("このセーブは壊れています");
    DrawSlotText(notice, PlaceOr(kCfgSlotTitleX, kCfgSlotTitleY, 0), 0, colour, soft, width);
}

void DrawHeader(const std::string& text, int soft, int colour, int width) {
    const int* c = gGameConfig;
    const std::string date = text.substr(0, kDateLength);
    const std::string time = text.size() > kTimeStart ? text.substr(kTimeStart, kTimeLength) : std::string();
    const int dateSize = c[kCfgSlotDateFontSize];
    DrawSlotText(date, PlaceOr(kCfgSlotDateX, kCfgSlotDateY, kDateDrop), dateSize, colour, soft, width);
    DrawSlotText(time, PlaceOr(kCfgSlotTimeX, kCfgSlotTimeY, kTimeDrop),
                 dateSize != 0 ? c[kCfgSlotTimeFontSize] : 0, colour, soft, width);
    if (text.size() <= kTitleStart) return;
    const TextPlace title = PlaceOr(kCfgSlotTitleX, kCfgSlotTitleY, 0);
    const int pitch = c[kCfgSlotTitleLinePitch] != 0 ? c[kCfgSlotTitleLinePitch] : kDefaultTitlePitch;
    const std::vector<std::string> lines =
        SplitSlotTitle(text.substr(kTitleStart), c[kCfgSlotTitleLineBytes]);
    for (size_t k = 0; k < lines.size(); ++k) {
        if (lines[k].empty()) continue;
        const TextPlace at{title.x, title.y + static_cast<int>(k) * pitch};
        DrawSlotText(lines[k], at, c[kCfgSlotTitleFontSize], colour, soft, width);
    }
}

} // namespace

std::vector<std::string> SplitSlotTitle(const std::string& title, int lineBytes) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < title.size() && static_cast<int>(lines.size()) < kTitleLineCapacity) {
        size_t breakAt = std::string::npos;
        for (size_t i = start; i < title.size(); i += static_cast<size_t>(SjisCharLength(title, i))) {
            if (IsLineBreakAt(title, i)) {
                breakAt = i;
                break;
            }
        }
        if (breakAt != std::string::npos) {
            lines.push_back(title.substr(start, breakAt - start));
            start = breakAt + 2;
            continue;
        }
        size_t end = start;
        while (end < title.size()) {
            const size_t next = end + static_cast<size_t>(SjisCharLength(title, end));
            if (lineBytes > 0 && next - start > static_cast<size_t>(lineBytes) && end > start) break;
            end = next;
        }
        lines.push_back(title.substr(start, end - start));
        start = end;
    }
    return lines;
}

void ShowSavePage(int page) {
    gSavePage = page;
    std::unordered_set<std::string> names;
    const bool listed = ReadSaveFolderNames(&names);
    for (int slot = 1; slot <= kSaveSlotCapacity; ++slot)
        ListSlot(slot, listed ? &names : nullptr);
    for (int i = 0; i < SlotsOnPage(); ++i)
        RenderSlotImage(i);
    MarkFrameChanged();
}

void RenderSlotImage(int index) {
    SaveScreenPicture& picture = gSaveScreen.slots[index];
    const int slot = SlotOfIndex(index);
    int width = 0;
    int height = 0;
    if (slot > kSaveSlotCapacity) return;
    // An empty slot shows only its frame: a picture of it would be cleared and never drawn.
    if (gSlotExists[slot - 1] == 0) {
        FreeSaveScreenPicture(picture);
        return;
    }
    // Made when the slot is first drawn, uncleared: the fill below writes every pixel.
    if (picture.soft == -1)
        picture.soft = CreateSoftImageForOverwrite(SoftImageFormat::ARGB8, gGameConfig[kCfgSlotWidth],
                                                   gGameConfig[kCfgSlotHeight]);
    if (GetSoftImageDimensions(picture.soft, &width, &height) != 0) return;
    FillSoftImageColor(picture.soft, 0, 0, width, height, 0);
    const int colour = gVarS[gSaveScreenMode == kSaveMode ? SaveSlotColour : LoadSlotColour];
    const std::string& text = gSlotHeaderTexts[slot - 1];
    if (gSaveScreen.damaged[slot - 1]) {
        DrawDamagedNotice(picture.soft, colour, width);
    } else if (!text.empty() && text != "(null)") {
        DrawHeader(text, picture.soft, colour, width);
        if (gGameConfig[kCfgThumbnailsInSlots] != 0) {
            LoadSlotThumbnail(slot);
            gSaveScreen.previewSlot = slot;
            TransferSoftImageRect(picture.soft, gGameConfig[kCfgThumbnailX], gGameConfig[kCfgThumbnailY],
                                  gPreviewSoft, 0, 0, gGameConfig[kCfgThumbnailWidth],
                                  gGameConfig[kCfgThumbnailHeight]);
        }
    }
    DeleteGraphHandle(picture.graph);
    picture.graph = MakeGraphFromSoftImage(picture.soft);
}
