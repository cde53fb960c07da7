// Inside the battle: its one state record with the definition's values, the running values,
// the pictures and the sounds, shared by the battle's files and its tests.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

constexpr int kBattleAttackLimit = 300;
constexpr int kBattleBerserkLimit = 10;
constexpr int kBattleSpecialLimit = 4;
constexpr int kBattleThrowVoiceLimit = 10;
constexpr int kBattleLevelLimit = 10;
constexpr int kBattleBulletCount = 50;
constexpr int kBattleBlockerCount = 20;
constexpr int kBattleButtonCount = 5;
constexpr int kBattleButtonStates = 4;
constexpr int kBattleBulletPictures = 4;
constexpr int kBattleSpecialFrameLimit = 30;
constexpr int kBattleEffectCount = 78;
constexpr int kBattleVoiceCount = 30;
constexpr int kBattleSeCount = 20;
constexpr int kBattlePolyphonicSets = 4;
constexpr int kBattleSeCopies = 5;
constexpr int kBattleLaneCount = 7;
// The special fired from the last button; only it wins the battle.
constexpr int kFinisherSpecial = 3;

// The state of the battle as a whole.
enum BattleEndState : int { kBattleRunning = 0, kBattleWon = 1, kBattleWinShown = 2, kBattleLost = 3 };
// V[100] once a battle is over.
enum BattleResult : int { kBattleResultWon = 1, kBattleResultLost = 2 };
constexpr int kBattleResultVariable = 100;

enum BulletState : int {
    kBulletFree = 0,
    kBulletAppearing = 1,
    kBulletFlying = 2,
    kBulletDestroyed = 3,
    kBulletStruck = 4,
};
enum BulletType : int {
    kBulletWeaveSmall = 1,
    kBulletWeaveWide = 2,
    kBulletBlinkShort = 3,
    kBulletBlinkLong = 4,
    kBulletDecoy = 5
};

// The kinds of special, an SP_ATK line's first field. The immediate ones act on the first tick
// after they are fired; the others change what each throw into the field does while they run.
// Kinds that act alike carry their number in their names.
enum BattleSpecialType : int {
    // Damage the enemy.
    kSpecialStrike1 = 1,
    kSpecialStrike11 = 11,
    // Damages the enemy; blockers refill twice as fast, three more of them.
    kSpecialStrikeAndRefill = 5,
    // The same, then the enemy's bar is emptied.
    kSpecialStrikeRefillAndEmpty = 4,
    // Damage the enemy and empty its bar.
    kSpecialStrikeAndEmpty8 = 8,
    kSpecialStrikeAndEmpty10 = 10,
    kSpecialStrikeAndEmpty14 = 14,
    kSpecialStrikeAndEmpty18 = 18,
    kSpecialStrikeAndEmpty21 = 21,
    // Destroy every flying bullet and damage the enemy.
    kSpecialSweep6 = 6,
    kSpecialSweep7 = 7,
    // Destroys every appearing or flying bullet but the decoys, and damages the enemy.
    kSpecialSweepButDecoys = 13,
    // Each throw damages the enemy, and its blocker destroys what crosses a band of the field.
    kSpecialBandThrows = 2,
    kSpecialBandThrows15 = 15,
    // As kSpecialBandThrows15, with a band that wears bullets down.
    kSpecialWearingBandThrows = 12,
    // As kSpecialBandThrows15, with a narrower band that meets bullets as they appear.
    kSpecialNarrowBandThrows = 19,
    // Each throw's blocker catches in a box twice the reach.
    kSpecialWideThrows = 3,
    // Each throw's blocker catches in a box twice as tall as it is wide.
    kSpecialTallThrows = 9,
    // One throw: a blast that meets bullets as they appear.
    kSpecialBlastThrow = 16,
    // One throw: a square blast.
    kSpecialSquareBlastThrow = 20,
    // Bullets that reach the player's line vanish harmlessly; thrown blockers let decoys pass.
    kSpecialLineShield = 17,
};

// A blocker's state: 0 refilling, 1 ready, and the thrown states, most named after the
// special that throws them.
enum BlockerState : int {
    kBlockerRefilling = 0,
    kBlockerReady = 1,
    kBlockerThrown = 2,
    kBlockerBroken = 4,
    kBlockerAtEnemy = 5,
    kBlockerSpecial2 = 6,
    kBlockerSpecial3 = 7,
    kBlockerSpecial9 = 8,
    kBlockerSpecial12 = 12,
    kBlockerSpecial15 = 15,
    kBlockerSpecial16 = 16,
    kBlockerSpecial17 = 17,
    kBlockerSpecial19 = 19,
    kBlockerSpecial20 = 20,
};

