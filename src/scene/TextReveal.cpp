// The reveal of the page: every frame the glyphs fade in by their countdowns, the commands
// run when the reveal reaches them, and the visible characters are drawn with their colour
// and display effect. Also what a click does to the reveal, and the auto-advance wait.
#include <algorithm>

#include "core/Global.h"
#include "core/MessageState.h"
#include "kit/KitDraw.h"
#include "scene/FrameChange.h"
#include "scene/Graph.h"
#include "scene/Manpu.h"
#include "scene/Sound.h"
#include "scene/Text.h"
#include "scene/TextAtlas.h"
#include "scene/TextInternal.h"

namespace {

// A command's wait falls by one frame's milliseconds each frame.
constexpr int kFrameMilliseconds = 16;
constexpr int kVoiceGraceMilliseconds = 1000;
// Used while no glyph has set the pace yet.
constexpr int kDefaultRevealStep = 100;
// A squeezed page draws its lines this much closer together.
constexpr int kSqueezedLineGain = 8;
constexpr int kSqueezedTop = 4;

enum class CommandResult { kDone, kWait };

CommandResult RunInlineCommand(CharEntry& entry, const InlineCommand& command) {
    switch (command.kind) {
    case kInlineSprite:
        if (command.a >= 0 && command.a < kSpriteSlotCount) {
            gSpriteNames[command.a] = command.text;
            LayoutSprites(command.b);
        }
        break;
    case kInlineVoice:
        if (gSkipping == 0) {
            PlayVoice(command.text);
            if (IsVoicePlaying()) gVoiceGraceMs = kVoiceGraceMilliseconds;
        }
        break;
    case kInlineSound:
        PlayMultiSound(command.text);
        break;
    case kInlineFace:
        LoadFace(command.text, command.a);
        break;
    case kInlineBackground:
        LoadBackground(command.text, command.a);
        break;
    case kInlineName:
        SetSpeakerName(command.text, -1);
        break;
    case kInlineManpu:
        StartManpu(command.text, command.a, 0);
        entry.command = kTagWaitManpu;
        return CommandResult::kWait;
    default:
        break;
    }
    return CommandResult::kDone;
}

CommandResult RunTextCommand(int index) {
    CharEntry& entry = gCharQueue[index];
    if (entry.command >= 1 && entry.command < kInlineCommandCapacity)
        return RunInlineCommand(entry, gInlineCommands[entry.command]);
    switch (entry.command) {
    case kTagWaitVoiceAndSound:
        // Right after an inline voice started, the wait lasts its grace time; later it lasts
        // as long as something speaks or sounds.
        if (gVoiceGraceMs > 0) {
            gVoiceGraceMs -= kFrameMilliseconds;
            if (gVoiceGraceMs > 0) return CommandResult::kWait;
            gVoiceGraceMs = 0;
            return CommandResult::kDone;
        }
        return IsVoicePlaying() || IsOneShotSePlaying() ? CommandResult::kWait : CommandResult::kDone;
    case kTagWaitVoice:
        return IsVoicePlaying() ? CommandResult::kWait : CommandResult::kDone;
    case kTagWaitSound:
        return IsOneShotSePlaying() ? CommandResult::kWait : CommandResult::kDone;
    case kTagStopSound:
        StopOneShotSe();
        break;
    case kTagPageBreak:
        gCharFirst = index + 1;
        gNamePlateState = 0;
        break;
    case kTagClickWait:
        if (gClickWaitState == kClickWaitClicked) {
            gClickWaitState = 0;
            break;
        }
        gClickWaitState = kClickWaitWaiting;
        return CommandResult::kWait;
    case kTagWaitManpu:
        return gManpuWaitMode != 0 ? CommandResult::kWait : CommandResult::kDone;
    default:
        break;
    }
    return CommandResult::kDone;
}

int EntryGraph(const CharEntry& entry) {
    if (entry.kind < kCharHiragana) return entry.graph;
    const int index = entry.kind - kCharHiragana;
    return HiraganaGraph(index);
}

// The graph stretched around the cell centre to `factor` / 255 of the cell size.
void DrawScaledAboutCell(int64_t x, int64_t y, int64_t factor, int graph) {
    const int64_t w = gGlyphCell.width, h = gGlyphCell.height;
    const int64_t cx = x + w / 2, cy = y + h / 2;
    const int64_t halfW = factor * w / 255 / 2, halfH = factor * h / 255 / 2;
    DrawGraphStretched(ClampToInt(cx - halfW), ClampToInt(cy - halfH), ClampToInt(cx + halfW),
                       ClampToInt(cy + halfH), graph, 1);
}

void DrawCharEntry(const CharEntry& entry, int opacity) {
    const int shown = std::min(entry.countdown, 255);
    const int alpha = opacity * (255 - shown) / 255;
    const int graph = EntryGraph(entry);
    if (alpha <= 0 || graph == -1) return;
    SetDrawBright(entry.colour >> 16 & 0xFF, entry.colour >> 8 & 0xFF, entry.colour & 0xFF);
    SetBlendMode(1, alpha);
    const int64_t x = int64_t{gScreenOrigin.x} + gVarS[WindowX] + gVarS[TextOffsetX] + entry.x;
    const int64_t top = int64_t{gScreenOrigin.y} + gVarS[WindowY] + gVarS[TextOffsetY];
    const int64_t y =
        gPageSqueezed != 0 && entry.line != 0
            ? top + (int64_t{entry.line} - 1) * (int64_t{gVarS[LinePitch]} - kSqueezedLineGain) + kSqueezedTop
            : top + entry.y;
    const int w = gGlyphCell.width, h = gGlyphCell.height;
    switch (entry.effect != 0 ? entry.effect : gVarS[DefaultCharEffect]) {
    case 0:
        DrawGraphAt(ClampToInt(x), ClampToInt(y), graph, 1);
        break;
    case 1: {
        // Rises from the bottom of the cell.
        const int t = h * shown / 255;
        DrawGraphPart(ClampToInt(x), ClampToInt(y + t), 0, 0, w, h - t, graph, 1);
        break;
    }
    case 2: {
        // Slides in from the right.
        const int t = w * shown / 255;
        DrawGraphPart(ClampToInt(x), ClampToInt(y), t, 0, w - t, h, graph, 1);
        break;
    }
    case 3:
        DrawScaledAboutCell(x, y, 255 - shown, graph);
        break;
    case 4:
        DrawScaledAboutCell(x, y, shown + 255, graph);
        break;
    case 5:
        DrawScaledAboutCell(x, y, 2 * shown + 255, graph);
        break;
    case 6:
        DrawScaledAboutCell(x, y, 3 * shown + 255, graph);
        break;
    default:
        break;
    }
}

} // namespace

