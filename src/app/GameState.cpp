/*
 * Puts the S and G variables back to a new game's values taken from the game definition.
 * ResetGameState clears the play-through variables and reloads text colours, standing positions,
 * window layout and option-group mirrors, then refreshes the reveal speed and empties the backlog.
 * ResetStandingPositions can also be called on its own.
 */
#include "app/GameState.h"

#include <algorithm>

#include "core/Global.h"
#include "core/ScriptVariables.h"
#include "scene/Text.h"
#include "screens/Log.h"
#include "screens/System.h"

namespace {

constexpr int kTextColourCount = 8;
constexpr uint32_t kOpaque = 0xFF000000u;
// The fallback set, used only when the definition's first colour reads as missing.
constexpr uint32_t kBuiltInTextColours[kTextColourCount] = {0xFFFFFFFF, 0xFFC0C0C0, 0xFFFFFFFF, 0xFFFFFF00,
                                                            0xFFFFFFFF, 0xFFFFFF00, 0xFFFFFFFF, 0xFFFFFF00};
constexpr int kOptionGroupCount = 4;
constexpr int kStandingPositionCount = 15;
constexpr int kLaidOutCharacters = 5;

// The WindowLayout slots that window type 0 of the game definition fills.
struct WindowLayoutSource {
    int slot;
    int config;
};
// ResetGameState copies each pair's gGameConfig entry into its gVarS slot, so a new layout value
// needs only a pair here.
constexpr WindowLayoutSource kWindowLayoutSources[] = {{WindowX, kCfgWindowX},
                                                       {WindowY, kCfgWindowY},
                                                       {TextOffsetX, kCfgTextOffsetX},
                                                       {TextOffsetY, kCfgTextOffsetY},
                                                       {TextAreaWidth, kCfgTextAreaWidth},
                                                       {TextAreaHeight, kCfgTextAreaHeight},
                                                       {CharsPerLine, kCfgCharsPerLine},
                                                       {LinesPerPage, kCfgLinesPerPage},
                                                       {CharPitch, kCfgCharPitch},
                                                       {LinePitch, kCfgLinePitch},
                                                       {NamePlateX, kCfgNamePlateX},
                                                       {NamePlateY, kCfgNamePlateY}};

void LoadTextColours() {
    // The OR makes every colour opaque, so a zero definition entry becomes 0xFF000000. That is
    // exactly the value the check below treats as no colours given.
    for (int i = 0; i < kTextColourCount; ++i)
        gVarS[TextColours + i] =
            static_cast<int32_t>(static_cast<uint32_t>(gGameConfig[kCfgTextColours + i]) | kOpaque);
    // A definition without a first colour gives no colours at all.
    if (static_cast<uint32_t>(gVarS[TextColours]) == kOpaque)
        for (int i = 0; i < kTextColourCount; ++i)
            gVarS[TextColours + i] = static_cast<int32_t>(kBuiltInTextColours[i]);
}

// The built-in layout; a screen exactly 800 wide has its own, narrower one.
void LayOutBuiltInPositions() {
    // These are offsets from the screen centre, one per standing position.
    static constexpr int kNarrow[kStandingPositionCount] = {0,   -150, 150,  -250, 0, 250, -250, -100,
                                                            100, 250,  -300, -150, 0, 150, 300};
    static constexpr int kWide[kStandingPositionCount] = {0,   -200, 200,  -320, 0, 320, -450, -150,
                                                          150, 450,  -500, -250, 0, 250, 500};
    const int centre = gScreenSize.width / 2;
    // For a width of 800 the centre is 400, and the positions run 400, 250, 550, 150 and so on.
    // For a width of 1280 the centre is 640 with kWide, giving 640, 440, 840 and so on.
    const int* offsets = gScreenSize.width == 800 ? kNarrow : kWide;
    for (int i = 0; i < kStandingPositionCount; ++i)
        gVarS[SpriteLayoutX + i] = centre + offsets[i];
}

} // namespace

void ResetGameState() {
    ResetPlayThroughVariables();
    gGameConfigText[kCfgChapterTitle].clear();
    gVarS[NamesChanged] = gNamesChanged;
    LoadTextColours();
    ResetStandingPositions();
    for (const WindowLayoutSource& source : kWindowLayoutSources)
        gVarS[source.slot] = gGameConfig[source.config];
    // Address 0 is V0, a variable of the game; a group the definition does not tie to a
    // variable is not mirrored.
    for (int i = 0; i < kOptionGroupCount; ++i)
        if (gOptionGroupVars[i] != 0) SetVariableValue(gOptionGroupVars[i], gVarG[OptionGroup + i]);
    UpdateRevealSpeed();
    ClearBacklog();
}

void ResetStandingPositions() {
    if (gStandingPositionMode != 0) {
        // A nonzero mode takes all 15 x positions from the definition's defaults instead of the
        // built-in layout.
        std::copy_n(gStandingPositionDefaults, kStandingPositionCount, gVarS + SpriteLayoutX);
    } else {
        LayOutBuiltInPositions();
    }
    // Every position's y offset is zeroed, but alpha is set to 255 only for the first five
    // characters.
    std::fill_n(gVarS + SpriteLayoutY, kStandingPositionCount, 0);
    std::fill_n(gVarS + SpriteAlpha, kLaidOutCharacters, 255);
}
