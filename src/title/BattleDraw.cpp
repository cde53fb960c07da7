// One frame of the battle: the scene, the gauge, the bars and the buttons, then the ticks that
// are due, then the bullets, the blockers and the flashes over them.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "core/Global.h"
#include "kit/KitDraw.h"
#include "scene/FrameChange.h"
#include "scene/Manpu.h"
#include "title/Battle.h"
#include "title/BattleState.h"

namespace {

constexpr int kGaugeHeight = 411;
constexpr int kGaugeWidth = 32;
constexpr int kBarWidth = 357;
constexpr int kBarHeight = 26;
constexpr int kFrameWidth = 1024;
constexpr int kFlashOpacityStep = 32;
constexpr int kButtonSize = 100;

enum ButtonPicture : int { kButtonNormal = 0, kButtonDisabled = 1, kButtonHover = 2, kButtonActive = 3 };

int Ox() {
    return gScreenOrigin.x;
}
int Oy() {
    return gScreenOrigin.y;
}

// A picture whose loading was put off is loaded when first shown.
void Draw(BattlePicture& picture, int x, int y) {
    LoadDeferredPicture(picture);
    DrawGraphAt(Ox() + x + picture.x, Oy() + y + picture.y, picture.graph, 1);
}

// value x size / max, 0 for a maximum of 0 and kept inside 0..size.
int Share(int value, int size, int max) {
    if (max <= 0) return 0;
    return static_cast<int>(std::clamp<int64_t>(int64_t{value} * size / max, 0, size));
}

// A frame of a strip of pictures, the index kept inside the strip, loaded when it is first
// shown.
BattlePicture& Frame(BattlePicture* strip, int count, int index) {
    BattlePicture& frame = strip[std::clamp(index, 0, count - 1)];
    LoadDeferredPicture(frame);
    return frame;
}

BattlePicture& Effect(int first, int count, int index) {
    return Frame(gBattle.pictures.effects + first, count, index);
}

// Drawn on some frames only: bit 3 of the frame count.
bool BlinkShows() {
    return (gFrameCount & 8) != 0;
}

bool FinisherAllowed() {
    const BattleState& b = gBattle;
    return int64_t{b.enemyHp} <= int64_t{b.enemyMaxHp} * b.specials[kFinisherSpecial].damage / 100;
}

void DrawBars() {
    const BattleState& b = gBattle;
    const BattlePictures& p = b.pictures;
    // A charge below 0 shows as an empty gauge.
    const int h = Share(b.charge, kGaugeHeight, b.chargeMax);
    DrawGraphPart(Ox() + 19, Oy() + 626 - h, 0, kGaugeHeight - h, kGaugeWidth, h, p.gauge.graph, 1);
    if (b.playerHp > b.playerMaxHp / 8 || BlinkShows())
        DrawGraphPart(Ox() + 38, Oy() + 24, 0, 0, Share(b.playerHp, kBarWidth, b.playerMaxHp), kBarHeight,
                      p.hpLeft.graph, 1);
    int w = Share(b.enemyHp, kBarWidth, b.enemyMaxHp);
    if (b.enemyHp != 0) w = std::max(w, 2);
    if (!FinisherAllowed() || BlinkShows())
        DrawGraphPart(Ox() + 629, Oy() + 24, 0, 0, w, kBarHeight, p.hpRight.graph, 1);
}

int ButtonPictureState(int i) {
    const BattleState& b = gBattle;
    if (b.specialButton != 0) return i == b.specialButton ? kButtonActive : kButtonDisabled;
    if (i == 0 ? !GuardAllowed() : b.specials[i - 1].ready == 0) return kButtonDisabled;
    return b.hoverButton == i + 1 ? kButtonHover : kButtonNormal;
}

void DrawButtons() {
    BattleState& b = gBattle;
    for (int i = 0; i < kBattleButtonCount; ++i) {
        const BattleRect& rect = b.buttons[i];
        const int state = ButtonPictureState(i);
        Draw(b.pictures.buttons[i][state], rect.x1, rect.y1);
        // The running special's time left greys its button from the top.
        if (state == kButtonActive && b.specialLeft != 0) {
            const int greyed = kButtonSize - Share(b.specialLeft, kButtonSize, b.specialTotal);
            DrawGraphPart(Ox() + rect.x1, Oy() + rect.y1, 0, 0, kButtonSize, greyed,
                          b.pictures.buttons[i][kButtonDisabled].graph, 1);
        }
    }
}

void DrawCentredRotated(BattlePicture& picture, int x, int y, double angle) {
    int w = 0, h = 0;
    if (GetGraphSize(picture.graph, &w, &h) != 0) return;
    DrawGraphRotatedAbout(Ox() + x, Oy() + y, w / 2, h / 2, 1.0, angle, picture.graph, 1, 0);
}

void DrawSpecialFrame(int index, int x, int y) {
    BattleSpecial& special = gBattle.specials[gBattle.specialIndex];
    if (special.frameCount > 0) Draw(Frame(special.frames, special.frameCount, index), x, y);
}

void DrawBlocker(const BattleBlocker& blocker) {
    const BattleState& b = gBattle;
    const int progress = blocker.progress;
    switch (blocker.state) {
    case kBlockerThrown:
    case kBlockerBroken:
    case kBlockerAtEnemy:
    case kBlockerSpecial17:
        if (b.blockerStyle == 1) {
            DrawCentredRotated(Effect(kEffectBlockerA, 15, progress / 17), blocker.x, blocker.y,
                               blocker.angle);
        } else {
            DrawCentredRotated(Effect(kEffectBlockerB, 10, progress / 25), blocker.x, blocker.y,
                               blocker.angle);
        }
        break;
    case kBlockerSpecial2:
        DrawSpecialFrame(progress / 17, 100, blocker.y - 150);
        break;
    case kBlockerSpecial3:
        DrawSpecialFrame(progress / 16, blocker.x - 96, blocker.y - 96);
        break;
    case kBlockerSpecial9: {
        BattlePicture& picture = Effect(kEffectBlockerA, 15, progress / 17);
        DrawCentredRotated(picture, blocker.x, blocker.y - 50, blocker.angle);
        DrawCentredRotated(picture, blocker.x, blocker.y + 50, blocker.angle);
        break;
    }
    case kBlockerSpecial12:
        DrawSpecialFrame(progress / 17, 0, blocker.y - 150);
        break;
    case kBlockerSpecial15:
        DrawSpecialFrame(progress / 14, 0, blocker.y - 120);
        break;
    case kBlockerSpecial19:
        DrawSpecialFrame(progress / 14, 0, blocker.y - 300);
        break;
    default:
        break;
    }
}

// A flash over the field's left edge, or its right one, which stands at the field's right edge by its width
// as made.
void DrawFlash(int* flash, BattlePicture& picture, bool right) {
    if (*flash == 0) return;
    LoadDeferredPicture(picture);
    SetBlendMode(1, std::min(255, kFlashOpacityStep * *flash));
    Draw(picture, right ? kFrameWidth - picture.madeWidth : 0, 0);
    *flash -= 1;
}

void RunDueTicks() {
    BattleState& b = gBattle;
    b.tickDebt += 1 + gFramesBehind;
    while (b.tickDebt != 0) {
        b.tickDebt -= 1;
        RunBattleTick();
        UpdateChargeAndSpecials();
        // Battle time ends with the decision: the frame that decided it runs no more ticks, so
        // the losing effect starts once and nothing moves behind it.
        if (b.endState != kBattleRunning) {
            b.tickDebt = 0;
            return;
        }
    }
}

// The battle's end waits for frames that no comic symbol holds; true when the frame ends here.
bool StepEnding() {
    BattleState& b = gBattle;
    switch (b.endState) {
    case kBattleWon:
        b.endState = kBattleWinShown;
        StartManpu(b.winEffect, 0, 0);
        return true;
    case kBattleWinShown:
        gVarV[kBattleResultVariable] = kBattleResultWon;
        EndBattle();
        return true;
    case kBattleLost:
        gVarV[kBattleResultVariable] = kBattleResultLost;
        EndBattle();
        return true;
    default:
        return false;
    }
}

void DrawBattleBullets() {
    SetBlendMode(1, 255);
    for (const BattleBullet& bullet : gBattle.bullets) {
        BattlePictures& p = gBattle.pictures;
        switch (bullet.state) {
        case kBulletAppearing:
            Draw(Effect(bullet.hp < 2 ? kEffectAppearWeak : kEffectAppearStrong, 6, bullet.fade / 42),
                 bullet.x, bullet.y);
            break;
        case kBulletFlying: {
            BattlePicture& picture =
                bullet.type == kBulletDecoy ? p.bullets[3] : p.bullets[bullet.hp < 2 ? 1 : 2];
            const int64_t hiddenFrom = int64_t{bullet.blinkPeriod} - bullet.swing;
            const bool blinking = bullet.type == kBulletBlinkShort || bullet.type == kBulletBlinkLong;
            if (blinking && bullet.phase > hiddenFrom) {
                // Fades out and back in over the hidden ticks.
                const int64_t half = std::max(1, bullet.swing / 2);
                const int64_t d = bullet.phase - hiddenFrom;
                SetBlendMode(1, static_cast<int>(std::min<int64_t>(255, std::abs(d - half) * 255 / half)));
                Draw(picture, bullet.x, bullet.y);
                SetBlendMode(1, 255);
            } else {
                Draw(picture, bullet.x, bullet.y);
            }
            break;
        }
        case kBulletDestroyed:
            Draw(Effect(kEffectDestroyed, 8, bullet.fade / 32), bullet.x, bullet.y);
            break;
        case kBulletStruck:
            Draw(Effect(kEffectStruck, 8, bullet.fade / 32), bullet.x - 96, bullet.y - 96);
            break;
        default:
            break;
        }
    }
}

} // namespace

