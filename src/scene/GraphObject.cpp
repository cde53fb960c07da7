// Objects: up to 32 free pictures that a script places anywhere in the game area, each on
// one of three drawing layers with its own opacity. Their numbers live in the engine state
// so that saves and scripts see them; the names and graphs live here.
#include <string>

#include "core/AppServices.h"
#include "core/Global.h"
#include "core/ScriptReporter.h"
#include "core/ScriptVariables.h"
#include "kit/KitDraw.h"
#include "scene/FrameChange.h"
#include "scene/Graph.h"
#include "scene/GraphCache.h"
#include "scene/GraphSoftOps.h"
#include "scene/GraphSprite.h"
#include "scene/Makescr.h"

namespace {

// OBJ_SET puts an object in front of the characters.
constexpr int kObjectSetLayer = 2;
constexpr int kFirstUnusedWord = 4;
constexpr int kLastUnusedWord = 6;

bool IsObjectSlot(int slot, const char* what) {
    if (slot >= 0 && slot < kObjectSlotCount) return true;
    ReportScriptMessage(kRunTimeMessage,
                        std::string(what) + ": " + std::to_string(slot) + " is out of range");
    return false;
}

void EmptyObjectSlot(int slot) {
    FreeGraph(gObjectGraphs[slot]);
    ObjectWord(slot, kObjectLayer) = 0;
    gObjectNames[slot].clear();
    MarkFrameChanged();
}

void LoadObjectGraph(int slot) {
    int width = 0, height = 0;
    DeleteGraphHandle(gObjectGraphs[slot]);
    gObjectGraphs[slot] = MakeGraphFromSoftImage(LoadCachedPicture(gObjectNames[slot], &width, &height));
    MarkFrameChanged();
}

} // namespace

int& ObjectWord(int slot, int word) {
    return gVarS[ObjectSlots + kObjectSlotWords * slot + word];
}

void SetObjectSlot(int slot, const std::string& name, int x, int y) {
    if (!IsObjectSlot(slot, "OBJ_SET")) return;
    // An empty name would flush the whole picture cache; it empties this slot only.
    if (name.empty()) {
        EmptyObjectSlot(slot);
        return;
    }
    ObjectWord(slot, kObjectLayer) = kObjectSetLayer;
    ObjectWord(slot, kObjectX) = x;
    ObjectWord(slot, kObjectY) = y;
    ObjectWord(slot, kObjectOpacity) = 255;
    for (int word = kFirstUnusedWord; word <= kLastUnusedWord; ++word)
        ObjectWord(slot, word) = 0;
    gObjectNames[slot] = name;
    LoadObjectGraph(slot);
}

void DeleteObjectSlot(int slot) {
    if (slot == 255 || slot == -1) {
        for (int i = 0; i < kObjectSlotCount; ++i)
            EmptyObjectSlot(i);
        return;
    }
    if (IsObjectSlot(slot, "OBJ_DEL")) EmptyObjectSlot(slot);
}

void ReloadObjectSlotPictures() {
    for (int slot = 0; slot < kObjectSlotCount; ++slot) {
        FreeGraph(gObjectGraphs[slot]);
        if (ObjectWord(slot, kObjectLayer) != 0 && !gObjectNames[slot].empty()) LoadObjectGraph(slot);
    }
}

void ForgetObjectGraphs() {
    for (int& graph : gObjectGraphs)
        graph = -1;
}

void MoveObjectSlot(int mode, int slot, int time, int x, int y) {
    if (!IsObjectSlot(slot, "OBJ_MOVE")) return;
    if (mode < 0 || mode > 2) {
        ReportScriptMessage(kRunTimeMessage, "OBJ_MOVE: mode " + std::to_string(mode) + " is out of range");
        return;
    }
    int& objectX = ObjectWord(slot, kObjectX);
    int& objectY = ObjectWord(slot, kObjectY);
    int& opacity = ObjectWord(slot, kObjectOpacity);
    int startX = objectX, startY = objectY, targetX = x, targetY = y;
    if (mode == 0) {
        startX = x;
        startY = y;
        targetX = objectX;
        targetY = objectY;
    }
    const int frames = MoveFrames(time);
    if (frames > 0) {
        const int stepX = (targetX - startX) / frames, stepY = (targetY - startY) / frames;
        gFramesBehind = 0;
        for (int t = 0; t < frames;) {
            objectX = startX + t * stepX;
            objectY = startY + t * stepY;
            opacity = mode == 0 ? (t + 1) * 255 / frames : mode == 1 ? (frames - t) * 255 / frames : 255;
            // The move runs on its own: each of its frames is new.
            MarkFrameChanged();
            t += 1 + RunBlockingFrame();
        }
    }
    objectX = targetX;
    objectY = targetY;
    opacity = mode == 1 ? 0 : 255;
    MarkFrameChanged();
}

void DrawObjectsOfLayer(int layer) {
    for (int slot = 0; slot < kObjectSlotCount; ++slot) {
        if (ObjectWord(slot, kObjectLayer) != layer) continue;
        SetBlendMode(1, ObjectWord(slot, kObjectOpacity));
        DrawGraphAt(gScreenOrigin.x + gShakeOffset[kShakeSceneX] + ObjectWord(slot, kObjectX),
                    gScreenOrigin.y + gShakeOffset[kShakeSceneY] + ObjectWord(slot, kObjectY),
                    gObjectGraphs[slot], 1);
    }
    SetBlendMode(1, 255);
}
