// Inside the backlog unit: the open screen's state, its display rows and the scene that review
// puts back.
#pragma once

#include <cstdint>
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

// A display row's text as the panel gets it: drawn once at the top of a strip as wide as the
// panel and a glyph cell high, and cut to the box around the pixels it set. ORing the box into
// the panel sets the bits that ORing the row's glyphs there would.
struct BacklogStrip {
    int row = -1;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    // ARGB, 4 bytes a pixel, width x height.
    std::vector<uint8_t> pixels;
};

// What a strip was drawn with besides its row's text.
struct BacklogStripSettings {
    int colour = 0;
    int charPitch = 0;
    int panelWidth = 0;
    int cellWidth = 0;
    int cellHeight = 0;
    bool operator==(const BacklogStripSettings&) const = default;
};

// The panel's page: the strips of its rows, and for each pixel row of the panel where what
// the page drew there ends (0 where it drew nothing); everything right of that is clear.
struct BacklogPanelInk {
    std::vector<BacklogStrip> strips;
    BacklogStripSettings settings;
    std::vector<int> right;
};

// BLOG_DARK's colour over the game area as the opening found them.
struct BacklogDark {
    bool shown = false;
    uint32_t colour = 0; // 0xRRGGBB
    int alpha = 0;
    int width = 0;
    int height = 0;
};

struct BacklogScreen {
    bool open = false;
    std::vector<BacklogRow> rows; // a snapshot of the entries when the screen opened
    int rowsPerPage = 1;
    std::string rowVoices[kBacklogVoiceRows]; // "" for a row without a voice button
    int hover = kBacklogHoverNone;
    int thumbOffset = 0;
    int dragging = 0;
    BacklogDark dark;
    int baseImage = -1; // the backdrop picture when BLOG_DARK has no alpha
    int panelImage = -1;
    BacklogPanelInk ink;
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

// The panel's picture, clear, for an opening.
void StartBacklogPanel();
// Composes the panel for the page whose top row is first, and makes its graph again.
void ComposeBacklogPanel(int first);
// The part of the panel that the page drew, at (x, y) of the back buffer: the rest is clear.
void DrawBacklogPanel(int x, int y);

// The display rows of every entry, oldest first, rows of at most rowWidth bytes.
std::vector<BacklogRow> BuildBacklogRows(int rowWidth, int blankRows);
