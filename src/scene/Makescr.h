// The frame compositor: composes the scene and the open screens into the back buffer, with the
// letterbox bars, the screen shake and the click-wait icon; the caller presents the frame.
#pragma once

// The shake offsets of this frame: the background-only pair (shake mode 4) and the pair that
// moves the whole scene (modes 1 to 3). Layers add them to their positions.
constexpr int kShakeBackgroundX = 0;
constexpr int kShakeBackgroundY = 1;
constexpr int kShakeSceneX = 2;
constexpr int kShakeSceneY = 3;
extern int gShakeOffset[4];
// The game area as the last CaptureGameScreen found it (save thumbnails), -1 before that.
extern int gScreenCapture;

// Composes one frame: the full-screen movie or picture sequence, the panic picture, a special
// screen or the layered adventure scene, the overlay screens, the running transition, then the
// letterbox. A frame in which only the click-wait icon's cell changed draws just the icon over
// the pixels kept under it. Sets gFramesBehind to 0 once the frame's effects have stepped by it.
void RenderFrame();
// This frame's shake offsets from gShake; counts the shake down (3 frames per step).
void UpdateScreenShake();
// Copies the game area of the last composed frame into gScreenCapture.
void CaptureGameScreen();
// Lets the capture go once the save that wanted it is written or the save screen closes:
// every later thumbnail starts from a capture of its own, so holding a screen-sized picture
// past that only costs memory.
void ReleaseGameScreenCapture();
// Paints the letterbox bars around the game area black.
void DrawLetterbox();
