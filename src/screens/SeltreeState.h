// The flowchart's definition and state, shared by its reader, its logic and its drawing.
#pragma once

#include <string>
#include <vector>

#include "core/Global.h"

constexpr int kFlowNodeCapacity = 700;
constexpr int kFlowVisibleCapacity = 50;
constexpr int kFlowLabelLineCount = 5;
constexpr int kFlowLevelCount = 3;
constexpr int kFlowPageTabCount = 10;

enum FlowNodeKind : int { kChapterNode = 1, kPageBreakNode = 2, kSceneNode = 3, kItemNode = 4 };
enum FlowLevel : int { kChapterView = 0, kSceneView = 1, kItemView = 2 };
// What the pointer is over: 1 to 50 a visible node (its position + 1), or these.
enum FlowHover : int {
    kFlowHoverNone = 0,
    kFlowHoverBack = 100,
    kFlowHoverLeftArrow = 101,
    kFlowHoverRightArrow = 102,
    kFlowHoverFirstTab = 103,
};

struct FlowNode {
    int kind = 0;
    int flag = 0;
    int x = 0;
    int y = 0;
    std::string label;  // "\N" separates its lines
    std::string target; // chapter and scene: the next view's pictures; item: SCRIPT or SCRIPT.LABEL
    std::string image;  // item: drawn into the item view at (ix, iy)
    int ix = 0;
    int iy = 0;
    bool open = false;
    int items = 0;
    int openItems = 0;
};

// Where line j of a node's label goes, from the node's position; size 0 draws the message font.
struct FlowLabelLine {
    int x = 0;
    int y = 0;
    int size = 0;
};

struct FlowchartDefinition {
    // The back button: drawn at (x1, y1), hit where x1 <= x < x2 and y1 <= y < y2.
    int exitX1 = 0, exitY1 = 0, exitX2 = 0, exitY2 = 0;
    ScreenPoint leftArrow{0, 0};
    ScreenPoint rightArrow{0, 0};
    ScreenPoint tabs[kFlowPageTabCount] = {};
    FlowLabelLine labelLayout[kFlowLevelCount][kFlowLabelLineCount];
    std::vector<FlowNode> nodes;
};

// A picture the screen owns and the graph made from it.
struct FlowPicture {
    int soft = -1;
    int graph = -1;
};

// The view pictures: NAME, NAME_ONM (an open node under the pointer), NAME_CLICK and NAME_MASK
// (a covered node; its size is every node's hit size).
enum FlowViewPicture : int {
    kViewMain = 0,
    kViewHover = 1,
    kViewClick = 2,
    kViewCover = 3,
    kViewPictureCount
};
// The navigation pictures: the back button's three, the arrows, then each tab and its hover picture.
enum FlowNavigationPicture : int {
    kNavExit = 0,
    kNavExitHover = 1,
    kNavExitClick = 2,
    kNavLeft = 3,
    kNavLeftHover = 4,
    kNavRight = 5,
    kNavRightHover = 6,
    kNavFirstTab = 7, // tab i at kNavFirstTab + 2i, its hover picture after it
    kNavPictureCount = kNavFirstTab + 2 * kFlowPageTabCount,
};

// Where a screen went back to the script and where the player was when a scene started.
struct FlowReturnPoint {
    std::string script; // empty: no caller remembered
    int blockDepth = 0;
    int position = 0;
    int playState = 0;
};
struct FlowResumePoint {
    int level = kChapterView;
    int chosen[kFlowLevelCount] = {};
    int page = 0;
};

struct FlowchartState {
    FlowchartDefinition definition;
    int level = kChapterView;
    int chosen[kFlowLevelCount] = {}; // [0] chapter, [1] scene among the page's scenes
    int page = 0;
    int pageCount = 0;        // 0: the chapter has no page breaks, no arrows or tabs
    std::vector<int> visible; // node indexes of the view, at most kFlowVisibleCapacity
    int hover = kFlowHoverNone;
    FlowPicture view[kViewPictureCount];
    int nodeWidth = 0;
    int nodeHeight = 0;
    FlowPicture navigation[kNavPictureCount];
    int arrowWidth = 0, arrowHeight = 0;
    int tabWidth = 0, tabHeight = 0;
    FlowReturnPoint returnPoint;
    FlowResumePoint resumePoint;
};
extern FlowchartState gFlowchart;

// Reads the lines of "seltree" (as stored, any case): the layout and the nodes, each node
// open when its flag is set (every flag set first with openAll), and the item counts. Lines of
// no known kind, nodes past the limit and items before any other node are reported.
FlowchartDefinition ReadFlowchartDefinition(const std::vector<std::string>& lines, bool openAll);

// The pictures of the current view: the view's main picture with the labels drawn in.
void LoadFlowchartPageImages(const std::string& name);
void RenderFlowchartNodeTexts();
void LoadFlowchartNavigationImages();
// Decodes side by side, ahead of those two, what an opening on the view of that name shows.
void DecodeFlowchartPicturesAhead(const std::string& view);
// Frees every picture and graph of the screen.
void FreeFlowchartPictures();