// The battle's effect pictures: where each strip starts among the 78.
enum BattleEffect : int {
    kEffectBlockerA = 0,  // "ef_201" x 15
    kEffectBlockerB = 15, // "ef_301" x 10
    kEffectStruck = 25,   // "ef_211" x 8
    kEffectUnused = 33,   // "ef_212" x 13
    kEffectAppearWeak = 46,
    kEffectAppearStrong = 52,
    kEffectDestroyed = 58,
    kEffectDefence = 74, // "defence1" to "defence4"
};

// The battle's single sounds and the sets played several at a time.
enum BattleSe : int { kSeThrowSpecial2 = 4, kSeThrowSpecial3 = 5, kSeBlockerBreaks = 8, kSePlayerStruck = 9 };
enum BattleSeSet : int { kSetThrowField = 0, kSetThrowEnemy = 1, kSetBulletDestroyed = 2, kSetNewBullet = 3 };
enum BattleVoice : int {
    kVoiceHurt = 0, // 0 to 3
    kVoiceEnemy = 4,
    kVoiceLevel = 8,
    kVoiceGuard = 10,
    kVoiceCharge = 12,
    kVoiceFullCharge = 14,
    kVoiceThrow = 20, // 20 to 29
};

struct BattleRect {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0; // x2 and y2 exclusive
    bool Holds(int x, int y) const { return x >= x1 && x < x2 && y >= y1 && y < y2; }
};
struct BattlePoint {
    int x = 0, y = 0;
};
// A soft image and the graph made of it; -1 for none. A picture drawn whole and unscaled is
// kept without its transparent border, which drawing it would leave unchanged: (x, y) is
// where what is kept starts in the picture as it was made.
struct BattlePicture {
    int soft = -1;
    int graph = -1;
    int x = 0;
    int y = 0;
    // The name of a picture that is loaded when it is first shown, until then.
    std::string deferred;
    // Whether a deferred picture is kept without its border once loaded.
    bool trim = true;
    // The width of a trimmed picture as made.
    int madeWidth = 0;
};
// A picture name and the HP percentage below which the next level begins.
struct BattleLevel {
    std::string name;
    int percent = 0;
};
// One ATK line; speeds and acceleration in hundredths of a pixel per tick.
struct BattleAttack {
    int delay = 0, lane = 0, speedX = 0, speedY = 0, hp = 0, type = 0, accel = 0;
};
struct BattleBerserk {
    int firstAttack = 0;
    int hpThreshold = 0;
    std::string effect;
};
struct BattleSpecial {
    int type = 0;
    int chargeNeeded = 0; // percent of chargeMax
    int chargeCost = 0;   // percent of chargeMax
    int damage = 0;       // the finisher: the enemy HP percentage from which it may be fired
    int duration = 0;     // ticks
    std::string effect;
    int ready = 0;
    // Set by an SP_ATK line of any battle so far; a later battle that has fewer such lines keeps
    // the rest of the specials as the last battle left them.
    bool defined = false;
    BattlePicture frames[kBattleSpecialFrameLimit];
    int frameCount = 0;
};
struct BattleBullet {
    int state = kBulletFree;
    int fade = 0;
    int x = 0, y = 0;
    int fineX = 0, fineY = 0; // hundredths of a pixel
    int speedX = 0, speedY = 0, accel = 0;
    int hp = 0, type = 0;
    int swing = 0, phase = 0, blinkPeriod = 0;
};
struct BattleBlocker {
    int state = kBlockerRefilling;
    int progress = 0;
    int x = 0, y = 0;
    double angle = 0;
};

struct BattlePictures {
    BattlePicture background, frame, hpLeft, hpRight, gauge, chargeFrame, number, damageLeft, damageRight,
        characters, plateLeft, plateRight;
    BattlePicture bullets[kBattleBulletPictures];
    BattlePicture buttons[kBattleButtonCount][kBattleButtonStates];
    BattlePicture effects[kBattleEffectCount];
};
// Sound handles, -1 none.
struct BattleSounds {
    int battleSe[kBattleSeCount];
    int seCopies[kBattlePolyphonicSets][kBattleSeCopies];
    int specialSe[kBattleSpecialLimit];
    int voices[kBattleVoiceCount];
    BattleSounds() {
        std::fill_n(battleSe, kBattleSeCount, -1);
        std::fill_n(&seCopies[0][0], kBattlePolyphonicSets * kBattleSeCopies, -1);
        std::fill_n(specialSe, kBattleSpecialLimit, -1);
        std::fill_n(voices, kBattleVoiceCount, -1);
    }
};

