// The viewer's page pictures: the designer's normal, hover and third page, with thumbnails,
// covers, completion figures and per-entry numbers composed into them.
#include <cstdio>
#include <string>

#include "core/FilePictures.h"
#include "core/Global.h"
#include "core/Sub.h"
#include "kit/KitDraw.h"
#include "kit/KitSoftImage.h"
#include "scene/Debug.h"
#include "scene/FrameChange.h"
#include "scene/GraphCache.h"
#include "scene/GraphSoftOps.h"
#include "scene/Mmx.h"
#include "screens/View.h"
#include "screens/ViewCharacter.h"
#include "screens/ViewState.h"

namespace {

constexpr uint32_t kCompleteColour = 0xFFFFFFFF;
constexpr uint32_t kIncompleteColour = 0xFFC0C0C0;
constexpr int kDebugCharWidth = 8;
constexpr int kSubNumberStripCells = 11; // "0" to "9", then ":"

void MakeGraph(ViewerPicture& picture) {
    DeleteGraphHandle(picture.graph);
    picture.graph = picture.soft == -1 ? -1 : MakeGraphFromSoftImage(picture.soft);
}

// The list of page pictures this page uses.
std::string PagePictureList() {
    const ViewerDefinition& d = gViewerDefinition;
    if (d.type == kMusicRoom) return d.pictures;
    const std::string& own = d.sets[gViewer.page].pictures;
    if (own.empty() && d.thumbFirst) return d.pictures;
    return own;
}

void LoadPagePictures() {
    const std::string list = PagePictureList();
    for (int i = 0; i < kPagePictureCount; ++i) {
        FreeViewerPicture(gViewer.pages[i]);
        const std::string name = GetArgField(list, i);
        if (!name.empty()) gViewer.pages[i].soft = LoadCachedScreenPicture(name);
    }
}

void BlendPercentPicture() {
    const ViewerDefinition& d = gViewerDefinition;
    // A screen with nothing to count is 0 % done.
    const int percent = d.cgTotal > 0 ? d.cgSeen * 100 / d.cgTotal : 0;
    char name[16];
    std::snprintf(name, sizeof name, "percent%03d", percent);
    int picture = LoadCachedScreenPicture(name);
    AlphaBlendSoftImageClipped(gViewer.pages[kPageNormal].soft, d.percentAt.x, d.percentAt.y, picture);
    FreeSoft(picture);
}

void BlendThumbnails() {
    const ViewerDefinition& d = gViewerDefinition;
    const ViewerEntry* entries = CurrentEntries();
    for (int slot = 0; slot < d.slotCount; ++slot) {
        if (entries[slot].state < kEntryPartlySeen) continue;
        const ViewerPoint at = d.slots[slot];
        int width = 0, height = 0;
        const int thumbnail = LoadCachedPicture(entries[slot].thumbnail, &width, &height);
        if (thumbnail == -1) continue;
        AlphaBlendSoftImageClipped(gViewer.pages[kPageHover].soft, at.x, at.y, thumbnail);
        AlphaBlendSoftImageClipped(gViewer.pages[kPageThird].soft, at.x, at.y, thumbnail);
        CopySoftImageGreyscale(gViewer.pages[kPageNormal].soft, at.x, at.y, 0, thumbnail);
    }
}

int LoadCover(int& cover, const std::string& name) {
    if (cover == -1 && !name.empty()) cover = LoadCachedScreenPicture(name);
    return cover;
}

void BlendCovers() {
    const ViewerDefinition& d = gViewerDefinition;
    const ViewerEntry* entries = CurrentEntries();
    const int locked = LoadCover(gViewer.lockedCover, d.lockedCover);
    const int partly = LoadCover(gViewer.partlySeenCover, d.partlySeenCover);
    for (int slot = 0; slot < d.slotCount; ++slot) {
        const ViewerPoint at = d.slots[slot];
        if (entries[slot].state == kEntryLocked) {
            AlphaBlendSoftImageClipped(gViewer.pages[kPageNormal].soft, at.x, at.y, locked);
        } else if (entries[slot].state == kEntryPartlySeen) {
            for (const ViewerPicture& page : gViewer.pages)
                AlphaBlendSoftImageClipped(page.soft, at.x, at.y, partly);
        }
    }
}

void DrawSubNumbersAsText(const ViewerEntry& e, ViewerPoint at) {
    const ViewerDefinition& d = gViewerDefinition;
    const std::string text = std::to_string(e.seenCount) + "/" + std::to_string(e.cgCount);
    const uint32_t colour = e.seenCount == e.cgCount ? kCompleteColour : kIncompleteColour;
    const int length = static_cast<int>(text.size());
    const int x = d.subNumberType == 1 ? at.x : at.x + d.subNumberOffset.x - kDebugCharWidth * length;
    const int y = at.y + d.subNumberOffset.y;
    for (int i = kPageNormal; i <= kPageHover; ++i) {
        const int image = gViewer.pages[i].soft;
        if (d.subNumberSize != 0) {
            DrawProportionalText(text, x, y, d.subNumberSize, colour, image);
        } else {
            int width = 0, height = 0;
            GetSoftImageDimensions(image, &width, &height);
            DrawDebugText(text, x, y, colour, image, width);
        }
    }
}

void DrawSubNumbersFromStrip(const ViewerEntry& e, ViewerPoint at, int strip) {
    const ViewerDefinition& d = gViewerDefinition;
    int width = 0, height = 0;
    if (GetSoftImageDimensions(strip, &width, &height) != 0) return;
    const int cellHeight = height / kSubNumberStripCells;
    const std::string text = std::to_string(e.seenCount) + ":" + std::to_string(e.cgCount);
    const int length = static_cast<int>(text.size());
    int x = d.subNumberType == 1 ? at.x : at.x + d.subNumberOffset.x - length * width;
    const int y = at.y + d.subNumberOffset.y;
    for (char c : text) {
        const int cell = c == ':' ? 10 : c - '0';
        AlphaBlendSoftImageArea(gViewer.pages[kPageNormal].soft, x, y, strip, 0, cell * cellHeight, width, cellHeight);
        x += width;
    }
}

void DrawSubNumbers() {
    const ViewerDefinition& d = gViewerDefinition;
    if (d.subNumberType == 0) return;
    int strip = d.subNumberStrip.empty() ? -1 : LoadCachedScreenPicture(d.subNumberStrip);
    const ViewerEntry* entries = CurrentEntries();
    for (int slot = 0; slot < d.slotCount; ++slot) {
        if (entries[slot].state == kNoEntry) continue;
        if (strip == -1) {
            DrawSubNumbersAsText(entries[slot], d.slots[slot]);
        } else {
            DrawSubNumbersFromStrip(entries[slot], d.slots[slot], strip);
        }
    }
    FreeSoft(strip);
}

} // namespace

