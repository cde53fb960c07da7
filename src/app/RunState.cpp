#include "app/RunState.h"

#include "app/Gamemain.h"
#include "app/Input.h"
#include "app/Main.h"
#include "app/ScreenMode.h"
#include "core/DebugLogs.h"
#include "core/ScriptVariables.h"
#include "scene/Graph.h"
#include "scene/GraphTransition.h"
#include "scene/Makescr.h"
#include "scene/Manpu.h"
#include "scene/Movie.h"
#include "scene/Select.h"
#include "scene/Text.h"
#include "scene/TextAtlas.h"
#include "scene/Win.h"
#include "screens/Log.h"
#include "screens/Roll.h"
#include "screens/Save.h"
#include "screens/Seltree.h"
#include "screens/View.h"
#include "script/Compile.h"
#include "script/Script.h"
#include "title/BattleState.h"

namespace {

using RunStateReset = void (*)();

// The text's modes come before the page they end, and the page before the backlog it adds to.
constexpr RunStateReset kRunStateResets[] = {
    ResetMainLoopState,    // app/Main: the end asked for, the exit status, the frame count
    ResetScreenGeometry,   // app/ScreenMode: window mode's game area
    ResetModes,            // app/Gamemain: the game, overlay and wait modes
    ResetInputState,       // app/Input: keys, buttons, pointer, window scale
    ResetScriptVariables,  // core/ScriptVariables
    ResetDebugLogs,        // core/DebugLogs
    ResetCompilerState,    // script/Compile
    ResetInterpreter,      // script/Script
    ResetTextState,        // scene/Text: reveal and skip modes
    EndMessagePage,        // scene/TextBacklog: the page on screen
    ClearBacklog,          // scene/TextBacklog: the pages read
    HideNamePlate,         // scene/TextAtlasNamePlate: the speaker's name
    ResetMessageWindow,    // scene/Win
    ResetSelectState,      // scene/Select: choices and click maps
    ResetMovieState,       // scene/Movie
    ResetTransitionState,  // scene/GraphTransition
    ResetSceneLayers,      // scene/GraphLayers: sprites, objects, face
    FreeGameScreenCapture, // scene/MakescrCapture
    ResetScreenShake,      // scene/MakescrShake
    ResetAllManpuSlots,    // scene/Manpu: the comic symbols
    ResetBacklogScreen,    // screens/Log
    ResetSaveState,        // screens/Save: slots, pages, the save screen's pictures
    ResetViewerState,      // screens/View
    ResetFlowchartState,   // screens/Seltree
    ResetRollState,        // screens/Roll
    ResetBattleState,      // title/Battle
};

} // namespace

void ResetRunState() {
    for (RunStateReset reset : kRunStateResets)
        reset();
}
