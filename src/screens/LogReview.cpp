// Review (overlay 3): the main screen steps back through the backlog, each page shown with its
// text in the review colour, its background and zoom, its characters, speaker and first voice;
// stepping past the newest page puts back the scene as it stood.
#include <algorithm>

#include "core/Global.h"
#include "core/InputState.h"
#include "core/ScriptVariables.h"
#include "core/Sub.h"
#include "scene/Graph.h"
#include "scene/GraphBackground.h"
#include "scene/GraphTransition.h"
#include "scene/Sound.h"
#include "scene/Text.h"
#include "scene/TextAtlas.h"
#include "scene/WindowMenu.h"
#include "screens/Log.h"
#include "screens/LogInternal.h"

namespace {

constexpr int kReviewTransition = 4;
// Zoom modes review sets: 1 starts the background zoom, 3 ends it.
constexpr int kZoomStart = 1;
constexpr int kZoomEnd = 3;
// An entry's characters fill the automatic layout's slots; more names than it has are dropped.
constexpr int kReviewSpriteSlots = 5;
// The slots a hand-placed layout puts at a position of their own (the standing positions).
constexpr int kPlacedSpriteSlots = 15;

// Where a hand-placed sprite stood, and how it was shown.
struct PlacedSprite {
    int x = 0, y = 0, opacity = 0, zoom = 0;
};

struct ReviewSavedScene {
    int textColour = 0;
    int lastSpriteParam = 0;
    int spriteCount = 0;
    std::string bgName;
    // Every slot, so that a hand-placed layout comes back whole.
    std::string spriteNames[kSpriteSlotCount];
    PlacedSprite placed[kPlacedSpriteSlots];
    std::string speakerName;
    std::string faceName;
    int zoomMode = 0, zoom = 0, zoomCentreX = 0, zoomCentreY = 0;
};
ReviewSavedScene gReviewSaved;

int EntryCount() {
    return gBacklogText.Count();
}

// The lists are filled together, but a restored save may hold fewer of one.
bool HasEntry(const TextLineList& list, int k) {
    return k >= 0 && k < list.Count();
}

void PutBackSprites() {
    gSpriteState[kSpriteCountIndex] = gReviewSaved.spriteCount;
    std::copy(std::begin(gReviewSaved.spriteNames), std::end(gReviewSaved.spriteNames),
              std::begin(gSpriteNames));
}

void SaveSprites() {
    ReviewSavedScene& saved = gReviewSaved;
    saved.spriteCount = gSpriteState[kSpriteCountIndex];
    std::copy(std::begin(gSpriteNames), std::end(gSpriteNames), std::begin(saved.spriteNames));
    for (int slot = 0; slot < kPlacedSpriteSlots; ++slot)
        saved.placed[slot] = {gVarS[SpriteLayoutX + slot], gVarS[SpriteLayoutY + slot], gSpriteState[slot],
                              gSpriteZoom[slot]};
}

// The automatic layout is laid out again; a hand-placed one (count -1), which a layout would
// clear, is placed again sprite by sprite.
void LayOutSavedSprites() {
    PutBackSprites();
    if (gReviewSaved.spriteCount != -1) {
        LayoutSprites(kReviewTransition);
        return;
    }
    for (int slot = 0; slot < kPlacedSpriteSlots; ++slot) {
        if (gSpriteNames[slot].empty()) continue;
        const PlacedSprite& placed = gReviewSaved.placed[slot];
        PlaceSprite(slot, gSpriteNames[slot], placed.x, placed.y);
        gSpriteState[slot] = placed.opacity;
        gSpriteZoom[slot] = placed.zoom;
    }
    gSpriteState[kSpriteCountIndex] = -1;
    StartTransition(kReviewTransition);
}

void RestoreScene() {
    const ReviewSavedScene& saved = gReviewSaved;
    LayoutPageImmediately(saved.textColour, gPageLines);
    gVarS[BgZoomScale] = saved.zoom;
    gVarS[BgZoomCentreX] = saved.zoomCentreX;
    gVarS[BgZoomCentreY] = saved.zoomCentreY;
    if (gVarS[BgZoomMode] != 0 && saved.zoomMode == 0) {
        gVarS[BgZoomMode] = kZoomEnd;
    } else if (gVarS[BgZoomMode] == 0 && saved.zoomMode != 0) {
        gVarS[BgZoomMode] = kZoomStart;
    }
    LoadBackground(saved.bgName, kReviewTransition);
    LayOutSavedSprites();
    SetSpeakerName(saved.speakerName, saved.textColour);
    gSpeakerName = saved.speakerName;
}

// "name" or "name,zoom,x,y": the zoom slots follow the entry, then the background shows.
void ShowEntryBackground(const std::string& scene) {
    const int zoom = GetArgInt(scene, 1);
    if (zoom != 0) {
        if (gVarS[BgZoomMode] == 0) gVarS[BgZoomMode] = kZoomStart;
        gVarS[BgZoomScale] = zoom;
        gVarS[BgZoomCentreX] = GetArgInt(scene, 2);
        gVarS[BgZoomCentreY] = GetArgInt(scene, 3);
    } else if (gVarS[BgZoomMode] != 0) {
        gVarS[BgZoomMode] = kZoomEnd;
    }
    LoadBackground(GetArgField(scene, 0), kReviewTransition);
}

// The names of the entry's characters, then the layout argument (a field that starts with a
// digit).
void ShowEntryCharacters(const std::string& chars) {
    for (int slot = 0; slot < kReviewSpriteSlots; ++slot)
        gSpriteNames[slot].clear();
    const std::string fields = chars.empty() ? chars : "," + chars;
    int count = 0;
    for (int n = 1;; ++n) {
        const std::string field = GetArgFieldOrEnd(fields, n);
        if (field == "_EOL_") break;
        if (!field.empty() && field[0] >= '0' && field[0] <= '9') {
            gLastSpriteParam = GetArgInt(fields, n);
        } else if (count < kReviewSpriteSlots) {
            gSpriteNames[count++] = field;
        }
    }
    gSpriteState[kSpriteCountIndex] = count;
    LayoutSprites(kReviewTransition);
}

void ShowEntry(int k) {
    TextLineList lines;
    const std::string& text = gBacklogText[k];
    for (size_t start = 0; start < text.size();) {
        const size_t end = std::min(text.find('\n', start), text.size());
        lines.Add(text.substr(start, end - start));
        start = end + 1;
    }
    LayoutPageImmediately(gVarS[ReviewTextColour], lines);
    if (HasEntry(gBacklogScene, k) && HasEntry(gBacklogChars, k)) {
        ShowEntryBackground(gBacklogScene[k]);
        ShowEntryCharacters(gBacklogChars[k]);
    }
    if (HasEntry(gBacklogVoices, k)) {
        const std::string& speakerAndVoices = gBacklogVoices[k];
        const std::string voice = GetArgField(speakerAndVoices, 1);
        if (!voice.empty()) PlayVoice(voice);
        SetSpeakerName(GetArgField(speakerAndVoices, 0), gVarS[ReviewTextColour]);
    }
}

// review: 0 shows the entry gBacklogDepth back, 1 puts back the scene review started from.
void ShowReviewEntry(int restore) {
    const int k = EntryCount() - gBacklogDepth;
    if (k < 0) return;
    if (restore != 0) {
        RestoreScene();
    } else {
        ShowEntry(k);
    }
}

void StepNewer() {
    if (gBacklogDepth >= 2) {
        --gBacklogDepth;
        ShowReviewEntry(0);
    } else {
        EndReviewMode();
    }
}

} // namespace

