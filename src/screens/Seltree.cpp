/*
 * The flowchart screen's logic: opening it from a script command, choosing what each view shows,
 * turning the pointer into a hover code, acting on clicks, starting an item's scene as a
 * recollection, and closing. All state lives in gFlowchart, which the reader fills and the drawing
 * code reads. OpenFlowchart loads "seltree" into the definition and shows the chapter view. Each
 * later change of level, page or choice goes through ShowFlowchartLevel, which rebuilds the
 * visible list, draws the labels into the view's main picture, remakes the graphs and finds the
 * hover again. An item click saves a resume point, which "CONTINUE" uses to reopen the flowchart
 * at the same place.
 */
#include "screens/Seltree.h"

#include <algorithm>
#include <vector>

#include "core/AppServices.h"
#include "core/Global.h"
#include "core/InputState.h"
#include "core/ScriptReporter.h"
#include "core/ScriptVariables.h"
#include "kit/KitMenu.h"
#include "kit/KitWindow.h"
#include "scene/Graph.h"
#include "scene/GraphTransition.h"
#include "scene/Sound.h"
#include "scene/Text.h"
#include "scene/WindowMenu.h"
#include "screens/Log.h"
#include "screens/SeltreeState.h"
#include "screens/View.h"
#include "script/Script.h"

// The single flowchart state, defined here and shared with the reader and the drawing code.
FlowchartState gFlowchart;

