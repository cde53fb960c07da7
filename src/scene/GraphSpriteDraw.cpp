// Drawing the characters: the laid-out sprites in the order the script chose, or the
// manually placed ones in slot order.
#include "core/Global.h"
#include "core/ScriptReporter.h"
#include "core/ScriptVariables.h"
#include "kit/KitDraw.h"
#include "scene/FrameChange.h"
#include "scene/Graph.h"
#include "scene/GraphCache.h"
#include "scene/GraphSprite.h"
#include "scene/Makescr.h"

namespace {

// Drawing sets a picture's age to these values, which are below what a fresh load gives (10 for a
// base, 39 for a part). A picture that stops being drawn therefore runs out after that many
// further cache requests, unless a sprite still shows it. A repaired part gets one more than a
// drawn part.
constexpr int kDrawnBaseAge = 4;
constexpr int kDrawnPartAge = 8;
constexpr int kRepairedPartAge = 9;
// "描画リトライ:", before the part's name.
constexpr const char* kRetryMessage = "\x95\x60\x89\xe6\x83\x8a\x83\x67\x83\x89\x83\x43:";

// Slots drawn at each step for three, four and five sprites, by CharacterDrawOrder 0 to 4;
// later draws cover earlier ones.
constexpr int kOrders3[5][3] = {{0, 2, 1}, {2, 1, 0}, {0, 1, 2}, {2, 1, 0}, {0, 1, 2}};
constexpr int kOrders4[5][4] = {{0, 3, 1, 2}, {0, 3, 2, 1}, {0, 3, 1, 2}, {3, 2, 1, 0}, {0, 1, 2, 3}};
constexpr int kOrders5[5][5] = {
    {0, 4, 1, 3, 2}, {0, 4, 3, 2, 1}, {0, 4, 1, 2, 3}, {4, 3, 2, 1, 0}, {0, 1, 2, 3, 4}};

// This is the game area's origin plus the current scene shake, so every sprite shakes with the
// scene.
int SceneX() {
    return gScreenOrigin.x + gShakeOffset[kShakeSceneX];
}
int SceneY() {
    return gScreenOrigin.y + gShakeOffset[kShakeSceneY];
}

// A part whose draw failed is fetched again and drawn once more.
void RepairAndDrawPart(SpriteCacheEntry& part, int x, int y) {
    // A part with no name has nothing to fetch again, because FreeEntry clears the name.
    if (part.name.empty()) return;
    ReportScriptMessage(kRunTimeMessage, kRetryMessage + part.name);
    // The reload writes straight into the entry's size. The second draw's result is not checked,
    // so a part that fails again goes through this path again on its next draw.
    const int soft = LoadCachedPicture(part.name, &part.width, &part.height);
    part.soft = soft;
    DeleteGraphHandle(part.graph);
    part.graph = MakeGraphFromSoftImage(soft);
    part.age = kRepairedPartAge;
    MarkFrameChanged();
    DrawGraphAt(x, y, part.graph, 1);
}

// The move variables keep whole units above the low 8 bits, which are dropped. For example, a
// SpriteMoveX of 2688 moves the sprite 10 pixels.
void DrawLaidOutSprite(int slot) {
    const SpriteSlot& sprite = gSpriteSlots[slot];
    if (sprite.partCount == 0) return;
    SetBlendMode(1, gVarS[SpriteMoveAlpha + slot] >> 8);
    const int x = SceneX() + sprite.x + (gVarS[SpriteMoveX + slot] >> 8);
    const int y = SceneY() + sprite.y + (gVarS[SpriteMoveY + slot] >> 8);
    // While this slot is baked, its one baked picture stands in for the base and parts, so the
    // composite fades and moves as one.
    if (gBakedSprite.slot == slot) {
        DrawGraphAt(x, y, gBakedSprite.graph, 1);
        return;
    }
    DrawSpriteSlotAt(slot, x, y);
}

// Manual placement draws only the base picture and ignores the parts. Its opacity is
// gSpriteState[slot], and a zoom of 0 means unscaled.
void DrawPlacedSprite(int slot) {
    const SpriteSlot& sprite = gSpriteSlots[slot];
    if (sprite.baseCacheSlot < 0) return;
    SpriteCacheEntry& base = gSpriteBaseCache[sprite.baseCacheSlot];
    SetBlendMode(1, gSpriteState[slot]);
    const int zoom = gSpriteZoom[slot];
    int result = 0;
    if (zoom == 0) {
        result = DrawGraphAt(SceneX() + sprite.x + sprite.extraX, SceneY() + sprite.y + sprite.extraY,
                             base.graph, 1);
    } else {
        // Zoom is a percentage around the sprite's centre. For example, width 200 at zoom 150
        // gives a scaled width of 300 and halfW of 150, so the picture spans cx - 150 to cx + 150.
        const int halfW = sprite.width * zoom / 100 / 2, halfH = sprite.height * zoom / 100 / 2;
        const int cx = SceneX() + sprite.centreX, cy = SceneY() + sprite.centreY;
        result = DrawGraphStretched(cx - halfW, cy - halfH, cx - halfW + sprite.width * zoom / 100,
                                    cy - halfH + sprite.height * zoom / 100, base.graph, 1);
    }
    // Only a successful draw refreshes the age. The age > 0 test leaves a free entry at 0.
    if (result == 0 && base.age > 0) base.age = kDrawnBaseAge;
}

} // namespace

