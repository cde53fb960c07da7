// Inside the backlog unit: the open screen's state, its display rows and the scene that review
// puts back.
#pragma once

#include <string>
#include <vector>

#include "core/Global.h"

// The rows of a page that can carry a voice button; rows below them are drawn without one.
constexpr int kBacklogVoiceRows = 20;
constexpr int kBacklogDefaultRowPitch = 40;

// gSystemLayout entries of "_system": BLOG_DARK (red, green, blue, alpha), BLOG_TYPE and
// BLOG_EXIT (x1, y1, x2, y2).
constexpr int kSystemLayoutBacklogDark = 92;
constexpr int kSystemLayoutBacklogType = 96;
constexpr int kSystemLayoutBacklogExit = 97;

// gBacklogBarImages in the order the window loads them.
enum BacklogBarPicture : int {
    kBacklogTrack = 0,
    kBacklogThumb = 1,
    kBacklogUp = 2, // then the hovered up arrow
    kBacklogDown = 4,
    kBacklogVoiceButton = 6,
    kBacklogClose = 8,
    kBacklogSeparator = 10,
};

enum BacklogHover : int {
    kBacklogHoverNone = 0,
    kBacklogHoverUp = 1,
    kBacklogHoverDown = 2,
    kBacklogHoverBar = 3,
    kBacklogHoverClose = 4,
    kBacklogHoverVoice = 10, // + the visible row
};

// One display row. A page's header row keeps its speaker as the text and its voices apart,
// so a text row that happens to begin with ">" is never taken for a header.
struct BacklogRow {
    std::string text;
    bool header = false;
    std::string voices;
};

struct BacklogScreen {
    bool open = false;
    std::vector<BacklogRow> rows; // a snapshot of the entries when the screen opened
    int rowsPerPage = 1;
    std::string rowVoices[kBacklogVoiceRows]; // "" for a row without a voice button
    int hover = kBacklogHoverNone;
    int thumbOffset = 0;
    int dragging = 0;
    int baseImage = -1;
    int panelImage = -1;
    int highlightImage = -1;
    int baseGraph = -1;
    int panelGraph = -1;
    int highlightGraph = -1;
    int arrowWidth = 0;
    int arrowHeight = 0;
    int thumbHeight = 0;
    int voiceButtonWidth = 0;
    int voiceButtonHeight = 0;
};
extern BacklogScreen gBacklogScreen;

// On the backlog screen the display rows counted up from the bottom (1: the last row shows at
// the bottom); in review the entries counted back from the newest (1: the newest).
extern int gBacklogDepth;

// The display rows of every entry, oldest first, rows of at most rowWidth bytes.
std::vector<BacklogRow> BuildBacklogRows(int rowWidth, int blankRows);