namespace {

constexpr int kFlowchartMusicTrack = 35;
constexpr int kCrossFade = 2;
constexpr int kSceneStartTransition = 3;
constexpr int kNoSaving = 1;
constexpr int kNoSavingOrLoading = 2;
constexpr const char* kChapterViewPictures = "CP01";
constexpr const char* kBlackBackground = "S000";

// The index is not checked; every caller keeps it within 0 to NodeCount() - 1.
bool IsKind(int node, FlowNodeKind kind) {
    return gFlowchart.definition.nodes[static_cast<size_t>(node)].kind == kind;
}

int NodeCount() {
    return static_cast<int>(gFlowchart.definition.nodes.size());
}

void AddVisible(int node) {
    gFlowchart.visible.push_back(node);
}

// Counts chapter nodes in order; the post-decrement matches when n reaches 0. With chapters at
// nodes 0, 5 and 12, n = 1 fails at 0 (n becomes 0) and matches at 5. A negative n never matches,
// so the result is -1.
int NthChapter(int n) {
    for (int i = 0; i < NodeCount(); ++i)
        if (IsKind(i, kChapterNode) && n-- == 0) return i;
    return -1;
}

// The first node of the current page of the chosen chapter, after counting the chapter's page
// breaks into pageCount; -1 when the chapter or the page is missing. Pages end with their
// chapter, so that no page shows another chapter's scenes.
int FindPageStart() {
    const int chapter = NthChapter(gFlowchart.chosen[kChapterView]);
    if (chapter < 0) return -1;
    int breaks = 0;
    // Page 0 starts just after the chapter node; any other page stays -1 until its break is
    // counted. With the chapter at 10 and breaks at 14 and 20, page 2 starts at 21 and pageCount
    // becomes 3. Page 5 of that chapter gives -1.
    int start = gFlowchart.page == 0 ? chapter + 1 : -1;
    for (int i = chapter + 1; i < NodeCount() && !IsKind(i, kChapterNode); ++i)
        if (IsKind(i, kPageBreakNode) && ++breaks == gFlowchart.page) start = i + 1;
    // A chapter without breaks gets 0, so no arrows or tabs are offered for it.
    gFlowchart.pageCount = breaks > 0 ? breaks + 1 : 0;
    return start;
}

// The scene nodes of the current page, the items between them passed over.
std::vector<int> PageScenes() {
    std::vector<int> scenes;
    const int start = FindPageStart();
    if (start < 0) return scenes;
    // The page ends at the next page break or chapter node; the item nodes in between are skipped.
    for (int i = start; i < NodeCount() && !IsKind(i, kPageBreakNode) && !IsKind(i, kChapterNode); ++i)
        if (IsKind(i, kSceneNode)) scenes.push_back(i);
    return scenes;
}

const std::string& TargetOf(int node) {
    return gFlowchart.definition.nodes[static_cast<size_t>(node)].target;
}

void SelectChapterView() {
    LoadFlowchartPageImages(kChapterViewPictures);
    for (int i = 0; i < NodeCount(); ++i)
        if (IsKind(i, kChapterNode)) AddVisible(i);
    // The page is reset here, so entering any chapter starts on its first page.
    gFlowchart.page = 0;
}

void SelectSceneView() {
    const int chapter = NthChapter(gFlowchart.chosen[kChapterView]);
    // A chapter's target names the scene view's pictures; an empty name frees the view pictures
    // and loads none.
    LoadFlowchartPageImages(chapter < 0 ? std::string() : TargetOf(chapter));
    for (int scene : PageScenes())
        AddVisible(scene);
}

void SelectItemView() {
    const std::vector<int> scenes = PageScenes();
    // chosen[kSceneView] is a position among the page's scenes, not a node index. A negative value
    // becomes a huge size_t and fails the check, the same as an index past the end.
    const size_t chosen = static_cast<size_t>(gFlowchart.chosen[kSceneView]);
    const int scene = chosen < scenes.size() ? scenes[chosen] : -1;
    LoadFlowchartPageImages(scene < 0 ? std::string() : TargetOf(scene));
    // The items are the run of item nodes right after the scene; the first node of any other kind
    // ends it. A missing scene (-1) shows nothing.
    for (int i = scene + 1; scene >= 0 && i < NodeCount() && IsKind(i, kItemNode); ++i)
        AddVisible(i);
}

// Selects and renders the current view; the pointer's node is found again in it, so that a
// click that did not move the pointer acts on what it is over now.
void ShowFlowchartLevel(int remakeGraphs) {
    // pageCount is cleared first; only FindPageStart sets it again, so the chapter view keeps 0
    // and shows no arrows or tabs.
    gFlowchart.visible.clear();
    gFlowchart.pageCount = 0;
    if (gFlowchart.level == kChapterView)
        SelectChapterView();
    else if (gFlowchart.level == kSceneView)
        SelectSceneView();
    else
        SelectItemView();
    // Node hover codes are positions + 1, so the cap keeps them below kFlowHoverBack (100).
    if (gFlowchart.visible.size() > kFlowVisibleCapacity) {
        ReportScriptMessage(kRunTimeMessage, "seltree: a view shows at most 50 nodes; the rest is left out");
        gFlowchart.visible.resize(kFlowVisibleCapacity);
    }
    // The labels go into the main picture's soft image before the graphs are remade, so the new
    // graphs show them. With remakeGraphs at 0, the caller remakes the graphs itself.
    RenderFlowchartNodeTexts();
    if (remakeGraphs != 0) {
        RecreateFlowchartGraphs();
        UpdateFlowchartHover();
    }
}

// Half-open bounds: a point at left + width is outside.
bool Inside(int x, int y, int left, int top, int width, int height) {
    return x >= left && x < left + width && y >= top && y < top + height;
}

// Open nodes are tested first, then the back button. Arrows and tabs are tested only when the
// chapter has pages. A covered node is never hit. The pointer over visible[2] gives 3.
int FindHover(int x, int y) {
    const FlowchartDefinition& d = gFlowchart.definition;
    for (size_t i = 0; i < gFlowchart.visible.size(); ++i) {
        const FlowNode& node = d.nodes[static_cast<size_t>(gFlowchart.visible[i])];
        if (node.open && Inside(x, y, node.x, node.y, gFlowchart.nodeWidth, gFlowchart.nodeHeight))
            return static_cast<int>(i) + 1;
    }
    if (x >= d.exitX1 && x < d.exitX2 && y >= d.exitY1 && y < d.exitY2) return kFlowHoverBack;
    if (gFlowchart.pageCount == 0) return kFlowHoverNone;
    if (Inside(x, y, d.leftArrow.x, d.leftArrow.y, gFlowchart.arrowWidth, gFlowchart.arrowHeight))
        return kFlowHoverLeftArrow;
    if (Inside(x, y, d.rightArrow.x, d.rightArrow.y, gFlowchart.arrowWidth, gFlowchart.arrowHeight))
        return kFlowHoverRightArrow;
    // A tab past the chapter's pages would show another chapter's scenes: it is not offered.
    for (int i = 0; i < std::min(gFlowchart.pageCount, kFlowPageTabCount); ++i)
        if (Inside(x, y, d.tabs[i].x, d.tabs[i].y, gFlowchart.tabWidth, gFlowchart.tabHeight))
            return kFlowHoverFirstTab + i;
    return kFlowHoverNone;
}

// The chosen item's scene plays as a recollection; the flowchart stays open when its script
// cannot be started.
void StartItemScene(const FlowNode& item) {
    // Level, choices and page are saved so that "CONTINUE" can reopen the item view the player
    // came from.
    FlowResumePoint& resume = gFlowchart.resumePoint;
    resume.level = gFlowchart.level;
    std::copy_n(gFlowchart.chosen, kFlowLevelCount, resume.chosen);
    resume.page = gFlowchart.page;
    // "SCRIPT.LABEL" splits into "SCRIPT" and "LABEL". Without a dot, substr(0, npos) keeps the
    // whole target and the label stays empty.
    const size_t dot = item.target.find('.');
    const std::string script = item.target.substr(0, dot);
    const std::string label = dot == std::string::npos ? std::string() : item.target.substr(dot + 1);
    // A nonzero result returns before anything is closed, so the flowchart stays open.
    if (JumpToScript(script, 1) != 0) return;
    CloseFlowchart();
    ClearBacklog();
    PlayBgm(kMusicFadeOut);
    gVarS[PlayState] = kRecollection;
    gVarS[WindowVisible] = 0;
    // The label is looked for only after the script has been loaded into its slot.
    if (!label.empty()) JumpToLabel(label);
    LoadBackground(kBlackBackground, kSceneStartTransition);
    if (gScreenModeSetting == kWindowMode) AddMenuItemByName("", MenuLabelEndRecollection);
    // Neither saving nor loading is allowed during the recollection.
    gVarS[SaveControl] = kNoSavingOrLoading;
    UpdateWindowMenuState(kWindowMenuViewer);
}

// Back where the flowchart was opened from: the recollection is over.
void ReturnToCaller() {
    // The play state is restored and the end-recollection menu entry is removed even when no
    // caller is remembered. When the caller's script cannot be loaded, block depth and position
    // are left as they were.
    const FlowReturnPoint& caller = gFlowchart.returnPoint;
    gVarS[PlayState] = caller.playState;
    DeleteMenuItemByName(MenuLabelEndRecollection);
    if (caller.script.empty() || JumpToScript(caller.script, 0) != 0) return;
    gBlockDepth = caller.blockDepth;
    gScriptSlots[0].pos = caller.position;
    // The SELTREE record that runs this moves slot 0 on to here when it ends.
    gScriptWorkPos = caller.position;
}

} // namespace

