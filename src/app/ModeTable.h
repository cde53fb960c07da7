// The modes' handlers, one row per game mode and one per overlay mode: what runs in each frame,
// what is drawn, where the player's input goes and how ResetScene leaves the mode. The frame
// dispatcher, the compositor and the input routers look up the current mode's row instead of
// switching on the mode, so a new screen is one more row in ModeTable.cpp.
#pragma once

struct ModeHandlers {
    // The frame's logic. An overlay without one leaves the frame to the game mode.
    void (*step)() = nullptr;
    // The mode's screen; a game mode's screen takes the place of the adventure scene.
    void (*draw)() = nullptr;
    // The part of an overlay's screen that stays as it is while the screen is open, drawn
    // before draw: where the scene under it is frozen, it is kept with the scene.
    void (*drawUnder)() = nullptr;
    // The graph an overlay's draw puts first at the game area's origin at full opacity, -1 for
    // none: where it hides the whole game area, the scene under the screen writes no pixel.
    int (*cover)() = nullptr;
    // A button went down (the bits that went down): 1 when consumed. An overlay without one
    // leaves the press to the game mode; a game mode without one advances the text.
    int (*press)(int pressed) = nullptr;
    // A button went up (the bits that went up), and the wheel turned (gWheelDelta): 1 when
    // consumed. An overlay without one leaves the event to the game mode.
    int (*release)(int released) = nullptr;
    int (*wheel)(int delta) = nullptr;
    // The pointer moved. An overlay without one leaves it to the game mode.
    void (*hover)() = nullptr;
    // ResetScene leaves the mode.
    void (*close)() = nullptr;
    // A game mode in which the right-click actions and the system menus answer first.
    bool systemMenus = false;
};

// The row of a game mode; a mode that has none behaves as the script having ended.
const ModeHandlers& GameModeHandlers(int mode);
// The row of an overlay mode; an overlay that has none holds the game and leaves its input to
// the game mode.
const ModeHandlers& OverlayHandlers(int overlay);

// Handlers of the adventure itself, which its rows name.
void RunAdventureLogic();
int PressAdventure(int pressed);
int WheelOverStory(int delta);
void ClosePanicPicture();
