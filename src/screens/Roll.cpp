/*
 * Runs the credits roll from the state in gRoll. Each script line becomes a picture in a ring of
 * line slots; the picture rises one pixel per tick and fades in, then fades out near the top. Two
 * background slots cross-fade whenever the background changes. StartRollMode resets the ring and
 * the pace. AddRollLine fills the next slot and holds the script, and StepRoll runs the ticks and
 * releases the script once enough have built up. EndRollMode only starts the fade, which the
 * drawing side finishes; AbortRollMode drops everything at once.
 */
#include "screens/Roll.h"

#include <algorithm>

#include "core/Global.h"
#include "core/ScriptVariables.h"
#include "kit/KitDraw.h"
#include "kit/KitMenu.h"
#include "kit/KitSoftImage.h"
#include "scene/FrameChange.h"
#include "scene/Sound.h"
#include "scene/TextAtlas.h"
#include "scene/WindowMenu.h"
#include "screens/RollState.h"

RollState gRoll;

namespace {

// Deletes whichever handles the line holds, then resets it so that AddRollLine can reuse the slot.
void FreeLine(RollLine& line) {
    if (line.soft != -1) DeleteSoftImageHandle(line.soft);
    if (line.graph != -1) DeleteGraphHandle(line.graph);
    line = RollLine{};
}

void FreeLines() {
    for (RollLine& line : gRoll.lines)
        FreeLine(line);
}

// Deletes only the graph handle before resetting the slot; the soft picture is not deleted here.
void FreeBackground(RollBackground& background) {
    if (background.graph != -1) DeleteGraphHandle(background.graph);
    background = RollBackground{};
}

int RenderLinePicture(const std::string& text, int width) {
    // The picture is four pixels taller than a line, and its text is drawn two pixels narrower
    // than the configured pitch.
    int soft = CreateSoftImageARGB8(width, gRoll.lineHeight + 4);
    if (soft == -1) return -1;
    DrawTextToImageDefault(text, 0, 0, soft, gGameConfig[kCfgCharPitch] - 2);
    return soft;
}

void TickLines() {
    for (RollLine& line : gRoll.lines) {
        if (line.soft == -1) continue;
        if (!gRoll.frozen) --line.y;
        // Alpha starts at 1 and climbs by 2, so it runs 1, 3, …, 255 over 127 ticks.
        if (line.alpha < 255) line.alpha += 2;
        // The line fades out over its last 128 pixels.
        if (line.y < 128) line.alpha = line.y * 2;
        // Lines are freed on reaching the top; before that, y 100 gives alpha 200.
        if (line.y < 1) FreeLine(line);
    }
}

// The current slot fades in one step per tick while the other fades out, and both stop once the
// current one reaches 255.
void TickBackgrounds() {
    RollBackground& incoming = gRoll.backgrounds[gRoll.current];
    RollBackground& outgoing = gRoll.backgrounds[1 - gRoll.current];
    if (incoming.alpha >= 255) return;
    ++incoming.alpha;
    if (outgoing.alpha > 0) --outgoing.alpha;
}

} // namespace

void StartRollMode(int x, int speed, int lineHeight) {
    FreeLines();
    for (RollBackground& background : gRoll.backgrounds)
        FreeBackground(background);
    gVarS[WindowVisible] = 0;
    gRoll.centreX = x;
    // A line height of 0 would divide by zero, and a ring larger than its capacity overrun it.
    gRoll.lineHeight = lineHeight > 0 ? lineHeight : kRollDefaultLineHeight;
    // StepRoll releases the script when its accumulator passes this value, so a larger speed means
    // slower lines.
    gRoll.threshold = speed * 10;
    // The script may write its first line straight away.
    gRollStepScript = 1;
    gRoll.ringPos = 0;
    gRoll.current = 0;
    gRoll.accumulator = 0;
    // A 480-pixel screen with line height 24 gives 20 + 10 = 30 slots, capped at the ring's
    // capacity.
    gRoll.ringSize = std::min(gScreenSize.height / gRoll.lineHeight + 10, kRollRingCapacity);
    gGameMode = kRollingTextMode;
    gVarS[BgmPlayOnce] = 1;
    gRoll.fastForward = false;
    gRoll.ending = 0;
    gRoll.frozen = false;
    ClearMenu();
    MarkFrameChanged();
}

