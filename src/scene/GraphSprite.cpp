// The sprite layer: the automatic layout of up to five characters at standing positions,
// manual placement in 40 slots, and the blocking fades and moves.
#include <algorithm>
#include <string>

#include "core/AppServices.h"
#include "core/FrameClock.h"
#include "core/Global.h"
#include "core/MessageState.h"
#include "core/ScriptReporter.h"
#include "core/ScriptVariables.h"
#include "core/SetDefinitions.h"
#include "core/Sub.h"
#include "core/TitleServices.h"
#include "kit/KitDraw.h"
#include "kit/KitSoftImage.h"
#include "kit/Sjis.h"
#include "scene/FrameChange.h"
#include "scene/Graph.h"
#include "scene/GraphCache.h"
#include "scene/GraphSoftOps.h"
#include "scene/GraphSprite.h"
#include "scene/GraphTransition.h"
#include "scene/Manpu.h"

SpriteSlot gSpriteSlots[kSpriteSlotCount];
BakedSprite gBakedSprite;

namespace {

// Lines after a composite's name: its base and up to six parts.
constexpr int kCompositeLines = 1 + kSpritePartLimit;
// Manual slots keep their place in the standing-position tables, which have this many entries.
constexpr int kStandingPositionCount = 15;
// A load keeps the sprite settings and moves, S[50] to S[149], across the layout.
constexpr int kRestoredSettingSlots = 100;
constexpr int kMoveIn = 0;
constexpr int kMoveOut = 1;
constexpr int kMoveAlong = 2;
// Sprite moves are kept in fixed point with this many fraction bits.
constexpr int kFixedShift = 8;
constexpr int kFixedOne = 1 << kFixedShift;
constexpr int kFullMoveAlpha = 255 * kFixedOne;
// " がない" ("is missing"), after the kind and the name.
constexpr const char* kMissingSuffix = "\x20\x82\xaa\x82\xc8\x82\xa2";

// Set while a load lays the sprites out again: it restarts the comic-symbol marks itself.
bool gRestoringSprites = false;

int& SpriteCount() {
    return gSpriteState[kSpriteCountIndex];
}

void Refuse(const char* what, int value) {
    ReportScriptMessage(kRunTimeMessage,
                        std::string(what) + ": " + std::to_string(value) + " is out of range");
}

// Splits "NAME@MARK" at the first "@" from the second character on that is a character of its
// own and not the last one; false when the name has no mark.
bool SplitMark(std::string* name, std::string* mark) {
    const std::string& text = *name;
    for (size_t i = 0; i < text.size(); i += static_cast<size_t>(SjisCharLength(text, i))) {
        if (i == 0 || text[i] != '@' || i + 1 == text.size()) continue;
        *mark = text.substr(i + 1);
        name->erase(i);
        return true;
    }
    return false;
}

// An offset field of a part line; a field that is not a number reads 0, with a report.
int PartOffset(const std::string& line, int n) {
    std::string field = GetArgField(line, n);
    while (!field.empty() && field.back() == ' ')
        field.pop_back();
    size_t i = field.find_first_not_of(' ');
    if (i == std::string::npos) return 0;
    if (field[i] == '-') ++i;
    const bool hex = i < field.size() && field[i] == '$';
    if (hex) ++i;
    bool number = i < field.size();
    for (; i < field.size() && number; ++i)
        number = hex ? HexDigitValue(field[i]) >= 0 : (field[i] >= '0' && field[i] <= '9');
    if (!number) {
        ReportScriptMessage(kRunTimeMessage, "SPR:" + line);
        return 0;
    }
    return ParseIntLiteral(field);
}

// The element lines of a composite sprite (its base first); false when it has no definition.
bool FindSpriteComposite(const std::string& name, std::vector<std::string>* lines) {
    const int at = gSpriteDefs.IndexOf(name);
    if (at < 0) return false;
    lines->clear();
    for (int i = at + 1; i < gSpriteDefs.Count() && i <= at + kCompositeLines; ++i) {
        const std::string& line = gSpriteDefs[i];
        if (!line.empty() && line[0] == '#') break;
        lines->push_back(line);
    }
    return true;
}

void ReportMissing(const std::string& name) {
    ReportScriptMessage(kRunTimeMessage, "GRA:" + name + kMissingSuffix);
}

// y of a picture's top edge before the layout offset, by the game's vertical anchor.
int SpriteAnchorY(int height) {
    switch (gGameConfig[kCfgSpriteAnchor]) {
    case 1:
        return 0;
    case 2:
        return gGameConfig[kCfgSpriteBaseline] - height * gGameConfig[kCfgSpriteAbovePercent] / 100;
    default:
        return gScreenSize.height + gGameConfig[kCfgSpriteOffsetY] - height;
    }
}

// A composite at the standing position (x, y); false when it has no definition.
bool LayOutComposite(SpriteSlot& sprite, const std::string& name, int x, int y) {
    std::vector<std::string> lines;
    if (!FindSpriteComposite(name, &lines)) {
        ReportMissing(name);
        return false;
    }
    for (size_t line = 0; line < lines.size(); ++line) {
        const std::string& element = lines[line];
        const std::string picture = SjisUpper(GetArgField(element, 0));
        if (line == 0) {
            const int base = FindOrLoadSpriteBase(picture);
            if (base == -1) {
                sprite.partCount = 0;
                return true;
            }
            const SpriteCacheEntry& entry = gSpriteBaseCache[base];
            sprite.x = x - entry.width / 2 + GetArgInt(element, 1);
            sprite.y = y + SpriteAnchorY(entry.height) + GetArgInt(element, 2);
            sprite.partCount = 1;
            sprite.baseCacheSlot = base;
            sprite.height = entry.height;
            continue;
        }
        SpritePart& part = sprite.parts[line - 1];
        part.cacheSlot = FindOrLoadSpritePart(picture);
        sprite.partCount = static_cast<int>(line) + 1;
        if (part.cacheSlot != -1 && element.find(',') != std::string::npos) {
            part.dx = PartOffset(element, 1);
            part.dy = PartOffset(element, 2);
        } else {
            part.dx = part.dy = 0;
        }
    }
    return true;
}

// A single picture standing at the centre x; false when it cannot be loaded.
bool LayOutPlain(SpriteSlot& sprite, int slot, const std::string& name, int centreX) {
    const int base = FindOrLoadSpriteBase(name);
    if (base == -1) return false;
    const SpriteCacheEntry& entry = gSpriteBaseCache[base];
    sprite.width = entry.width;
    sprite.height = entry.height;
    sprite.halfWidth = entry.width / 2;
    sprite.centreX = centreX;
    sprite.x = centreX - sprite.halfWidth;
    sprite.yBase = SpriteAnchorY(entry.height);
    sprite.centreY = sprite.yBase + entry.height / 2;
    sprite.y = sprite.yBase;
    gVarS[SpriteMoveX + slot] = 0;
    gVarS[SpriteMoveY + slot] = 0;
    sprite.extraX = sprite.extraY = 0;
    sprite.partCount = 1;
    sprite.baseCacheSlot = base;
    gSpriteState[slot] = 255;
    gSpriteZoom[slot] = 0;
    return true;
}

void LayOutSlot(int slot, int count) {
    SpriteSlot& sprite = gSpriteSlots[slot];
    std::string name = MapImageName(gSpriteNames[slot], kSpriteName);
    if (name.empty()) {
        sprite.partCount = 0;
        StartManpu("", slot, 0);
        return;
    }
    std::string mark;
    SplitMark(&name, &mark);
    const int entry = kLayoutEntryOfCount[count] + slot;
    const int x = gVarS[SpriteLayoutX + entry];
    const int y = gVarS[SpriteLayoutY + entry];
    gSpriteState[slot] = 255;
    gSpriteZoom[slot] = 0;
    gVarS[SpriteMoveAlpha + slot] = gVarS[SpriteAlpha + slot] * kFixedOne;
    gVarS[SpriteMoveX + slot] = 0;
    gVarS[SpriteMoveY + slot] = 0;
    if (name[0] == '#') {
        if (!LayOutComposite(sprite, name, x, y)) return;
    } else if (!LayOutPlain(sprite, slot, name, x)) {
        return;
    }
    if (mark.empty()) {
        StartManpu("", slot, 0);
    } else if (!gRestoringSprites) {
        StartManpu(mark, slot, 0);
    }
}

// The slot's composite baked into one picture (base with its parts blended on); -1 for a
// plain picture or one that cannot be made.
int BakeComposite(int slot) {
    const std::string name = MapImageName(gSpriteNames[slot], kSpriteName);
    std::vector<std::string> lines;
    if (name.empty() || name[0] != '#' || !FindSpriteComposite(name, &lines) || lines.empty()) return -1;
    int width = 0, height = 0;
    const int bake =
        DuplicateSoftImageArgb(LoadCachedPicture(SjisUpper(GetArgField(lines[0], 0)), &width, &height));
    if (bake == -1) return -1;
    const SpriteSlot& sprite = gSpriteSlots[slot];
    for (int k = 1; k < sprite.partCount; ++k) {
        const SpritePart& part = sprite.parts[k - 1];
        if (part.cacheSlot < 0) continue;
        const int soft = LoadCachedPicture(gSpritePartCache[part.cacheSlot].name, &width, &height);
        AlphaBlendSoftImage(bake, part.dx, part.dy, soft);
    }
    const int graph = MakeGraphFromSoftImage(bake);
    DeleteSoftImageHandle(bake);
    return graph;
}

void ReleaseBake() {
    DeleteGraphHandle(gBakedSprite.graph);
    gBakedSprite = BakedSprite{};
}

} // namespace

