/*
 * Holds the message-text state and its start values; ResetTextState puts the reveal, auto-advance
 * and skip settings back to them.
 */
#include "scene/Text.h"

#include "core/Global.h"
#include "core/MessageState.h"
#include "core/ScriptVariables.h"

namespace {

constexpr int kStartRevealSpeed = 180;
// A glyph whose countdown starts at 255 begins fading in at once, since only countdowns above 255
// stay hidden.
constexpr int kStartRevealDelay = 255;
constexpr int kStartVoiceGraceMs = 1000;

} // namespace

int gTextBusy = 0;
int gRevealSpeed = kStartRevealSpeed;
int gAutoMode = 0;
int gAutoCountdown = 0;

CharEntry gCharQueue[kCharQueueCapacity];
int gCharCount = 0;
int gCharFirst = 0;
InlineCommand gInlineCommands[kInlineCommandCapacity];
int gInlineCommandCount = 0;

TextLineList gPageLines;
int gLayoutPos = 1;
int gTextColumn = 0;
int gTextLine = 0;
int gTagRevealSpeed = 0;
int gRevealDelay = kStartRevealDelay;
int gRevealStep = 0;
int gTextEffect = 0;
int gSizedTextMode = 0;
int gPageSqueezed = 0;

int gVoiceGraceMs = kStartVoiceGraceMs;

// The character queue, the inline commands, the layout position, line and column, and
// gPageSqueezed are left as they are.
void ResetTextState() {
    gSkipping = 0;
    gTextBusy = 0;
    gRevealSpeed = kStartRevealSpeed;
    gAutoMode = 0;
    gAutoCountdown = 0;
    gSkipRequest = 0;
    gAutoCharCount = 0;
    gTagRevealSpeed = 0;
    gRevealDelay = kStartRevealDelay;
    gRevealStep = 0;
    gTextEffect = 0;
    gSizedTextMode = 0;
    gVoiceGraceMs = kStartVoiceGraceMs;
}

void SetSkipping(int on) {
    gSkipping = on;
    gVarS[Skipping] = on;
}
