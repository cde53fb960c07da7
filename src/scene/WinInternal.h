// What the message window's files share: the window's pictures and the quick buttons.
#pragma once

// Soft images (the masters) and their graphs; -1 for a picture the game does not have.
struct WindowPictures {
    int window = -1;     // "sys_tw" (tinted), or the custom picture of type 2
    int window2 = -1;    // "sys_tw2", over the text
    int windowFace = -1; // "sys_tw_face"
    int parts = -1;      // "win_parts", or the grey stand-by
    int namePlate = -1;  // "sys_np"
    int clickIcon = -1;  // "sys_clickw"
    int windowGraph = -1;
    int window2Graph = -1;
    int windowFaceGraph = -1;
    int namePlateGraph = -1;
};
extern WindowPictures gWindowPictures;

// One quick button; state -1 absent (no "A" picture), 0 normal, 1 hovered, 2 on or pressed.
enum QuickButtonState : int { kButtonAbsent = -1, kButtonNormal = 0, kButtonHovered = 1, kButtonOn = 2 };
struct QuickButton {
    int state = kButtonAbsent;
    int images[3] = {-1, -1, -1}; // "A" normal, "B" hover, "C" on
    int graphs[3] = {-1, -1, -1};
    int width = 0;
    int height = 0;
    int zoom = 0;                     // pop-up zoom in percent
    bool statePicturesLoaded = false; // "B" and "C", decoded when first shown or clicked
};
extern QuickButton gQuickButtons[16];

void LoadQuickButtonPictures();
void RecreateQuickButtonGraphs();
void ResetQuickButtons();