void AddRollLine(const std::string& text) {
    // Holds the script until StepRoll's accumulator passes the threshold again, even when the line
    // is ignored.
    gRollStepScript = 0;
    if (gRoll.ending != 0) return;
    gRoll.ringPos = (gRoll.ringPos + 1) % gRoll.ringSize;
    RollLine& line = gRoll.lines[gRoll.ringPos];
    FreeLine(line);
    // The ring has still moved on, so an empty slot scrolls by as a one-line gap.
    if (text.empty()) return;
    // Each byte counts half the pitch, plus 20 of margin: 10 bytes at pitch 24 give 140, centred
    // at centreX − 70.
    int width = static_cast<int>(text.size()) * gGameConfig[kCfgCharPitch] / 2 + 20;
    line.soft = RenderLinePicture(text, width);
    if (line.soft == -1) return;
    line.graph = MakeGraphFromSoftImage(line.soft);
    line.y = kRollEntryY;
    line.x = gRoll.centreX - width / 2;
    line.alpha = 1;
}

void ChangeRollBackground(const std::string& name) {
    // The other slot becomes current and is reloaded, and TickBackgrounds then fades it in over
    // the one shown before.
    gRoll.current = 1 - gRoll.current;
    RollBackground& background = gRoll.backgrounds[gRoll.current];
    FreeBackground(background);
    background.name = name;
    LoadRollBackground(background);
    MarkFrameChanged();
}

void PauseRoll() {
    gRoll.frozen = true;
}

void StepRoll() {
    MarkFrameChanged();
    int ticks = kRollFastForwardTicks;
    if (!gRoll.fastForward || gRoll.ending != 0) {
        // Outside fast-forward, the frames the loop fell behind are run here as extra ticks and
        // then consumed.
        ticks = 1 + gFramesBehind;
        gFramesBehind = 0;
    }
    // While ending, the lines stay where they stopped until the fade is done.
    for (int tick = 0; tick < ticks; ++tick) {
        gRoll.accumulator += kRollAccumulatorPerTick;
        if (gRoll.ending == 0) TickLines();
        TickBackgrounds();
        if (gRoll.accumulator > gRoll.threshold) {
            gRollStepScript = 1;
            gRoll.accumulator = 0;
        }
    }
    // During the ending fade the script is never released.
    if (gRoll.ending != 0) gRollStepScript = 0;
}

void HandleRollClick(int /*pressed*/) {
    // Fast-forward works only when the game-cleared flag is set, and it stays on for the rest of
    // the roll.
    if (TestEFlag(kGameClearedFlag) != 0) gRoll.fastForward = true;
}

void EndRollMode() {
    // The pictures stay until the fade is done, so that a screen-mode switch during the fade
    // can make the frozen lines' graphs again.
    for (RollBackground& background : gRoll.backgrounds)
        background.soft = -1;
    // Only the outgoing background goes now; the current one keeps fading in DrawRoll.
    RollBackground& outgoing = gRoll.backgrounds[1 - gRoll.current];
    if (outgoing.graph != -1) DeleteGraphHandle(outgoing.graph);
    outgoing = RollBackground{};
    // Ending 1 starts DrawRoll's countdown, which finishes the roll.
    gRoll.ending = 1;
    StartBgmFadeOut(4);
    BuildWindowMenu(1);
}

void AbortRollMode() {
    FreeLines();
    for (RollBackground& background : gRoll.backgrounds)
        FreeBackground(background);
    gRoll.ending = 0;
    gVarS[BgmPlayOnce] = 0;
    // Unlike EndRollMode, the mode changes here with no fade frames.
    gGameMode = kAdventureMode;
    StartBgmFadeOut(4);
    BuildWindowMenu(1);
}

void ResetRollState() {
    FreeLines();
    for (RollBackground& background : gRoll.backgrounds)
        FreeBackground(background);
    gRoll = RollState{};
}