void StartReviewMode() {
    if (gGameMode < kAdventureMode || gGameMode > kClickMapMode || gOverlayMode != kNoOverlay) return;
    ReviewSavedScene& saved = gReviewSaved;
    saved.textColour = gTextColour;
    saved.lastSpriteParam = gLastSpriteParam;
    UpdateWindowMenuState(kWindowMenuSystemScreen);
    RevealAllIfBusy();
    gOverlayMode = kReviewOverlay;
    SaveSprites();
    saved.bgName = gBgName;
    saved.speakerName = gSpeakerName;
    saved.faceName = gFaceName;
    HideFace();
    gBacklogDepth = 1;
    gVarS[WindowVisible] = 1;
    saved.zoomMode = gVarS[BgZoomMode];
    saved.zoom = gVarS[BgZoomScale];
    saved.zoomCentreX = gVarS[BgZoomCentreX];
    saved.zoomCentreY = gVarS[BgZoomCentreY];
    ShowReviewEntry(0);
}

void EndReviewMode() {
    PutBackSprites();
    gBgName = gReviewSaved.bgName;
    if (!gReviewSaved.faceName.empty()) LoadFace(gReviewSaved.faceName, 0);
    ShowReviewEntry(1);
    gOverlayMode = kNoOverlay;
    SetSkipping(0);
    UpdateWindowMenuState(kWindowMenuNormal);
    gLastSpriteParam = gReviewSaved.lastSpriteParam;
}

void HandleReviewWheel() {
    if (gWheelDelta > 0) {
        if (EntryCount() - gBacklogDepth > 0) {
            ++gBacklogDepth;
            ShowReviewEntry(0);
        }
    } else if (gWheelDelta < 0) {
        StepNewer();
    }
}

void HandleReviewClick(int pressed) {
    if ((pressed & kMouseRight) != 0) {
        EndReviewMode();
    } else if ((pressed & kMouseLeft) != 0) {
        StepNewer();
    }
}