int MoveFrames(int time) {
    // Skipping and fast effects play a move four times as fast.
    constexpr int kFastMoveFrameMs = 4 * kLogicFrameMs;
    return time / (gSkipping != 0 || gVarG[FastEffects] != 0 ? kFastMoveFrameMs : kLogicFrameMs);
}

void LayoutSprites(int transition) {
    int& count = SpriteCount();
    if (count == -1) {
        ClearAllSprites(0);
        count = 0;
    }
    // A count from elsewhere (a save) that no layout has.
    if (count < 0 || count > kLaidOutSpriteLimit) count = 0;
    if (gVarS[ColourTone] != gPictureCache.lastTone || gVarS[Negative] != gPictureCache.lastNegative) {
        FindOrLoadSpriteBase("");
        FindOrLoadSpritePart("");
    }
    for (int slot = 0; slot < count; ++slot)
        LayOutSlot(slot, count);
    MarkFrameChanged();
    if (transition >= 0) {
        StartTransition(transition);
        if (gTransitionCounter != 0) gTransitionCounter = kSpriteLayoutTransition;
    }
}

void PlaceSprite(int slot, const std::string& name, int x, int y) {
    // Slots 15 and up would keep their place in engine state that means something else.
    if (slot < 0 || slot >= kStandingPositionCount) {
        Refuse("CHAR", slot);
        return;
    }
    const int base = FindOrLoadSpriteBase(name);
    if (base == -1) return;
    const SpriteCacheEntry& entry = gSpriteBaseCache[base];
    SpriteSlot& sprite = gSpriteSlots[slot];
    gSpriteNames[slot] = name;
    gVarS[SpriteLayoutX + slot] = x;
    gVarS[SpriteLayoutY + slot] = y;
    sprite.width = entry.width;
    sprite.height = entry.height;
    sprite.halfWidth = entry.width / 2;
    sprite.x = x - sprite.halfWidth;
    sprite.centreX = x;
    sprite.yBase = SpriteAnchorY(entry.height);
    sprite.y = y + sprite.yBase;
    sprite.centreY = y + sprite.yBase + entry.height / 2;
    if (slot < kLaidOutSpriteLimit) {
        gVarS[SpriteMoveX + slot] = 0;
        gVarS[SpriteMoveY + slot] = 0;
    }
    sprite.partCount = 1;
    sprite.baseCacheSlot = base;
    gSpriteState[slot] = 255;
    gSpriteZoom[slot] = 0;
    SpriteCount() = -1;
    MarkFrameChanged();
}

