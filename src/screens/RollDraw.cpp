/*
 * Draws the credits roll each frame and brings its ending to a close. Once EndRollMode has set
 * ending, each draw advances a 256-frame fade that scales the current background and every line,
 * and at zero FinishRoll returns to adventure mode. Graphs are remade from the lines' pictures and
 * the backgrounds' names when every graph is recreated.
 */
#include "core/AppServices.h"
#include "core/Global.h"
#include "core/ScriptVariables.h"
#include "kit/KitDraw.h"
#include "kit/KitSoftImage.h"
#include "scene/FrameChange.h"
#include "scene/GraphCache.h"
#include "screens/Roll.h"
#include "screens/RollState.h"

namespace {

constexpr int kRollFadeFrames = 256;

void DrawBackground(const RollBackground& background, int opacity) {
    if (background.graph == -1) return;
    SetBlendMode(1, opacity);
    DrawGraphAt(gScreenOrigin.x, gScreenOrigin.y, background.graph, 0);
}

// Resets the slots without deleting their graphs, since ReleaseSceneResources frees those with the
// rest; only the lines' soft pictures are deleted here. Clearing the wait state lets the script go
// on.
void FinishRoll() {
    for (RollBackground& background : gRoll.backgrounds)
        background = RollBackground{};
    for (RollLine& line : gRoll.lines) {
        if (line.soft != -1) DeleteSoftImageHandle(line.soft);
        line = RollLine{};
    }
    // The graphs go with every other graph here.
    ReleaseSceneResources(0);
    RecreateAllGraphs(0);
    gGameMode = kAdventureMode;
    gVarS[BgmPlayOnce] = 0;
    gRoll.ending = 0;
    gScriptWaitState = kWaitNone;
}

} // namespace

void DrawRoll() {
    int fade = kRollFadeFrames;
    // Ending counts up from 1, so fade runs 255, 254, … and reaches 0 on the 256th draw.
    if (gRoll.ending != 0) {
        fade = kRollFadeFrames - gRoll.ending;
        ++gRoll.ending;
        MarkFrameChanged();
    }
    // The outgoing background stays opaque underneath while the current one fades in over it.
    DrawBackground(gRoll.backgrounds[1 - gRoll.current], 255);
    // For example, alpha 128 at a full fade of 256 gives opacity 128.
    DrawBackground(gRoll.backgrounds[gRoll.current], fade * gRoll.backgrounds[gRoll.current].alpha / 256);
    for (const RollLine& line : gRoll.lines) {
        if (line.graph == -1) continue;
        SetBlendMode(1, fade * line.alpha / 256);
        DrawGraphAt(line.x + gScreenOrigin.x, line.y + gScreenOrigin.y, line.graph, 1);
    }
    // Puts the blend back to opaque for whatever is drawn after.
    SetBlendMode(1, 255);
    if (fade <= 0) FinishRoll();
}

void RebuildRollGraphs() {
    for (RollLine& line : gRoll.lines)
        line.graph = line.soft == -1 ? -1 : MakeGraphFromSoftImage(line.soft);
    for (RollBackground& background : gRoll.backgrounds) {
        background.graph = -1;
        if (!background.name.empty()) LoadRollBackground(background);
    }
}

void LoadRollBackground(RollBackground& background) {
    int width = 0, height = 0;
    background.soft = LoadCachedPicture(background.name, &width, &height);
    if (background.soft != -1) background.graph = MakeGraphFromSoftImage(background.soft);
}
