// The flowchart's pictures: the view with its labels composed in once, the navigation
// pictures, and the frame drawn from their graphs.
#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "kit/KitDraw.h"
#include "kit/KitSoftImage.h"
#include "scene/FrameChange.h"
#include "scene/GraphCache.h"
#include "scene/GraphSoftOps.h"
#include "scene/TextAtlas.h"
#include "screens/Seltree.h"
#include "screens/SeltreeState.h"

namespace {

// The "[open/all]" text of a scene node is drawn at this offset from the node, at this size.
constexpr int kCountTextX = 304;
constexpr int kCountTextY = 14;
constexpr int kCountTextSize = 20;
constexpr int kWhite = -1;
constexpr std::string_view kLabelBreak = "\\N";
// The order matches FlowViewPicture: main, hover, click, cover.
constexpr const char* kViewSuffixes[kViewPictureCount] = {"", "_ONM", "_CLICK", "_MASK"};

// Both handles end as -1, so a second call finds nothing to delete.
void FreePicture(FlowPicture& picture) {
    if (picture.graph != -1) DeleteGraphHandle(picture.graph);
    if (picture.soft != -1) DeleteSoftImageHandle(picture.soft);
    picture = FlowPicture{};
}

// The old graph is deleted first. A picture without a soft image gets no graph.
void RemakeGraph(FlowPicture& picture) {
    if (picture.graph != -1) DeleteGraphHandle(picture.graph);
    picture.graph = picture.soft == -1 ? -1 : MakeGraphFromSoftImage(picture.soft);
}

std::vector<std::string> ViewPictureNames(const std::string& name) {
    std::vector<std::string> names;
    for (const char* suffix : kViewSuffixes)
        names.push_back(name + suffix);
    return names;
}

// The seven fixed names fill indexes 0 to 6. Then index 7 is "PG_P1", 8 is "PG_P1_ONM", and so on
// up to 26, "PG_P10_ONM", the layout TabPicture relies on.
std::vector<std::string> NavigationPictureNames() {
    static const char* const kNames[kNavFirstTab] = {"ST_EXIT",  "ST_EXIT_ONM", "ST_EXIT_CLICK", "PG_L",
                                                     "PG_L_ONM", "PG_R",        "PG_R_ONM"};
    std::vector<std::string> names(kNames, kNames + kNavFirstTab);
    for (int i = kNavFirstTab; i < kNavPictureCount; ++i) {
        const int tab = (i - kNavFirstTab) / 2;
        names.push_back("PG_P" + std::to_string(tab + 1) + ((i - kNavFirstTab) % 2 != 0 ? "_ONM" : ""));
    }
    return names;
}

// Without a soft image, the outputs keep their earlier values.
void SizeOf(const FlowPicture& picture, int* width, int* height) {
    if (picture.soft != -1) GetSoftImageDimensions(picture.soft, width, height);
}

// Uses the current level's layout. "AB\NCD" draws "AB" with layout[0] and "CD" with layout[1].
// After the last line, from becomes npos and the loop stops. Lines past the fifth are not drawn. A
// size of 0 uses the default font with the configured character pitch.
void DrawLabel(const FlowNode& node, int image) {
    const FlowLabelLine* layout = gFlowchart.definition.labelLayout[gFlowchart.level];
    size_t from = 0;
    for (int j = 0; j < kFlowLabelLineCount && from != std::string::npos; ++j) {
        const size_t to = node.label.find(kLabelBreak, from);
        const std::string line = node.label.substr(from, to == std::string::npos ? to : to - from);
        from = to == std::string::npos ? to : to + kLabelBreak.size();
        const int x = node.x + layout[j].x, y = node.y + layout[j].y;
        if (layout[j].size != 0)
            DrawSizedTextToImage(line, x, y, kWhite, layout[j].size, layout[j].size, image);
        else
            DrawTextToImageDefault(line, x, y, image, gGameConfig[kCfgCharPitch]);
    }
}

// 3 open items of 12 draw "[03/12]".
void DrawItemCounts(const FlowNode& node, int image) {
    char counts[32];
    std::snprintf(counts, sizeof counts, "[%02d/%02d]", node.openItems, node.items);
    DrawSizedTextToImage(counts, node.x + kCountTextX, node.y + kCountTextY, kWhite, kCountTextSize,
                         kCountTextSize, image);
}

// Positions are screen positions shifted by the screen origin. A missing graph (-1) simply draws
// nothing.
void DrawGraphIfAny(int graph, int x, int y) {
    if (graph != -1) DrawGraphAt(x + gScreenOrigin.x, y + gScreenOrigin.y, graph, 1);
}

// Tab 2 lit gives 7 + 4 + 1 = 12, its "_ONM" picture.
int TabPicture(int tab, bool lit) {
    return kNavFirstTab + 2 * tab + (lit ? 1 : 0);
}

} // namespace