void DrawMessageText(int opacity) {
    opacity = std::clamp(opacity, 0, 255);
    if (gRevealStep == 0) gRevealStep = kDefaultRevealStep;
    bool fading = false;
    bool commandPending = false;
    bool waitingForClick = false;
    for (int i = gCharFirst; i < gCharCount; ++i) {
        CharEntry& entry = gCharQueue[i];
        if (entry.kind == kCharCommand) {
            if (entry.countdown <= 0) continue;
            // The reveal stops at a command until it has run; its wait starts once the
            // character before it is fully shown.
            commandPending = true;
            if (i == 0 || gCharQueue[i - 1].countdown == 0) {
                entry.countdown -= kFrameMilliseconds;
                if (entry.countdown < 0) {
                    entry.countdown = 0;
                    if (RunTextCommand(i) == CommandResult::kWait) entry.countdown = 1;
                }
            }
            waitingForClick = entry.command == kTagClickWait && gClickWaitState == kClickWaitWaiting;
            break;
        }
        if (entry.countdown > 0) {
            entry.countdown = std::max(entry.countdown - gRevealStep, 0);
            // The glyph entering its fade sets the pace of the reveal.
            if (entry.countdown > 200 && entry.countdown <= 255) gRevealStep = entry.step;
            if (entry.countdown > 0) fading = true;
        }
        DrawCharEntry(entry, opacity);
    }
    SetDrawBright(255, 255, 255);
    if (!fading && !commandPending) {
        gTextBusy = 0;
    } else if (fading || !waitingForClick) {
        // A glyph fades in, or a wait counts its time or listens for a sound. A click wait
        // ends by the click, which the frame watch sees: until then nothing here moves.
        MarkFrameChanged();
    }
}

void FinishCurrentCommandWait() {
    MarkFrameChanged();
    for (int i = gCharFirst; i < gCharCount; ++i) {
        CharEntry& entry = gCharQueue[i];
        if (entry.kind == kCharCommand && entry.countdown > 0) {
            entry.countdown = 1;
            return;
        }
    }
}

void RevealAllCharacters() {
    MarkFrameChanged();
    if (gTextBusy == 0) return;
    for (int i = 0; i < gCharCount; ++i)
        gCharQueue[i].countdown = 0;
}

void RevealAllIfBusy() {
    if (gTextBusy == 1) RevealAllCharacters();
}

void ComputeAutoWait(int characters) {
    if (gAutoMode == 0) return;
    // Script values: the product wraps instead of overflowing.
    const unsigned frames =
        static_cast<unsigned>(characters / 15 + 5) * (static_cast<unsigned>(gAutoMode) + 1u);
    gAutoCountdown = static_cast<int>(frames);
}
