// The battle's pictures: those a start loads at once or puts off to the frames after it, the
// name plates, the effects, and their graphs, trimming and freeing.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/FilePictures.h"
#include "kit/KitDraw.h"
#include "kit/KitSoftImage.h"
#include "scene/TextAtlas.h"
#include "title/Battle.h"
#include "title/BattleState.h"

namespace {

constexpr int kPlateWidth = 234;
constexpr int kPlateHeight = 60;
constexpr int kPlateTextY = 8;
constexpr int kPlateTextPitch = 25;

const char* const kButtonLetters[kBattleButtonStates] = {"A", "B", "C", "D"};

// A strip of effect pictures: the format, how many, where they go among the 78.
struct EffectStrip {
    const char* format;
    int count;
    int first;
};
constexpr EffectStrip kEffectsBeforeSpecials[] = {{"ef_201_%02d", 15, kEffectBlockerA},
                                                  {"ef_301_%02d", 10, kEffectBlockerB}};
constexpr EffectStrip kEffectsAfterSpecials[] = {
    {"ef_211_%02d", 8, kEffectStruck},     {"ef_212_%02d", 13, kEffectUnused},
    {"ef_250_%02d", 6, kEffectAppearWeak}, {"ef_251_%02d", 6, kEffectAppearStrong},
    {"ef_260_%02d", 8, kEffectDestroyed},  {"ef_260_%02d", 8, kEffectDestroyed + 8},
    {"defence%d", 4, kEffectDefence}};
// The specials that bring their own pictures.
struct SpecialStrip {
    int type;
    const char* format;
    int count;
};
constexpr SpecialStrip kSpecialStrips[] = {{kSpecialBandThrows, "ef_206_%02d", 15},
                                           {kSpecialWideThrows, "ef_207_%02d", 16},
                                           {kSpecialWearingBandThrows, "ef306_%02d", 15},
                                           {kSpecialBandThrows15, "ef308_%02d", 18},
                                           {kSpecialNarrowBandThrows, "ef311_%02d", 18}};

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

} // namespace

void FreePicture(BattlePicture& picture) {
    DeleteGraphHandle(picture.graph);
    DeleteSoftImageHandle(picture.soft);
    picture = BattlePicture{};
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

void FreeBattlePictures() {
    ForEachBattlePicture(FreePicture);
    for (BattleSpecial& special : gBattle.specials)
        special.frameCount = 0;
}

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
