// The sprite, object and face layers together: their reset and their graph rebuild.
#include <algorithm>

#include "core/Global.h"
#include "kit/KitDraw.h"
#include "scene/Graph.h"
#include "scene/GraphSprite.h"

void ResetSceneLayers() {
    for (SpriteSlot& sprite : gSpriteSlots)
        sprite = SpriteSlot{};
    FindOrLoadSpriteBase("");
    FindOrLoadSpritePart("");
    DeleteGraphHandle(gBakedSprite.graph);
    gBakedSprite = BakedSprite{};
    DeleteObjectSlot(-1);
    LoadFace("", -1);
    // The face values before the horizontal anchor are zeroed; the handles are set back to -1
    // after it, since -1 marks no picture for DrawFace.
    std::fill(gFace, gFace + kFaceHorizontalAnchor, 0);
    gFace[kFaceBaseSoft] = gFace[kFacePartSoft] = -1;
    gFace[kFaceBaseGraph] = gFace[kFacePartGraph] = -1;
}

// Handles are dropped without deletion, then the objects make graphs again from the names and
// layers they keep.
void ForgetSceneLayerGraphs() {
    ForgetSpriteCacheGraphs();
    gBakedSprite = BakedSprite{};
    ForgetObjectGraphs();
    ForgetFaceGraphs();
    ReloadObjectSlotPictures();
}

void RebuildSceneLayers(int gameMode) {
    if (gameMode == kAdventureMode || gameMode == kChoiceMode || gameMode == kBattleMode) {
        // A count of -1 marks manual placement by PlaceSprite, which keeps its own positions;
        // otherwise the automatic layout runs without a transition.
        if (gSpriteState[kSpriteCountIndex] == -1) {
            RepositionAllSprites();
        } else {
            LayoutSprites(-1);
        }
    }
    // The face is reloaded only in adventure mode, from the name kept in gFaceName.
    if (gameMode == kAdventureMode) LoadFace(gFaceName, -1);
}