struct BattleState {
    // From the definition.
    int playerHp = 0, playerMaxHp = 0, playerPower = 0;
    int enemyHp = 0, enemyMaxHp = 0, enemyPower = 0;
    int chargeMax = 0, chargeGain = 0, penalty = 0;
    int playerLineX = 0, spawnX = 0, laneTop = 0, laneHeight = 0;
    BattleRect buttons[kBattleButtonCount];
    int blockerCount = 0;
    int refillStep = 0, fadeStep = 0, blockerReach = 0;
    BattleRect enemyRect, chargeRect;
    std::string backgroundName;
    BattleLevel playerLevels[kBattleLevelLimit], enemyLevels[kBattleLevelLimit];
    int playerLevelCount = 0, enemyLevelCount = 0;
    std::string playerPicture, enemyPicture;
    std::string startEffect, winEffect, loseEffect;
    std::string levelEffects[kBattleLevelLimit];
    std::string enemyVoices[kBattleLevelLimit];
    std::string rightName, leftName;
    int playerType = 0;
    BattlePoint playerOffset, enemyOffset;
    int finish = 0;
    int blockerStyle = 0;
    int throwVoiceCount = 0;
    std::string throwVoiceNames[kBattleThrowVoiceLimit];
    int throwVoiceWeights[kBattleThrowVoiceLimit] = {};
    BattleSpecial specials[kBattleSpecialLimit];
    int specialCount = 0;
    std::vector<BattleAttack> attacks; // at most kBattleAttackLimit
    int loopStart = 0;
    // One more than the phases: the last entry's firstAttack ends the last phase.
    BattleBerserk berserk[kBattleBerserkLimit + 1];
    int berserkCount = 0;

    // Running values.
    int delay = 0, timer = 0, nextAttack = 0, berserkPhase = 0;
    BattleBullet bullets[kBattleBulletCount];
    BattleBlocker blockers[kBattleBlockerCount];
    int charge = 0, chargeMode = 0, guard = 0, fullChargeVoiced = 0;
    int hoverButton = 0;
    int specialType = 0, specialButton = 0, specialLeft = 0, specialTotal = 0, specialDamage = 0,
        specialIndex = 0;
    int endState = kBattleRunning;
    int playerLevel = 0, enemyLevel = 0;
    int hitCount = 0, throwCount = 0;
    int playerFlash = 0, enemyFlash = 0;
    int tickDebt = 0;

    BattlePictures pictures;
    BattleSounds sounds;
};
extern BattleState gBattle;

// chargeMode values.
enum ChargeMode : int { kChargeIdle = 0, kChargeFilling = 1, kChargeGuarding = 2 };

// The battle back to nothing: no definition, no pictures, no sounds.
void ResetBattleState();

// The definition lines of "mapctrl" into gBattle: the common section, the defaults of every
// start, then the section of `name`. 0 when the section was read, 1 when it is missing
// (reported; the common values and the defaults stay).
int ReadBattleDefinition(const std::vector<std::string>& lines, const std::string& name);
// The first of specials 0 to 2 that a battle has defined and whose type is `type`, or -1.
int FindSpecialSlotByType(int type);

void DamagePlayer(int amount);
void DamageEnemy(int amount);

// Sounds; each is silent while the effects are muted or at volume 0.
void PlayBattleSe(int index);
void PlayBattleSePolyphonic(int set);
void PlaySpecialSe(int slot);
void PlayBattleVoice(int index);
void LoadAndPlayBattleVoice(const std::string& name, int index);
// Puts off every sound of the battle for its player type to the frames after the start (the
// start); each is loaded when first played if that is sooner.
void LoadBattleSounds();
// Loads the next of the sounds the start put off, if any is left.
void LoadNextBattleSound();
// Frees every sound of the battle (the end).
void FreeBattleSounds();
// Voice `index` freed and loaded again from `name`, not played.
void ReplaceBattleVoice(int index, const std::string& name);
void FreeHurtVoices();
// The guard needs a charge that is not 0; a charge below 0 guards too.
bool GuardAllowed();
// Player type 2 has two voices for guarding, charging and a full gauge, taken by turns.
int BattleVoiceForType(int voice);

// The pictures a start loads or puts off: the fixed ones, the name plates from their texts, and
// the effects with the specials' frames.
void LoadPictures();
void MakeNamePlate(BattlePicture& plate, const std::string& text);
void LoadEffects();
// The picture's graph and soft image freed, the record back to none.
void FreePicture(BattlePicture& picture);
// Every picture of the battle freed (a start, the end).
void FreeBattlePictures();
// The character layer from playerPicture and enemyPicture; makeGraph 1 also re-makes its graph.
void ComposeBattleCharacters(int makeGraph);

// Keeps only the rectangle of the picture whose alpha is not 0, and where it starts in (x, y):
// for a picture drawn whole and unscaled, which its transparent border leaves unchanged. A
// picture without such a border, or wholly transparent, stays as it is.
void TrimTransparentBorder(BattlePicture& picture);
// Loads a picture whose loading was put off (trimmed unless it is kept whole, with its graph);
// nothing for any other.
void LoadDeferredPicture(BattlePicture& picture);
// Loads the next of the pictures a start puts off to the frames after it, if any is left.
void LoadNextStartPicture();

// One 16 ms tick of the simulation.
void RunBattleTick();
// What a tick's end does to the gauge, the specials' readiness and the guard.
void UpdateChargeAndSpecials();
