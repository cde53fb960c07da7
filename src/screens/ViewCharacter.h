// The character viewer, the viewer screen of type 4: a character composed of body and face on
// a chosen background, three side by side in axis mode, one tall picture in scroll mode, and a
// text window that shows what the player wrote into "メッセージ.txt".
// Internal to src/screens/View*.cpp and the viewer's tests.
#pragma once

#include <cstdint>
#include <string>

#include "kit/TextLineList.h"
#include "screens/ViewState.h"

struct CharacterSelection {
    int character = 0, body = 0, face = 0;
};
enum ScrollDrag : int { kScrollIdle = 0, kScrollPressed = 5, kScrollDragging = 6 };
constexpr int kCharacterPictureCount = 26;

struct CharViewerState {
    // Slot 0 in single mode; 1 to 3 left, centre and right in axis mode.
    CharacterSelection selection[4];
    int axisSlot = 0;
    int background = 0;
    ViewerPicture labels[kCharacterRowCount];
    ViewerPicture pictures[kCharacterPictureCount];
    bool hidden = false;
    int hideFade = 0;
    int scrollOffset = 0;
    int scrollMode = kScrollIdle;
    int pictureHeight = 0;
    int pressY = 0;
    bool textWindowOn = false;
    TextLineList messageLines;
    int64_t messageFileTime = 0;
};
extern CharViewerState gCharViewer;

// The picture name of a slot's character, body and face, upper-cased.
std::string ComposeCharacterImageName(int slot);
// what 0 the characters, 1 the background, 2 the label graphs; 1 when a character picture does
// not exist.
int UpdateCharacterViewer(int what);
void PrepareCharacterViewer();
void CloseCharacterViewer();
void RecreateCharacterViewerGraphs();
void DrawCharacterViewer();
// The items of the character viewer under a point; 0 none.
int HitTestCharacterViewer(int x, int y);
void PressCharacterViewerItem(int id);
void HideCharacterViewer();
// A press while the interface is hidden shows it again; true when the press is used up.
bool ShowHiddenCharacterViewer(int pressed);
// In scroll mode the hidden interface takes no buttons.
bool CharacterViewerButtonsHidden();
// The drag of scroll mode; true when the pointer drags the picture.
bool DragCharacterViewer();
// A wheel turn in scroll mode; true when taken.
bool ScrollCharacterViewer(int delta);
// polling 0 reads the player's file now; 1 only when it changed.
void LoadUserMessageText(int polling);
