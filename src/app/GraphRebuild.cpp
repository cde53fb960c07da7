/*
 * Rebuilds graph resources after they are lost. The scene's graphs are always rebuilt, and only a
 * nonzero rebuildScreens adds the screens belonging to the current game or overlay mode.
 */
#include "core/AppServices.h"
#include "core/Global.h"
#include "core/TitleServices.h"
#include "scene/GraphCache.h"
#include "screens/Config.h"
#include "screens/Log.h"
#include "screens/RollState.h"
#include "screens/Save.h"
#include "screens/Seltree.h"
#include "screens/System.h"
#include "screens/View.h"
#include "title/Battle.h"

void RecreateAllGraphs(int rebuildScreens) {
    RecreateSceneGraphs(rebuildScreens);
    if (rebuildScreens == 0) return;
    if (gGameMode == kRollingTextMode) RebuildRollGraphs();
    if (gOverlayMode == kBacklogOverlay) RecreateBacklogGraphs();
    if (gGameMode == kBattleMode) RecreateBattleGraphs();
    // The confirm panel, system menu, save screen and custom graphs are rebuilt whatever mode is
    // current.
    RecreateConfirmPanelGraphs();
    RecreateSystemMenuGraphs();
    if (gOverlayMode == kConfigOverlay) RecreateConfigGraphs();
    if (gGameMode == kViewerMode) RecreateViewerGraphs();
    if (gGameMode == kFlowchartMode) RecreateFlowchartGraphs();
    RecreateSaveScreenGraphs();
    RecreateCustomGraphs();
    if (gOverlayMode == kCustomOverlay) RecreateCustomOverlayGraphs();
}

void RecreateTitleGraphsAfterLoad() {
    RecreateCustomGraphs();
}
