// The viewer's page pictures: the designer's normal, hover and third page, with thumbnails,
// covers, completion figures and per-entry numbers composed into them.
#include <cstdio>
#include <string>
#include <vector>

#include "core/FilePictures.h"
#include "core/Global.h"
#include "core/ScriptVariables.h"
#include "core/Sub.h"
#include "kit/KitDraw.h"
#include "kit/KitSoftImage.h"
#include "scene/Debug.h"
#include "scene/FrameChange.h"
#include "scene/FrameCheck.h"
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
    const ViewerDefinition& d = ViewerRecord();
    if (d.type == kMusicRoom) return d.pictures;
    const std::string& own = d.sets[gViewer.page].pictures;
    if (own.empty() && d.thumbFirst) return d.pictures;
    return own;
}

void BlendPercentPicture(int page) {
    const ViewerDefinition& d = ViewerRecord();
    // A screen with nothing to count is 0 % done.
    const int percent = d.cgTotal > 0 ? d.cgSeen * 100 / d.cgTotal : 0;
    char name[16];
    std::snprintf(name, sizeof name, "percent%03d", percent);
    int picture = LoadCachedScreenPicture(name);
    AlphaBlendSoftImageClipped(page, d.percentAt.x, d.percentAt.y, picture);
    FreeSoft(picture);
}

// Seen entries: in colour on the hover and third pages, in grey on the normal page.
void BlendThumbnails(int which, int page) {
    const ViewerDefinition& d = ViewerRecord();
    const ViewerEntry* entries = CurrentEntries();
    for (int slot = 0; slot < d.slotCount; ++slot) {
        if (entries[slot].state < kEntryPartlySeen) continue;
        const ViewerPoint at = d.slots[slot];
        int width = 0, height = 0;
        const int thumbnail = LoadCachedPicture(entries[slot].thumbnail, &width, &height);
        if (thumbnail == -1) continue;
        if (which == kPageNormal)
            CopySoftImageGreyscale(page, at.x, at.y, 0, thumbnail);
        else
            AlphaBlendSoftImageClipped(page, at.x, at.y, thumbnail);
    }
}

int LoadCover(int& cover, const std::string& name) {
    if (cover == -1 && !name.empty()) cover = LoadCachedScreenPicture(name);
    return cover;
}

// Locked entries are covered on the normal page, partly seen ones on every page.
void BlendCovers(int which, int page) {
    const ViewerDefinition& d = ViewerRecord();
    const ViewerEntry* entries = CurrentEntries();
    const int locked = LoadCover(gViewer.lockedCover, d.lockedCover);
    const int partly = LoadCover(gViewer.partlySeenCover, d.partlySeenCover);
    for (int slot = 0; slot < d.slotCount; ++slot) {
        const ViewerPoint at = d.slots[slot];
        if (entries[slot].state == kEntryLocked && which == kPageNormal) {
            AlphaBlendSoftImageClipped(page, at.x, at.y, locked);
        } else if (entries[slot].state == kEntryPartlySeen) {
            AlphaBlendSoftImageClipped(page, at.x, at.y, partly);
        }
    }
}

void DrawSubNumbersAsText(const ViewerEntry& e, ViewerPoint at, int page) {
    const ViewerDefinition& d = ViewerRecord();
    const std::string text = std::to_string(e.seenCount) + "/" + std::to_string(e.cgCount);
    const uint32_t colour = e.seenCount == e.cgCount ? kCompleteColour : kIncompleteColour;
    const int length = static_cast<int>(text.size());
    const int x = d.subNumberType == 1 ? at.x : at.x + d.subNumberOffset.x - kDebugCharWidth * length;
    const int y = at.y + d.subNumberOffset.y;
    if (d.subNumberSize != 0) {
        DrawProportionalText(text, x, y, d.subNumberSize, colour, page);
    } else {
        int width = 0, height = 0;
        GetSoftImageDimensions(page, &width, &height);
        DrawDebugText(text, x, y, colour, page, width);
    }
}