void SetSpritePosition(int slot, int centreX, int baseY) {
    if (slot < 0 || slot >= kSpriteSlotCount) {
        Refuse("POS_SPR", slot);
        return;
    }
    SpriteSlot& sprite = gSpriteSlots[slot];
    sprite.x = centreX - sprite.halfWidth;
    sprite.y = baseY + sprite.yBase;
    MarkFrameChanged();
}

void RepositionAllSprites() {
    for (int slot = 0; slot < kSpriteSlotCount; ++slot) {
        if (gSpriteNames[slot].empty()) {
            gSpriteSlots[slot].baseCacheSlot = -1;
            continue;
        }
        PlaceSprite(slot, gSpriteNames[slot], gVarS[SpriteLayoutX + slot], gVarS[SpriteLayoutY + slot]);
    }
}

void RestoreSprites() {
    int& count = SpriteCount();
    if (count < -1 || count > kLaidOutSpriteLimit) count = 0;
    if (count == -1) {
        RepositionAllSprites();
        return;
    }
    // The layout resets the move values that the load has just restored.
    int32_t kept[kRestoredSettingSlots];
    std::copy_n(gVarS + CharacterDrawOrder, std::size(kept), kept);
    gRestoringSprites = true;
    LayoutSprites(-1);
    gRestoringSprites = false;
    std::copy_n(kept, std::size(kept), gVarS + CharacterDrawOrder);
}

