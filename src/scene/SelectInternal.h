// The selection state that the choices, the click maps and their input share.
#pragma once

constexpr int kSelectCapacity = 30;

// One shown choice or map area; the rectangle is [x1, x2) x [y1, y2) in game-area pixels,
// (sourceX, sourceY) the place of its look in the map's hover picture.
struct SelectRect {
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
    int sourceX = 0;
    int sourceY = 0;
};

extern int gChoiceCount;
extern SelectRect gSelectRects[kSelectCapacity];
// Hovered entry from 1, 0 none.
extern int gSelectHover;
// The chosen entry from 1 while its confirm blink runs.
extern int gChoiceSelected;
// Frames left of the confirm blink, 0 none.
extern int gChoiceBlink;

// With the setting on, the pointer goes onto the first entry.
void MovePointerToFirstEntry();
// Counts the confirm blink down by one drawn frame; true while the chosen entry is hidden.
// The selection ends when the count reaches 0.
bool StepChoiceBlink();
// Area n (from 0) of the click map can be hovered and chosen.
bool ClickMapAreaSelectable(int area);
// The body of the click map's area n (from 0), 0 when it leads nowhere.
int ClickMapAreaTarget(int area);

// ---- Click maps ----

// A picture of the map: a private copy of the loaded picture (the map paints on its base) and
// its graph; -1 when absent.
struct MapPicture {
    int image = -1;
    int graph = -1;
    int width = 0;
    int height = 0;
};

enum MapStateLook : int { kMapNormalLook = 0, kMapHoverLook = 1, kMapSelectedLook = 2, kMapDisabledLook = 3 };
constexpr int kMapPartCapacity = 30; // parts 1 to 29; 0 is none

struct MapArea {
    int caseIndex = 0; // the case (from 0) whose shown flag the area line took
    int fade = 0;      // 0 to 16: how much of its hover look is still drawn
    int fadeFlag = 0;  // the hover look fades out instead of vanishing
    int part = 0;      // type 1: the part picture, and where and which part shows on hover
    int hoverX = 0;
    int hoverY = 0;
    int hoverPart = 0;
    MapPicture looks[4]; // type 3, by MapStateLook
};

enum MapPictureRole : int { kMapBase = 0, kMapHover = 1, kMapThird = 2 };

struct ClickMapState {
    int type = 0; // 0 to 4
    MapPicture pictures[3];
    MapPicture parts[kMapPartCapacity];
    int fadeAll = 0;
    MapArea areas[kSelectCapacity];
};
extern ClickMapState gClickMap;

// Free the pictures and graphs of the choices and of the map.
void FreeChoicePictures();
void FreeMapPictures();
