// The save and load screen's state, shared by its opening, input and drawing. Internal to
// src/screens/SaveScreen*.cpp and their tests.
#pragma once

#include <string>
#include <vector>

#include "screens/SaveFormat.h"

enum SaveScreenSubMode : int {
    kSubModeNone = 0,
    kSubModeDelete = 1,
    kSubModeCopySource = 2,
    kSubModeMoveSource = 3,
    kSubModeCopyTarget = 4,
    kSubModeMoveTarget = 5,
};
// gSaveScreenHover: 0 nothing, 1 to 20 a page tab, these buttons, or kHoverFirstSlot + i for
// slot i of the page.
enum SaveScreenButton : int {
    kButtonDelete = 21,
    kButtonClose = 22,
    kButtonPreviousPage = 23,
    kButtonNextPage = 24,
    kButtonCopy = 25,
    kButtonMove = 26,
    kButtonSaveMode = 27,
    kButtonLoadMode = 28,
};
constexpr int kHoverFirstSlot = 100;
// Tab numbers above 20 would be taken for the buttons.
constexpr int kSavePageCapacity = 20;
constexpr int kSaveMode = 1;
constexpr int kLoadMode = 0;

extern int gSaveScreenMode;
extern int gSaveScreenSubMode;
extern int gSaveScreenHover;
extern int gRememberedSavePage;
extern int gRememberedLoadPage;
extern int gCopySourceSlot;

// A picture of the screen: its soft image is the master, its graph is made from it.
struct SaveScreenPicture {
    int soft = -1;
    int graph = -1;
};

void FreeSaveScreenPicture(SaveScreenPicture& picture);
// The graph made again from the soft image (none without one).
void RemakeSaveScreenGraph(SaveScreenPicture& picture);

struct SaveScreenParts {
    SaveScreenPicture base, on, hover, frame, hoverFrame, latest;
    // The hover picture is missing: the on-state picture stands in, drawn translucent.
    bool hoverMissing = false;
    SaveScreenPicture slots[kSaveSlotCapacity]; // one per slot of a page
    // Per slot 1 to 200 (index slot - 1): its file is there but not of a save's size.
    bool damaged[kSaveSlotCapacity] = {};
    // The slot whose thumbnail the preview holds, 0 for none.
    int previewSlot = 0;
    // The names of the base, on-state and slot frame pictures and what was made of them;
    // empty when the base or the on-state picture shows the game under the screen.
    std::string shownPictures;
    // The base with the slot frames of a page drawn over it, as the game area shows them,
    // kept in the picture cache under framedForm (SaveScreenDraw.cpp).
    SaveScreenPicture framed;
    std::string framedForm;
};
extern SaveScreenParts gSaveScreen;

struct ScreenRect {
    int x, y, w, h;
    bool Contains(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};
// Slot i of the page, page tab j from 0, and a button's rectangle (empty when not laid out).
ScreenRect SaveSlotRect(int index);
ScreenRect PageTabRect(int tab);
ScreenRect ButtonRect(int button);
// The pages the screen offers, 1 to 20.
int SavePageCount();
// The slots of the shown page that exist as slot numbers (a page may run past slot 200).
int SlotsOnPage();
// The slot number of slot i of the shown page.
int SlotOfIndex(int index);

// A slot's chapter title in lines: each ends at "\N" (removed), else after as many whole
// characters as fit in lineBytes (0: no limit); at most ten lines.
std::vector<std::string> SplitSlotTitle(const std::string& title, int lineBytes);

void ShowSavePage(int page);
void RenderSlotImage(int index);
// mode 1 save, 0 load; overCapture composes the base and on-state pictures over the captured
// game screen.
void LoadSaveScreenParts(int mode, bool overCapture);