// The argument values compared here are exact strings.
void OpenFlowchart(const std::string& argument) {
    const bool resuming = argument == "CONTINUE";
    const bool openAll = argument == "FULL";
    if (resuming && InGalleryRecollection()) {
        // A scene shared with the gallery ends where the gallery started it.
        ReturnToViewer();
        return;
    }
    // Only the empty argument overwrites the return point, so a "CONTINUE" later finds the caller
    // of the last plain opening.
    if (argument.empty()) {
        // The script goes on after the SELTREE record once the flowchart closes.
        gFlowchart.returnPoint = {gScriptSlots[0].name, gBlockDepth, gScriptWorkPos, gVarS[PlayState]};
    } else if (resuming) {
        ReturnToCaller();
    }
    // A nonzero result leaves the flowchart closed, with the current definition and pictures
    // untouched.
    if (LoadScriptIntoSlot("seltree", 1) != 0) return;
    // With "FULL", reading sets every node's flag; the return that follows leaves the shown state
    // as it was.
    FlowchartDefinition definition = ReadFlowchartDefinition(gScriptSlots[1].strings.Lines(), openAll);
    if (openAll) return;
    // The old pictures are freed before the new definition replaces the one they were made for.
    FreeFlowchartPictures();
    gFlowchart.definition = std::move(definition);
    gFlowchart.level = kChapterView;
    // Decodes the chapter view and navigation pictures side by side, ahead of the separate loads
    // that follow.
    DecodeFlowchartPicturesAhead(kChapterViewPictures);
    // No graphs yet: the navigation pictures are still missing, and all graphs are made together
    // just below.
    ShowFlowchartLevel(0);
    LoadFlowchartNavigationImages();
    RecreateFlowchartGraphs();
    // The resume point is used only when a caller is remembered. Out-of-range saved choices fall
    // through the checks in PageScenes and show an empty view.
    if (resuming && !gFlowchart.returnPoint.script.empty()) {
        const FlowResumePoint& resume = gFlowchart.resumePoint;
        gFlowchart.level = resume.level;
        std::copy_n(resume.chosen, kFlowLevelCount, gFlowchart.chosen);
        gFlowchart.page = resume.page;
        ShowFlowchartLevel(1);
    }
    // Saving is off while the flowchart is open.
    gVarS[SaveControl] = kNoSaving;
    UpdateWindowMenuState(kWindowMenuFlowchart);
    EndMessagePage();
    // The hover is cleared until the pointer is tracked again.
    gFlowchart.hover = kFlowHoverNone;
    gGameMode = kFlowchartMode;
    PlayBgm(kFlowchartMusicTrack);
    StartTransition(kCrossFade);
}

