// Starting and ending a battle: the definition, the pictures, the name plates, the character
// layer and the damage rules with the characters' levels.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/AppServices.h"
#include "core/FilePictures.h"
#include "core/Global.h"
#include "core/ScriptVariables.h"
#include "kit/KitDraw.h"
#include "kit/KitSoftImage.h"
#include "kit/KitSound.h"
#include "scene/Graph.h"
#include "scene/GraphBackground.h"
#include "scene/GraphCache.h"
#include "scene/GraphSoftOps.h"
#include "scene/GraphSprite.h"
#include "scene/GraphTransition.h"
#include "scene/Manpu.h"
#include "scene/Mmx.h"
#include "scene/TextAtlas.h"
#include "scene/WindowMenu.h"
#include "script/Script.h"
#include "title/Battle.h"
#include "title/BattleState.h"

BattleState gBattle;

namespace {

constexpr int kLayerWidth = 1024;
constexpr int kLayerHeight = 768;
constexpr int kPlateWidth = 234;
constexpr int kPlateHeight = 60;
constexpr int kPlateTextY = 8;
constexpr int kPlateTextPitch = 25;
// The player stands 400 pixels higher on the layer than the sprite layout puts it.
constexpr int kPlayerRaise = 400;
// The battle's transition in, and the save control while it runs (no saving, loading,
// configuration or return to the title).
constexpr int kBattleTransition = 2;
constexpr int kSaveControlLocked = 3;

const char* const kButtonLetters[kBattleButtonStates] = {"A", "B", "C", "D"};

// A strip of effect pictures: the format, how many, where they go among the 78.
struct EffectStrip {
    const char* format;
    int count;
    int first;
};
constexpr EffectStrip kEffectsBeforeSpecials[] = {{"ef_201_%02d", 15, kEffectBlockerA}, {"ef_301_%02d", 10, kEffectBlockerB}};
constexpr EffectStrip kEffectsAfterSpecials[] = {
    {"ef_211_%02d", 8, kEffectStruck},          {"ef_212_%02d", 13, kEffectUnused},
    {"ef_250_%02d", 6, kEffectAppearWeak},      {"ef_251_%02d", 6, kEffectAppearStrong},
    {"ef_260_%02d", 8, kEffectDestroyed},       {"ef_260_%02d", 8, kEffectDestroyed + 8},
    {"defence%d", 4, kEffectDefence}};
// The specials that bring their own pictures.
struct SpecialStrip {
    int type;
    const char* format;
    int count;
};
constexpr SpecialStrip kSpecialStrips[] = {{2, "ef_206_%02d", 15},
                                           {3, "ef_207_%02d", 16},
                                           {12, "ef306_%02d", 15},
                                           {15, "ef308_%02d", 18},
                                           {19, "ef311_%02d", 18}};

std::string Numbered(const char* format, int n) {
    char name[32];
    std::snprintf(name, sizeof name, format, n);
    return name;
}

// The battle's pictures of fixed names: a game leaves out those its battles never show.
void LoadPicture(BattlePicture& picture, const std::string& name) {
    picture.soft = LoadOptionalImage(name);
}

void TrimLoadedPicture(BattlePicture& picture) {
    int height = 0;
    GetSoftImageDimensions(picture.soft, &picture.madeWidth, &height);
    TrimTransparentBorder(picture);
}

void LoadTrimmedPicture(BattlePicture& picture, const std::string& name) {
    LoadPicture(picture, name);
    TrimLoadedPicture(picture);
}

// The effects are many and a battle shows few of them, mostly well after its start: each is
// loaded when it is first shown.
void DeferPicture(BattlePicture& picture, const std::string& name) {
    picture.deferred = name;
}

// A put-off picture kept with its border: the blockers' strips are drawn turned about their
// centres.
void DeferWholePicture(BattlePicture& picture, const std::string& name) {
    DeferPicture(picture, name);
    picture.trim = false;
}

// The masks select the halves of the character layer by their first byte: one byte a pixel
// holds all of it.
int MaskOf(int picture) {
    const int mask = DuplicateSoftImage(picture, SoftImageFormat::Mask8);
    DeleteSoftImageHandle(picture);
    return mask;
}

void FreePicture(BattlePicture& picture) {
    DeleteGraphHandle(picture.graph);
    DeleteSoftImageHandle(picture.soft);
    picture = BattlePicture{};
}

void LoadStrip(const EffectStrip& strip, void (*load)(BattlePicture&, const std::string&)) {
    for (int i = 0; i < strip.count; ++i)
        load(gBattle.pictures.effects[strip.first + i], Numbered(strip.format, i + 1));
}

// Button 0 guards, 1 to 3 fire the specials 0 to 2 and 4 the finisher; each has a picture per
// state. The three special buttons have pictures of their own.
std::string ButtonPictureName(int button, int state) {
    if (button == 0) return std::string("BTN_GD") + kButtonLetters[state];
    if (button == kBattleButtonCount - 1) return std::string("BTN_SP") + kButtonLetters[state];
    return "BTN" + std::to_string(button) + kButtonLetters[state];
}

// What the first frame shows is loaded at the start. The overlays, the bullets and the
// blockers' strips come in the frames after it, while the transition and the opening comic
// symbol run, one a frame, or when first shown if that is sooner: a start that decoded them
// all at once held the game for a fifth of a second.
void LoadPictures() {
    BattlePictures& p = gBattle.pictures;
    DeferPicture(p.chargeFrame, "btl_frame_chg");
    DeferPicture(p.damageLeft, "btl_frame_dmg_l");
    DeferPicture(p.damageRight, "btl_frame_dmg_r");
    for (int i = 0; i < kBattleBulletPictures; ++i)
        DeferPicture(p.bullets[i], Numbered("BULLET%d", i));
    // Decoded side by side, then handed out.
    std::vector<BattlePicture*> pictures;
    std::vector<std::string> names;
    auto add = [&pictures, &names](BattlePicture& picture, const std::string& name) {
        pictures.push_back(&picture);
        names.push_back(name);
    };
    for (int state = 0; state < kBattleButtonStates; ++state)
        for (int button : {0, 4, 1, 2, 3})
            add(p.buttons[button][state], ButtonPictureName(button, state));
    add(p.background, gBattle.backgroundName);
    add(p.frame, "btl_frame");
    add(p.hpLeft, "bt_hp_l");
    add(p.hpRight, "bt_hp_r");
    add(p.gauge, "bt_chargegauge");
    const std::vector<int> softs = LoadOptionalImages(names);
    for (size_t i = 0; i < pictures.size(); ++i)
        pictures[i]->soft = softs[i];
    // The background is the definition's: one that is missing is reported.
    if (p.background.soft == -1) p.background.soft = LoadImageFromArchives(gBattle.backgroundName);
    TrimLoadedPicture(p.frame);
    DeferWholePicture(p.number, "btl_num");
}

void MakeNamePlate(BattlePicture& plate, const std::string& text) {
    plate.soft = CreateSoftImageARGB8(kPlateWidth, kPlateHeight);
    FillSoftImageColor(plate.soft, 0, 0, kPlateWidth, kPlateHeight, 0);
    DrawCenteredTextToImage(text, kPlateTextY, kPlateTextPitch, -1, plate.soft);
}

void LoadEffects() {
    for (const EffectStrip& strip : kEffectsBeforeSpecials)
        LoadStrip(strip, DeferWholePicture);
    for (const SpecialStrip& strip : kSpecialStrips) {
        const int slot = FindSpecialSlotByType(strip.type);
        if (slot < 0) continue;
        BattleSpecial& special = gBattle.specials[slot];
        special.frameCount = strip.count;
        for (int i = 0; i < strip.count; ++i)
            DeferPicture(special.frames[i], Numbered(strip.format, i + 1));
    }
    for (const EffectStrip& strip : kEffectsAfterSpecials)
        LoadStrip(strip, DeferPicture);
}

// Every picture of the battle, for freeing and for making graphs.
template <typename Visit> void ForEachBattlePicture(Visit visit) {
    BattlePictures& p = gBattle.pictures;
    for (BattlePicture* picture :
         {&p.background, &p.frame, &p.characters, &p.plateLeft, &p.plateRight, &p.hpLeft, &p.hpRight,
          &p.gauge, &p.chargeFrame, &p.damageLeft, &p.damageRight, &p.number})
        visit(*picture);
    for (BattlePicture& picture : p.bullets)
        visit(picture);
    for (auto& button : p.buttons)
        for (BattlePicture& picture : button)
            visit(picture);
    for (BattlePicture& picture : p.effects)
        visit(picture);
    for (BattleSpecial& special : gBattle.specials)
        for (int i = 0; i < special.frameCount; ++i)
            visit(special.frames[i]);
}

void FreeBattlePictures() {
    ForEachBattlePicture(FreePicture);
    for (BattleSpecial& special : gBattle.specials)
        special.frameCount = 0;
}

// The running values every start sets again. The running special's time is cleared as well:
// time left over from the last battle's finisher would keep every special from being fired.
void ResetRunningValues() {
    BattleState& b = gBattle;
    b.charge = b.chargeMode = b.guard = b.fullChargeVoiced = b.hoverButton = 0;
    b.playerFlash = b.enemyFlash = b.playerLevel = b.enemyLevel = 0;
    for (BattleSpecial& special : b.specials)
        special.ready = 0;
    for (BattleBullet& bullet : b.bullets)
        bullet = BattleBullet{};
    for (BattleBlocker& blocker : b.blockers)
        blocker = BattleBlocker{};
    b.timer = b.nextAttack = b.throwCount = 0;
    b.specialButton = b.specialType = b.specialLeft = b.specialTotal = b.specialDamage = b.specialIndex = 0;
    b.endState = kBattleRunning;
    b.tickDebt = 0;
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
            AlphaBlendSoftImageClipped(image, x + part.dx, y + part.dy, gSpritePartCache[part.cacheSlot].soft);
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

int64_t LevelFloor(const BattleLevel& level, int maxHp) {
    return int64_t{level.percent} * maxHp / 100;
}

// The hurt voice of a player who stays at their level.
int HurtVoice(int type, int level, int hits) {
    switch (type) {
    case 0:
        return level < 2 ? (hits & 1) : level == 2 ? 0 : -1;
    case 1:
    case 3:
    case 4:
        return 0;
    case 2:
        return level == 1 ? (hits & 3) : level <= 2 ? (hits & 1) : -1;
    default:
        return -1;
    }
}

// What falling to level 1 or 2 does to the player's voices.
void ChangeLevelVoices(int type, int level, int hits) {
    const bool first = level == 1;
    switch (type) {
    case 0:
        LoadAndPlayBattleVoice(first ? "bSE0015" : "bSE0016", kVoiceLevel);
        ReplaceBattleVoice(0, first ? "bSE0012" : "bSE0014");
        if (first) ReplaceBattleVoice(1, "bSE0013");
        break;
    case 1:
        ReplaceBattleVoice(0, first ? "se_btl_mar_006_00" : "se_btl_mar_007_00");
        break;
    case 2:
        if (first) {
            LoadAndPlayBattleVoice((hits & 1) != 0 ? "bSE0015" : "bSE0035", kVoiceLevel);
            ReplaceBattleVoice(0, "bSE0012");
            ReplaceBattleVoice(1, "bSE0013");
            ReplaceBattleVoice(2, "bSE0032");
            ReplaceBattleVoice(3, "bSE0033");
        } else {
            LoadAndPlayBattleVoice((hits & 1) != 0 ? "bSE0016" : "bSE0036", kVoiceLevel);
            ReplaceBattleVoice(0, "bSE0014");
            ReplaceBattleVoice(1, "bSE0036");
        }
        break;
    case 3:
        ReplaceBattleVoice(0, first ? "se_btl_aza_028_00" : "se_btl_aza_029_00");
        break;
    case 4:
        ReplaceBattleVoice(0, first ? "se_btl_yur_011_00" : "se_btl_yur_013_00");
        break;
    default:
        break;
    }
}

bool AnyBattleVoicePlaying() {
    for (int voice : gBattle.sounds.voices)
        if (voice != -1 && IsSoundPlaying(voice) == 1) return true;
    return false;
}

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

} // namespace

// A battle's overlays are screen-sized pictures with a little drawn on them.
void TrimTransparentBorder(BattlePicture& picture) {
    int w = 0, h = 0;
    if (GetSoftImageDimensions(picture.soft, &w, &h) != 0 ||
        GetSoftImageFormat(picture.soft) != SoftImageFormat::ARGB8)
        return;
    const uint8_t* pixels = ReadSoftImagePixels(picture.soft);
    const auto drawn = [pixels, w](int x, int y) { return pixels[(size_t(y) * w + size_t(x)) * 4 + 3] != 0; };
    const auto rowDrawn = [&drawn, w](int y) {
        for (int x = 0; x < w; ++x)
            if (drawn(x, y)) return true;
        return false;
    };
    // The rows above and below are read whole; the rows between only outside the columns
    // already known to be drawn, which for an overlay or the character layer is a small part.
    int y1 = 0;
    while (y1 < h && !rowDrawn(y1))
        ++y1;
    if (y1 == h) return;
    int y2 = h;
    while (!rowDrawn(y2 - 1))
        --y2;
    int x1 = w, x2 = 0;
    for (int y = y1; y < y2; ++y) {
        int left = 0;
        while (left < x1 && !drawn(left, y))
            ++left;
        x1 = left;
        int right = w;
        while (right > x2 && !drawn(right - 1, y))
            --right;
        x2 = right;
    }
    if (x2 - x1 == w && y2 - y1 == h) return;
    const int kept = CreateSoftImageForOverwrite(SoftImageFormat::ARGB8, x2 - x1, y2 - y1);
    if (kept == -1) return;
    TransferSoftImageRect(kept, 0, 0, picture.soft, x1, y1, x2 - x1, y2 - y1);
    DeleteSoftImageHandle(picture.soft);
    picture.soft = kept;
    picture.x = x1;
    picture.y = y1;
}

void ResetBattleState() {
    FreeBattlePictures();
    FreeBattleSounds();
    gBattle = BattleState{};
}

void StartBattle(const std::string& name) {
    if (LoadScriptIntoSlot("mapctrl", 1) != 0) return;
    if (ReadBattleDefinition(gScriptSlots[1].strings.Lines(), name) != 0) return;
    ReleaseSceneResources(0);
    StartTransition(kBattleTransition);
    gVarS[WindowVisible] = 0;
    // The transition has the old scene; the adventure's background comes back at the end.
    ReleaseBackgroundGraphs();
    ResetRunningValues();
    FreeBattlePictures();
    // The character layer is made on pictures of the layer's size, best before the rest of
    // the battle's pictures are in memory.
    ComposeBattleCharacters(0);
    LoadPictures();
    MakeNamePlate(gBattle.pictures.plateLeft, gBattle.leftName);
    MakeNamePlate(gBattle.pictures.plateRight, gBattle.rightName);
    LoadEffects();
    LoadBattleSounds();
    gVarS[SaveControl] = kSaveControlLocked;
    UpdateWindowMenuState(0);
    RecreateBattleGraphs();
    gGameMode = kBattleMode;
    StartManpu(gBattle.startEffect, 0, 0);
}

void EndBattle() {
    FreeBattlePictures();
    FreeBattleSounds();
    gSpriteNames[0].clear();
    gSpriteState[kSpriteCountIndex] = 0;
    LayoutSprites(-1);
    gGameMode = kAdventureMode;
    RebuildBackgroundLayers(gGameMode);
    gVarS[SaveControl] = 0;
    UpdateWindowMenuState(0);
}

void LoadDeferredPicture(BattlePicture& picture) {
    if (picture.deferred.empty()) return;
    const std::string name = std::move(picture.deferred);
    picture.deferred.clear();
    if (picture.trim)
        LoadTrimmedPicture(picture, name);
    else
        LoadPicture(picture, name);
    if (picture.soft != -1) picture.graph = MakeGraphFromSoftImage(picture.soft);
}

void LoadNextStartPicture() {
    BattlePictures& p = gBattle.pictures;
    // In the order the battle first shows them: bullets, then thrown blockers, then the
    // overlays of charging and of damage.
    auto loadFirstDeferred = [](BattlePicture* first, int count) {
        for (BattlePicture* picture = first; picture != first + count; ++picture)
            if (!picture->deferred.empty()) {
                LoadDeferredPicture(*picture);
                return true;
            }
        return false;
    };
    if (loadFirstDeferred(p.bullets, kBattleBulletPictures)) return;
    if (loadFirstDeferred(p.effects + kEffectBlockerA, kEffectStruck - kEffectBlockerA)) return;
    for (BattlePicture* picture : {&p.chargeFrame, &p.damageLeft, &p.damageRight, &p.number})
        if (loadFirstDeferred(picture, 1)) return;
}

void RecreateBattleGraphs() {
    ForEachBattlePicture([](BattlePicture& picture) {
        if (picture.soft == -1) return;
        DeleteGraphHandle(picture.graph);
        picture.graph = MakeGraphFromSoftImage(picture.soft);
    });
    gBattle.tickDebt = 0;
}

void DamagePlayer(int amount) {
    BattleState& b = gBattle;
    b.playerHp = static_cast<int>(std::clamp<int64_t>(int64_t{b.playerHp} - amount, 0, INT32_MAX));
    b.playerFlash = 10;
    b.hitCount += 1;
    // The last level a definition gives is never left.
    const bool lastLevel = b.playerLevel + 1 >= b.playerLevelCount;
    if (lastLevel || b.playerHp >= LevelFloor(b.playerLevels[b.playerLevel], b.playerMaxHp)) {
        if (AnyBattleVoicePlaying()) return;
        const int voice = HurtVoice(b.playerType, b.playerLevel, b.hitCount);
        if (voice >= 0) PlayBattleVoice(kVoiceHurt + voice);
        return;
    }
    b.playerLevel += 1;
    b.playerPicture = b.playerLevels[b.playerLevel].name;
    ComposeBattleCharacters(1);
    FreeHurtVoices();
    StartManpu(b.levelEffects[b.playerLevel - 1], 0, 0);
    if (b.playerLevel <= 2) ChangeLevelVoices(b.playerType, b.playerLevel, b.hitCount);
}

void DamageEnemy(int amount) {
    BattleState& b = gBattle;
    b.enemyFlash = std::max(5, amount / 5);
    // Ordinary damage never defeats the enemy: only the finisher does.
    b.enemyHp = static_cast<int>(std::clamp<int64_t>(int64_t{b.enemyHp} - amount, 1, INT32_MAX));
    const bool lastLevel = b.enemyLevel + 1 >= b.enemyLevelCount;
    if (!lastLevel && b.enemyHp < LevelFloor(b.enemyLevels[b.enemyLevel], b.enemyMaxHp)) {
        b.enemyLevel += 1;
        b.enemyPicture = b.enemyLevels[b.enemyLevel].name;
        ComposeBattleCharacters(1);
        ReplaceBattleVoice(kVoiceEnemy, b.enemyVoices[b.enemyLevel]);
    }
    PlayBattleVoice(kVoiceEnemy);
}