void DrawSubNumbersFromStrip(const ViewerEntry& e, ViewerPoint at, int strip, int page) {
    const ViewerDefinition& d = ViewerRecord();
    int width = 0, height = 0;
    if (GetSoftImageDimensions(strip, &width, &height) != 0) return;
    const int cellHeight = height / kSubNumberStripCells;
    const std::string text = std::to_string(e.seenCount) + ":" + std::to_string(e.cgCount);
    const int length = static_cast<int>(text.size());
    int x = d.subNumberType == 1 ? at.x : at.x + d.subNumberOffset.x - length * width;
    const int y = at.y + d.subNumberOffset.y;
    for (char c : text) {
        const int cell = c == ':' ? 10 : c - '0';
        AlphaBlendSoftImageArea(page, x, y, strip, 0, cell * cellHeight, width, cellHeight);
        x += width;
    }
}

// From the strip on the normal page; as text, when the game has no strip, on the normal and
// hover pages.
void DrawSubNumbers(int which, int page) {
    const ViewerDefinition& d = ViewerRecord();
    if (d.subNumberType == 0 || which == kPageThird) return;
    int strip = d.subNumberStrip.empty() ? -1 : LoadCachedScreenPicture(d.subNumberStrip);
    const ViewerEntry* entries = CurrentEntries();
    for (int slot = 0; slot < d.slotCount; ++slot) {
        if (entries[slot].state == kNoEntry) continue;
        if (strip == -1) {
            DrawSubNumbersAsText(entries[slot], d.slots[slot], page);
        } else if (which == kPageNormal) {
            DrawSubNumbersFromStrip(entries[slot], d.slots[slot], strip, page);
        }
    }
    FreeSoft(strip);
}

// The page picture `which` composed: the completion picture, the thumbnails, the covers and
// the per-entry numbers over the designer's picture.
void ComposePage(int which, int page) {
    const ViewerDefinition& d = ViewerRecord();
    if (d.percentPictures && which == kPageNormal) BlendPercentPicture(page);
    if (d.thumbFirst && (d.type == kCgGallery || d.type == kSceneRecollection)) BlendThumbnails(which, page);
    if (d.type != kMusicRoom) BlendCovers(which, page);
    DrawSubNumbers(which, page);
}

// Everything ComposePage reads besides the designer's picture: the cache keeps a composed
// page under it, so that a page opened again as it was is not composed again.
std::string PageForm(int which) {
    const ViewerDefinition& d = ViewerRecord();
    const ViewerEntry* entries = CurrentEntries();
    const char separator = '\x02';
    std::string form = "viewer page " + std::to_string(which);
    for (const int value :
         {d.type, int{d.thumbFirst}, int{d.percentPictures}, d.cgSeen, d.cgTotal, d.percentAt.x,
          d.percentAt.y, d.subNumberType, d.subNumberSize, d.subNumberOffset.x, d.subNumberOffset.y,
          d.slotCount, gVarS[ColourTone], gVarS[Negative]})
        form += ' ' + std::to_string(value);
    for (const std::string* name : {&d.lockedCover, &d.partlySeenCover, &d.subNumberStrip})
        form += separator + *name;
    for (int slot = 0; slot < d.slotCount; ++slot) {
        const ViewerEntry& e = entries[slot];
        for (const int value : {d.slots[slot].x, d.slots[slot].y, e.state, e.seenCount, e.cgCount})
            form += ' ' + std::to_string(value);
        form += separator + e.thumbnail + separator;
    }
    return form;
}

// Whether the composition reads only pictures and what the form names; per-entry numbers
// drawn as text read the fonts as well, so such pages are composed at every opening.
bool ComposedFromPicturesAlone() {
    const ViewerDefinition& d = ViewerRecord();
    if (d.subNumberType == 0) return true;
    if (d.subNumberStrip.empty()) return false;
    const int strip = LoadCachedScreenPicture(d.subNumberStrip);
    DeleteSoftImageHandle(strip);
    return strip != -1;
}