void UpdateFlowchartHover() {
    const int x = gMousePos[0], y = gMousePos[1];
    // A pointer outside the screen hovers over nothing.
    const bool onScreen = x >= 0 && y >= 0 && x < gScreenSize.width && y < gScreenSize.height;
    gFlowchart.hover = onScreen ? FindHover(x, y) : kFlowHoverNone;
}

void HandleFlowchartClick(int pressed) {
    const int hover = gFlowchart.hover;
    // A right press acts as the back button wherever the pointer is. In the chapter view, going
    // back closes the flowchart.
    if (hover == kFlowHoverBack || (pressed & kMouseRight) != 0) {
        if (gFlowchart.level == kChapterView) {
            CloseFlowchart();
            return;
        }
        // Going up keeps the choice made at that level.
        --gFlowchart.level;
    } else if (hover >= kFlowHoverFirstTab && hover < kFlowHoverFirstTab + kFlowPageTabCount) {
        gFlowchart.page = hover - kFlowHoverFirstTab;
    } else if (hover == kFlowHoverLeftArrow) {
        // The arrows wrap around: with 3 pages, left from page 0 goes to 2 and right from page 2
        // goes to 0.
        gFlowchart.page = gFlowchart.page > 0 ? gFlowchart.page - 1 : gFlowchart.pageCount - 1;
    } else if (hover == kFlowHoverRightArrow) {
        gFlowchart.page = gFlowchart.page + 1 < gFlowchart.pageCount ? gFlowchart.page + 1 : 0;
    } else if (hover >= 1 && hover <= static_cast<int>(gFlowchart.visible.size())) {
        if (gFlowchart.level == kItemView) {
            StartItemScene(gFlowchart.definition.nodes[static_cast<size_t>(gFlowchart.visible[hover - 1])]);
            return;
        }
        // The page is kept when going down, so the item view finds the scene on the same page.
        gFlowchart.chosen[gFlowchart.level] = hover - 1;
        ++gFlowchart.level;
    } else {
        // A press over nothing returns without redrawing.
        return;
    }
    ShowFlowchartLevel(1);
}

void CloseFlowchart() {
    RecreateAllGraphs(0);
    // Skipping stops on close unless the KeepSkipAfterChoice variable is set.
    if (gVarG[KeepSkipAfterChoice] == 0) SetSkipping(0);
    StopSeSlot(0);
    SetMouseCursorVisible(1);
    FreeFlowchartPictures();
    // With the visible list empty, DrawFlowchart draws no nodes.
    gFlowchart.visible.clear();
    gGameMode = kAdventureMode;
    gFlowchart.hover = kFlowHoverNone;
    UpdateWindowMenuState(kWindowMenuNormal);
    StartTransition(kCrossFade);
}

void ResetFlowchartState() {
    // The pictures are freed first; assigning a fresh state would otherwise drop their handles
    // undeleted.
    FreeFlowchartPictures();
    gFlowchart = FlowchartState{};
}
