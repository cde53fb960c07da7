// The open viewer's state, shared by its logic, its pages, its CG display and its drawing.
// Internal to src/screens/View*.cpp and the viewer's tests.
#pragma once

#include <string>

#include "screens/ViewDefinition.h"

// Hover ids: entry slots, buttons, screen tabs, page tabs and the character viewer's items.
constexpr int kHoverFirstEntry = 1;
constexpr int kHoverFirstButton = 51;
constexpr int kHoverFirstTab = 70;
constexpr int kHoverFirstPageTab = 80;
constexpr int kHoverFirstCharacterItem = 120;
// Screens whose last page is remembered.
constexpr int kRememberedScreens = 10;
constexpr int kHighlightFull = 16;

enum CgMotion : int { kCgStill = 0, kPanUp = 1, kPanDown = 2, kPanRight = 3, kPanLeft = 4, kCgZoom = 6 };
enum CgZoomMode : int { kNoZoom = 0, kZoomActualSize = 1, kZoomable = 2 };
enum PagePicture : int { kPageNormal = 0, kPageHover = 1, kPageThird = 2, kPagePictureCount };
// Where a running recollection was started from.
enum RecollectionOrigin : int { kStartedElsewhere = 0, kStartedFromGallery = 1 };

struct CgDisplay {
    bool on = false;
    int slot = 0;
    int variation = 0;
    int graph = -1;
    int width = 0, height = 0;
    int motion = kCgStill;
    bool panning = false, panCarried = false;
    int x = 0, y = 0;
    int dx = 0, dy = 0;
    int zoomMode = kNoZoom;
    int zoom = 0; // thousandths; 0 not set yet
    int cx = 0, cy = 0;
};

// A picture kept as the master and the graph made from it.
struct ViewerPicture {
    int soft = -1;
    int graph = -1;
};

struct ViewerState {
    bool open = false;
    std::string openerScript;
    int openerPos = 0;
    int lastScreen = 0;
    int pageOfScreen[kRememberedScreens] = {};
    int page = 0;
    int hover = 0, lastHover = 0;
    ViewerPicture caption;
    ViewerPicture pages[kPagePictureCount];
    ViewerPicture strip; // the completion digits
    int lockedCover = -1, partlySeenCover = -1;
    ViewerPicture tracks[kViewerTrackCount];
    int entryFade[kViewerSlotCount] = {};
    int buttonFade[kViewerButtonCount] = {};
    int pageTabFade[kViewerSetCount] = {};
    int tabFade[kViewerTabCount] = {};
    int frameCount = 0;
    int currentTrack = 0;
    int savedBlockDepth = 0;
    int origin = kStartedElsewhere;
    CgDisplay cg;
};
extern ViewerState gViewer;

// The entries of the page shown.
inline ViewerEntry* CurrentEntries() {
    return ViewerRecord().sets[gViewer.page].entries;
}
inline ViewerRect SlotRect(int slot) {
    const ViewerPoint p = ViewerRecord().slots[slot];
    return {p.x, p.y, p.x + ViewerRecord().slotWidth, p.y + ViewerRecord().slotHeight};
}
void FreeViewerPicture(ViewerPicture& picture);
// Frees the pages, the caption, the strip, the covers and the track pictures.
void FreeViewerPictures();
// Loads the track pictures of the jukebox.
void LoadTrackPictures();
void BuildViewerPage();
// The hover id under a point of the game area; 0 none.
int HitTestViewer(int x, int y);
void ShowNextCgVariation();
void CloseCgDisplay();
// Pan speeds from the pointer's distance to the centre.
void SteerCgPan(int pointerX, int pointerY);
