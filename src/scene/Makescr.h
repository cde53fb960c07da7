// The frame compositor's scene half: the frame's start and end, full-screen media, the layered
// adventure scene, the running transition, the letterbox bars, the screen shake and the
// click-wait icon. RenderFrame (core/AppServices.h) puts them together with the screens; the
// caller presents the frame.
#pragma once

#include <cstdint>
#include <functional>

// The shake offsets of this frame: the background-only pair (shake mode 4) and the pair that
// moves the whole scene (modes 1 to 3). Layers add them to their positions.
constexpr int kShakeBackgroundX = 0;
constexpr int kShakeBackgroundY = 1;
constexpr int kShakeSceneX = 2;
constexpr int kShakeSceneY = 3;
extern int gShakeOffset[4];
// The game area as the last CaptureGameScreen found it (save thumbnails), -1 before that or
// when it could not be had. XRGB8: its fourth bytes are the frame's, not alpha.
extern int gScreenCapture;

// This frame's shake offsets from gShake; counts the shake down (3 frames per step).
void UpdateScreenShake();
// No shake, however the last run's ended.
void ResetScreenShake();
// A rectangle of the back buffer.
struct FrameArea {
    int x;
    int y;
    int width;
    int height;
};
// For the compositor, just before it draws a system menu over the area `menu`: keeps what the
// menu covers of the game area, so that a save chosen from the menu shows the game alone, as
// if the menu were the platform's and never in the game's picture.
void KeepGameUnderMenu(FrameArea menu);
// The picture of the game alone: four-byte pixels, rows `pitch` pixels long, of which `area`
// is the game (XRGB8: the fourth bytes are the frame's, not alpha).
struct GamePicture {
    const uint8_t* pixels;
    int64_t pitch;
    FrameArea area;
};
// The save screen's capture while there is one, else the game area of the last composed frame
// with what its system menu covered put back, else the back buffer's game area as it stands.
// False when none can be had. The pixels stay valid until the next frame is composed.
bool GetGamePicture(GamePicture* picture);
// Copies the game area of the last composed frame, without a system menu drawn over it, into
// gScreenCapture, with the bytes of the last capture released.
void CaptureGameScreen();
// Sets gScreenCapture to -1 once the save screen that wanted it closes: every later thumbnail
// starts from a capture of its own or from the frame. The picture is kept for the next
// capture's bytes.
void ReleaseGameScreenCapture();
// Frees the capture, what a menu covered and the picture kept for the next capture's bytes: a
// run starts without the last run's (one that ended on the save screen left its capture
// behind).
void FreeGameScreenCapture();
// Paints the letterbox bars around the game area black.
void DrawLetterbox();
// The click-wait icon's animation starts again from its first cell, as a freshly loaded icon's.
void RestartClickWaitIcon();

// The steps of RenderFrame, in its order.
// Nothing changed since the last composed frame (at most the click-wait icon's cell, drawn
// alone over the pixels kept under it): true when the frame needs no compose.
bool SkipUnchangedFrame();
// Clears the draw target and checks with the probe graph that drawing still works.
void BeginComposedFrame();
// Full-screen media in place of everything else; false when the frame goes on with the scene.
// Media move by the clock, so every frame that shows them is followed by another.
bool DrawFullScreenMedia();
// The layered adventure scene; false when the frame ends after it (wheel-back review shows no
// choices, screens or transition).
bool DrawAdventureScene();
// Under an open backlog the game stands still and the backlog's handlers change nothing the
// scene draws, so the scene (with the backlog's unchanging backdrop) is composed once and kept.
// True when the kept picture was put in the back buffer in place of composing them; under the
// checking mode they are composed anyway and KeepScene compares.
bool RestoreKeptScene();
// At the point of the compose that the kept picture stands for: keeps the back buffer where the
// scene is frozen and drew nothing that moves by itself (no mark since marksBefore), or checks
// it against the kept picture; elsewhere lets the kept picture go.
void KeepScene(uint64_t marksBefore);
// Runs draw, whose draws onto the back buffer all lie inside the rectangle, over the scene that
// KeepScene kept or RestoreKeptScene put back: the next frame puts back only such rectangles
// when nothing else drew.
void DrawOverKeptScene(int x, int y, int width, int height, const std::function<void()>& draw);
// An open screen whose draw starts with the graph `cover` (-1 for none) at the game area's
// origin at full opacity hides the scene when that graph is opaque, covers the game area and
// nothing outside the game area shows: from BeginSceneUnderCover to EndSceneUnderCover the
// scene's draws still run, for what they step and mark (the shake and its random numbers, a
// zoom, a fade, the reveal), but write no pixel. Under the checking mode the scene is drawn
// and EndSceneUnderCover checks that the cover hides it (once for each cover in its place).
void BeginSceneUnderCover(int cover);
void EndSceneUnderCover();
// The running transition over the scene and the screens.
void DrawRunningTransition();
// A movie that ended is released between two short pauses.
void ReleaseEndedMovie();
// The letterbox bars, and the frame counted as composed.
void EndComposedFrame();