// All four view pictures are freed first, so an empty name leaves the view with no pictures. The
// node hit size is taken from the cover picture.
void LoadFlowchartPageImages(const std::string& name) {
    for (FlowPicture& picture : gFlowchart.view)
        FreePicture(picture);
    if (name.empty()) return;
    const std::vector<std::string> names = ViewPictureNames(name);
    DecodeScreenPicturesAhead(names);
    for (int which = 0; which < kViewPictureCount; ++which)
        gFlowchart.view[which].soft = LoadCachedScreenPicture(names[static_cast<size_t>(which)]);
    SizeOf(gFlowchart.view[kViewCover], &gFlowchart.nodeWidth, &gFlowchart.nodeHeight);
}

// The labels, item pictures and counts are drawn into the main picture's soft image, not onto the
// screen. Without a main picture, nothing is drawn.
void RenderFlowchartNodeTexts() {
    const int image = gFlowchart.view[kViewMain].soft;
    if (image == -1) return;
    for (int index : gFlowchart.visible) {
        const FlowNode& node = gFlowchart.definition.nodes[static_cast<size_t>(index)];
        if (node.open) DrawLabel(node, image);
        if (gFlowchart.level == kItemView && node.open && !node.image.empty()) {
            // An item's picture is placed at (ix, iy) in the view, not relative to the node, and
            // its handle is deleted once copied.
            const int picture = LoadCachedScreenPicture(node.image);
            BlitSoftImage(image, node.ix, node.iy, picture);
            DeleteSoftImageHandle(picture);
        }
        // The scene view draws counts for every visible scene, open or covered.
        if (gFlowchart.level == kSceneView) DrawItemCounts(node, image);
    }
}

void DecodeFlowchartPicturesAhead(const std::string& view) {
    std::vector<std::string> names = ViewPictureNames(view);
    const std::vector<std::string> navigation = NavigationPictureNames();
    names.insert(names.end(), navigation.begin(), navigation.end());
    DecodeScreenPicturesAhead(names);
}

void LoadFlowchartNavigationImages() {
    const std::vector<std::string> names = NavigationPictureNames();
    for (int i = 0; i < kNavPictureCount; ++i) {
        FreePicture(gFlowchart.navigation[i]);
        // A game with fewer pages leaves out the tabs it never shows.
        gFlowchart.navigation[i].soft = LoadCachedScreenPicture(names[static_cast<size_t>(i)]);
    }
    // Every arrow takes the left arrow's size, and every tab takes the first tab's size.
    SizeOf(gFlowchart.navigation[kNavLeft], &gFlowchart.arrowWidth, &gFlowchart.arrowHeight);
    SizeOf(gFlowchart.navigation[kNavFirstTab], &gFlowchart.tabWidth, &gFlowchart.tabHeight);
}

void FreeFlowchartPictures() {
    for (FlowPicture& picture : gFlowchart.view)
        FreePicture(picture);
    for (FlowPicture& picture : gFlowchart.navigation)
        FreePicture(picture);
}

void RecreateFlowchartGraphs() {
    for (FlowPicture& picture : gFlowchart.view)
        RemakeGraph(picture);
    for (FlowPicture& picture : gFlowchart.navigation)
        RemakeGraph(picture);
    // The frame is marked changed so the new graphs are drawn.
    MarkFrameChanged();
}

// Drawing order: the main picture with its labels, the cover over each covered node, the hover
// picture over the hovered open node, the back button, then the arrows and tabs only when the
// chapter has pages.
void DrawFlowchart() {
    SetBlendMode(1, 255);
    const int main = gFlowchart.view[kViewMain].graph;
    if (main != -1) DrawGraphAt(gScreenOrigin.x, gScreenOrigin.y, main, 0);
    for (size_t i = 0; i < gFlowchart.visible.size(); ++i) {
        const FlowNode& node = gFlowchart.definition.nodes[static_cast<size_t>(gFlowchart.visible[i])];
        if (!node.open)
            DrawGraphIfAny(gFlowchart.view[kViewCover].graph, node.x, node.y);
        else if (gFlowchart.hover == static_cast<int>(i) + 1)
            DrawGraphIfAny(gFlowchart.view[kViewHover].graph, node.x, node.y);
    }
    const FlowchartDefinition& d = gFlowchart.definition;
    const int hover = gFlowchart.hover;
    DrawGraphIfAny(gFlowchart.navigation[hover == kFlowHoverBack ? kNavExitHover : kNavExit].graph, d.exitX1,
                   d.exitY1);
    if (gFlowchart.pageCount == 0) return;
    DrawGraphIfAny(gFlowchart.navigation[hover == kFlowHoverLeftArrow ? kNavLeftHover : kNavLeft].graph,
                   d.leftArrow.x, d.leftArrow.y);
    DrawGraphIfAny(gFlowchart.navigation[hover == kFlowHoverRightArrow ? kNavRightHover : kNavRight].graph,
                   d.rightArrow.x, d.rightArrow.y);
    for (int tab = 0; tab < std::min(gFlowchart.pageCount, kFlowPageTabCount); ++tab) {
        // A tab is lit when it is under the pointer or is the current page.
        const bool lit = hover == kFlowHoverFirstTab + tab || gFlowchart.page == tab;
        DrawGraphIfAny(gFlowchart.navigation[TabPicture(tab, lit)].graph, d.tabs[tab].x, d.tabs[tab].y);
    }
}