void FreeViewerPicture(ViewerPicture& picture) {
    DeleteSoftImageHandle(picture.soft);
    DeleteGraphHandle(picture.graph);
    picture = ViewerPicture{};
}

void FreeViewerPictures() {
    FreeViewerPicture(gViewer.caption);
    for (ViewerPicture& page : gViewer.pages)
        FreeViewerPicture(page);
    FreeViewerPicture(gViewer.strip);
    FreeSoft(gViewer.lockedCover);
    FreeSoft(gViewer.partlySeenCover);
    for (ViewerPicture& track : gViewer.tracks)
        FreeViewerPicture(track);
    FreeGraph(gViewer.cg.graph);
}

void LoadTrackPictures() {
    for (int i = 0; i < gViewerDefinition.trackCount; ++i) {
        FreeViewerPicture(gViewer.tracks[i]);
        gViewer.tracks[i].soft = LoadCachedScreenPicture(gViewerDefinition.trackPictures[i]);
    }
}

void BuildViewerPage() {
    const ViewerDefinition& d = gViewerDefinition;
    MarkFrameChanged();
    if (d.type == kCharacterViewer) {
        RecreateViewerGraphs();
        return;
    }
    LoadPagePictures();
    if (gViewerDefinition.screen >= 0 && gViewerDefinition.screen < kRememberedScreens)
        gViewer.pageOfScreen[gViewerDefinition.screen] = gViewer.page;
    if (d.percentPictures) BlendPercentPicture();
    for (int& fade : gViewer.entryFade)
        fade = 0;
    if (d.thumbFirst && (d.type == kCgGallery || d.type == kSceneRecollection)) BlendThumbnails();
    if (d.type == kMusicRoom) {
        for (ViewerEntry& e : gViewerDefinition.sets[gViewer.page].entries)
            e.state = kEntryPartlySeen;
    } else {
        BlendCovers();
    }
    DrawSubNumbers();
    if (gViewer.strip.soft == -1 && !d.percentPictures && !d.percentStrip.empty())
        gViewer.strip.soft = LoadCachedScreenPicture(d.percentStrip);
    RecreateViewerGraphs();
}

void RecreateViewerGraphs() {
    MarkFrameChanged();
    if (gViewerDefinition.type == kCharacterViewer) {
        RecreateCharacterViewerGraphs();
        return;
    }
    CloseCgDisplay();
    for (ViewerPicture& page : gViewer.pages)
        MakeGraph(page);
    MakeGraph(gViewer.strip);
    MakeGraph(gViewer.caption);
    for (ViewerPicture& track : gViewer.tracks)
        MakeGraph(track);
}