void ClearSprite(int slot) {
    if (slot == kEverySpriteSlotByte || slot == kEverySpriteSlot) {
        ClearAllSprites(0);
        SpriteCount() = 0;
        for (int i = 0; i < kSpriteSlotCount; ++i) {
            gSpriteSlots[i].baseCacheSlot = -1;
            gSpriteSlots[i].partCount = 0;
            gSpriteNames[i].clear();
        }
        return;
    }
    if (slot < 0 || slot >= kSpriteSlotCount) {
        Refuse("DEL_CHAR", slot);
        return;
    }
    gSpriteSlots[slot].baseCacheSlot = -1;
    gSpriteSlots[slot].partCount = 0;
    gSpriteNames[slot].clear();
    MarkFrameChanged();
}

void ClearAllSprites(int transition) {
    for (int slot = 0; slot < SpriteCount() && slot < kLaidOutSpriteLimit; ++slot)
        StopManpu(slot);
    FindOrLoadSpriteBase("");
    FindOrLoadSpritePart("");
    SpriteCount() = 0;
    MarkFrameChanged();
    StartTransition(transition);
}

void MoveSprite(int mode, int slot, int time, int x, int y) {
    if (slot < 0 || slot >= kLaidOutSpriteLimit) {
        Refuse("MOVE_SPR", slot);
        return;
    }
    if (mode < kMoveIn || mode > kMoveAlong) {
        Refuse("MOVE_SPR", mode);
        return;
    }
    int32_t& moveAlpha = gVarS[SpriteMoveAlpha + slot];
    int32_t& moveX = gVarS[SpriteMoveX + slot];
    int32_t& moveY = gVarS[SpriteMoveY + slot];
    int targetX = x, targetY = y;
    if (mode == kMoveIn) {
        moveX = x * kFixedOne;
        moveY = y * kFixedOne;
        targetX = targetY = 0;
    }
    const int frames = MoveFrames(time);
    if (frames > 0) {
        const int startX = moveX >> kFixedShift, startY = moveY >> kFixedShift;
        const int stepX = (targetX - startX) / frames, stepY = (targetY - startY) / frames;
        gFramesBehind = 0;
        ReleaseBake();
        gBakedSprite.graph = BakeComposite(slot);
        if (gBakedSprite.graph != -1) gBakedSprite.slot = slot;
        for (int t = 0; t < frames;) {
            moveX = (t * stepX + startX) * kFixedOne;
            moveY = (t * stepY + startY) * kFixedOne;
            if (mode == kMoveIn) {
                moveAlpha = (t + 1) * 255 / frames * kFixedOne;
            } else if (mode == kMoveOut) {
                moveAlpha = (frames - t) * 255 / frames * kFixedOne;
            } else {
                moveAlpha = kFullMoveAlpha;
            }
            // The fade runs on its own: each of its frames is new.
            MarkFrameChanged();
            t += 1 + RunBlockingFrame();
        }
        ReleaseBake();
    }
    moveX = targetX * kFixedOne;
    moveY = targetY * kFixedOne;
    moveAlpha = mode == kMoveOut ? 0 : kFullMoveAlpha;
    MarkFrameChanged();
}