// The page as ComposePage makes it, kept in the cache in place of the designer's picture: the
// viewer never draws that picture as it is, so the composition writes into its own bytes instead
// of a copy of them (a copy's fresh pages cost more than the rest of the composition).
int LoadComposedPage(int which, const std::string& name) {
    const std::string form = PageForm(which);
    const int kept = FindCachedScreenPictureMade(name, form);
    if (kept != -1) return kept;
    const int page = LoadCachedScreenPicture(name);
    if (page == -1) return -1;
    ForgetCachedScreenPicture(name);
    ComposePage(which, page);
    return KeepCachedScreenPictureMade(name, form, page);
}

// The designer's pictures of the pages that are not kept composed, with the covers that
// composing them reads.
void DecodePagePicturesAhead(const std::string& list, bool keep) {
    const ViewerDefinition& d = ViewerRecord();
    std::vector<std::string> names;
    for (int i = 0; i < kPagePictureCount; ++i) {
        const std::string name = GetArgField(list, i);
        if (!name.empty() && (!keep || !CachedScreenPictureMadeKept(name, PageForm(i))))
            names.push_back(name);
    }
    if (names.empty()) return;
    if (gViewer.lockedCover == -1 && !d.lockedCover.empty()) names.push_back(d.lockedCover);
    if (gViewer.partlySeenCover == -1 && !d.partlySeenCover.empty()) names.push_back(d.partlySeenCover);
    DecodeScreenPicturesAhead(names);
}

void LoadPagePictures() {
    const std::string list = PagePictureList();
    const bool keep = ComposedFromPicturesAlone();
    DecodePagePicturesAhead(list, keep);
    for (int i = 0; i < kPagePictureCount; ++i) {
        FreeViewerPicture(gViewer.pages[i]);
        const std::string name = GetArgField(list, i);
        if (name.empty()) continue;
        if (!keep) {
            gViewer.pages[i].soft = LoadCachedScreenPicture(name);
            ComposePage(i, gViewer.pages[i].soft);
            continue;
        }
        const int kept = LoadComposedPage(i, name);
        gViewer.pages[i].soft = kept;
        if (!SkippedFramesChecked()) continue;
        const int composed = LoadCachedScreenPicture(name);
        ComposePage(i, composed);
        CheckKeptPicture(kept, composed, "the viewer's page picture");
        DeleteSoftImageHandle(composed);
    }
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
    for (int i = 0; i < ViewerRecord().trackCount; ++i) {
        FreeViewerPicture(gViewer.tracks[i]);
        gViewer.tracks[i].soft = LoadCachedScreenPicture(ViewerRecord().trackPictures[i]);
    }
}

void BuildViewerPage() {
    const ViewerDefinition& d = ViewerRecord();
    MarkFrameChanged();
    if (d.type == kCharacterViewer) {
        RecreateViewerGraphs();
        return;
    }
    if (d.type == kMusicRoom) {
        for (ViewerEntry& e : ViewerRecord().sets[gViewer.page].entries)
            e.state = kEntryPartlySeen;
    }
    LoadPagePictures();
    if (ViewerRecord().screen >= 0 && ViewerRecord().screen < kRememberedScreens)
        gViewer.pageOfScreen[ViewerRecord().screen] = gViewer.page;
    for (int& fade : gViewer.entryFade)
        fade = 0;
    if (gViewer.strip.soft == -1 && !d.percentPictures && !d.percentStrip.empty())
        gViewer.strip.soft = LoadCachedScreenPicture(d.percentStrip);
    RecreateViewerGraphs();
}

void RecreateViewerGraphs() {
    MarkFrameChanged();
    if (ViewerRecord().type == kCharacterViewer) {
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