void DrawSpriteSlotAt(int slot, int x, int y) {
    const SpriteSlot& sprite = gSpriteSlots[slot];
    if (sprite.partCount == 0 || sprite.baseCacheSlot < 0) return;
    SpriteCacheEntry& base = gSpriteBaseCache[sprite.baseCacheSlot];
    // If the base fails to draw, the parts are not drawn either.
    if (DrawGraphAt(x, y, base.graph, 1) != 0) return;
    if (base.age > 0) base.age = kDrawnBaseAge;
    for (int k = 1; k < sprite.partCount; ++k) {
        const SpritePart& entry = sprite.parts[k - 1];
        if (entry.cacheSlot < 0) continue;
        SpriteCacheEntry& part = gSpritePartCache[entry.cacheSlot];
        if (DrawGraphAt(x + entry.dx, y + entry.dy, part.graph, 1) != 0) {
            RepairAndDrawPart(part, x + entry.dx, y + entry.dy);
        } else if (part.age > 0) {
            part.age = kDrawnPartAge;
        }
    }
}

// An order outside 0 to 4, or a count of 0 or 1, draws in slot order. For two sprites, an odd
// order swaps them. For three sprites with order 0, steps 0, 1 and 2 draw slots 0, 2 and 1, so
// slot 1 ends up on top. The caller keeps step below both count and 5, and any count above 4 uses
// the five-sprite table.
int CharacterDrawSlot(int step, int count, int order) {
    if (order >= 5 || order < 0 || count <= 1) return step;
    switch (count) {
    case 2:
        return order % 2 != 0 ? 1 - step : step;
    case 3:
        return kOrders3[order][step];
    case 4:
        return kOrders4[order][step];
    default:
        return kOrders5[order][step];
    }
}

void DrawCharacters() {
    const int count = gSpriteState[kSpriteCountIndex];
    // A count of -1 marks manual placement: every slot is drawn, in slot order.
    if (count == -1) {
        for (int slot = 0; slot < kSpriteSlotCount; ++slot)
            DrawPlacedSprite(slot);
    } else {
        for (int step = 0; step < count && step < kLaidOutSpriteLimit; ++step)
            DrawLaidOutSprite(CharacterDrawSlot(step, count, gVarS[CharacterDrawOrder]));
    }
    // Opacity goes back to full so the last sprite's blend does not carry over to later drawing.
    SetBlendMode(1, 255);
}