void DrawBattleFrame() {
    // The battle's ticks run as it is drawn and move its balls every tick, so every frame that
    // shows it is followed by another.
    MarkFrameChanged();
    BattleState& b = gBattle;
    BattlePictures& p = b.pictures;
    LoadNextStartPicture();
    LoadNextBattleSound();
    SetBlendMode(1, 255);
    DrawGraphAt(Ox(), Oy(), p.background.graph, 0);
    Draw(p.characters, 0, 0);
    Draw(p.frame, 0, 0);
    Draw(p.plateLeft, 72, 61);
    Draw(p.plateRight, 700, 61);
    DrawBars();
    DrawButtons();
    if (gManpuWaitMode != 0) {
        // Battle time stands still while a comic symbol holds the game.
        DrawBattleBullets();
        DrawManpu(0);
        DrawManpu(1);
        return;
    }
    if (StepEnding()) return;
    RunDueTicks();
    if (b.guard != 0) Draw(Effect(kEffectDefence, 4, (b.guard >> 1) & 3), 70, 160);
    DrawBattleBullets();
    SetBlendMode(1, 255);
    for (const BattleBlocker& blocker : b.blockers)
        DrawBlocker(blocker);
    if (b.charge < b.chargeMax) b.fullChargeVoiced = 0;
    if (b.chargeMax > 0 && b.charge == b.chargeMax && b.fullChargeVoiced == 0) {
        b.fullChargeVoiced = 1;
        PlayBattleVoice(BattleVoiceForType(kVoiceFullCharge));
    }
    if (b.chargeMode != kChargeIdle && b.fullChargeVoiced == 0) Draw(p.chargeFrame, 0, 0);
    DrawFlash(&b.enemyFlash, p.damageRight, true);
    DrawFlash(&b.playerFlash, p.damageLeft, false);
    SetBlendMode(1, 255);
}
