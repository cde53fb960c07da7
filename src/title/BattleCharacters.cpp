// The character layer: the player and the enemy composed through the sprite layer and blended
// into one picture through the battle's masks.
#include <algorithm>
#include <string>
#include <vector>

#include "core/FilePictures.h"
#include "core/Global.h"
#include "kit/KitDraw.h"
#include "kit/KitSoftImage.h"
#include "scene/Graph.h"
#include "scene/GraphCache.h"
#include "scene/GraphSoftOps.h"
#include "scene/GraphSprite.h"
#include "scene/Mmx.h"
#include "title/BattleState.h"

namespace {

constexpr int kLayerWidth = 1024;
constexpr int kLayerHeight = 768;
// The player stands 400 pixels higher on the layer than the sprite layout puts it.
constexpr int kPlayerRaise = 400;

// The masks select the halves of the character layer by their first byte: one byte a pixel
// holds all of it.
int MaskOf(int picture) {
    const int mask = DuplicateSoftImage(picture, SoftImageFormat::Mask8);
    DeleteSoftImageHandle(picture);
    return mask;
}

// Sprite slot 0 shows `name`, laid out as on the adventure screen, so that composite
// pictures work here too.
const SpriteSlot& LayOutCharacter(const std::string& name) {
    gSpriteNames[0] = name;
    gSpriteState[kSpriteCountIndex] = 1;
    FindOrLoadSpriteBase("");
    FindOrLoadSpritePart("");
    LayoutSprites(-1);
    return gSpriteSlots[0];
}

// Where a sprite's pictures fall on the layer, drawn at (x, y): the union of its base and parts.
struct LayerArea {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    void Add(int x, int y, int soft) {
        int w = 0, h = 0;
        if (GetSoftImageDimensions(soft, &w, &h) != 0) return;
        if (x1 >= x2 || y1 >= y2) {
            *this = {x, y, x + w, y + h};
            return;
        }
        *this = {std::min(x1, x), std::min(y1, y), std::max(x2, x + w), std::max(y2, y + h)};
    }
};

void CopyCharacter(int image, const SpriteSlot& sprite, int x, int y) {
    BlitSoftImage(image, x, y, gSpriteBaseCache[sprite.baseCacheSlot].soft);
    for (int k = 1; k < sprite.partCount; ++k) {
        const SpritePart& part = sprite.parts[k - 1];
        if (part.cacheSlot >= 0)
            AlphaBlendSoftImageClipped(image, x + part.dx, y + part.dy,
                                       gSpritePartCache[part.cacheSlot].soft);
    }
}

// Blends the sprite, moved by (dx, dy), into the layer through the mask, as if it were drawn
// on a clear picture of the layer's size. The picture it is drawn on covers only the sprite,
// so that the battle's start takes no second layer-sized picture.
void BlendCharacter(int layer, const SpriteSlot& sprite, int dx, int dy, int mask) {
    LayerArea area;
    const int x = sprite.x + sprite.extraX + dx;
    const int y = sprite.y + sprite.extraY + dy;
    if (sprite.partCount != 0 && sprite.baseCacheSlot >= 0) {
        area.Add(x, y, gSpriteBaseCache[sprite.baseCacheSlot].soft);
        for (int k = 1; k < sprite.partCount; ++k) {
            const SpritePart& part = sprite.parts[k - 1];
            if (part.cacheSlot >= 0)
                area.Add(x + part.dx, y + part.dy, gSpritePartCache[part.cacheSlot].soft);
        }
    }
    area = {std::max(area.x1, 0), std::max(area.y1, 0), std::min(area.x2, kLayerWidth),
            std::min(area.y2, kLayerHeight)};
    const bool drawn = area.x1 < area.x2 && area.y1 < area.y2;
    const int work = CreateSoftImageARGB8(drawn ? area.x2 - area.x1 : 1, drawn ? area.y2 - area.y1 : 1);
    if (drawn) CopyCharacter(work, sprite, x - area.x1, y - area.y1);
    BlendSoftImagesByMask(layer, work, area.x1, area.y1, mask);
    DeleteSoftImageHandle(work);
}

} // namespace

// The character layer from playerPicture and enemyPicture; makeGraph 1 also re-makes its graph.
// The masks and the characters' pictures are read only here, at the start and at a change of
// level, so they are loaded for it and let go again rather than held through the battle.
void ComposeBattleCharacters(int makeGraph) {
    BattlePicture& layer = gBattle.pictures.characters;
    FreePicture(layer);
    const std::vector<int> masks = LoadOptionalImages({"bt_mask_r", "bt_mask_l"});
    const int maskRight = MaskOf(masks[0]);
    const int maskLeft = MaskOf(masks[1]);
    layer.soft = CreateSoftImageARGB8(kLayerWidth, kLayerHeight);
    BlendCharacter(layer.soft, LayOutCharacter(gBattle.enemyPicture), gBattle.enemyOffset.x,
                   gBattle.enemyOffset.y, maskRight);
    BlendCharacter(layer.soft, LayOutCharacter(gBattle.playerPicture), gBattle.playerOffset.x,
                   gBattle.playerOffset.y - kPlayerRaise, maskLeft);
    DeleteSoftImageHandle(maskRight);
    DeleteSoftImageHandle(maskLeft);
    TrimTransparentBorder(layer);
    FindOrLoadSpriteBase("");
    FindOrLoadSpritePart("");
    LoadCachedPicture("", nullptr, nullptr);
    if (makeGraph == 1) {
        DeleteGraphHandle(layer.graph);
        layer.graph = MakeGraphFromSoftImage(layer.soft);
    }
}
