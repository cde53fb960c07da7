// The background layer: a plain picture, a solid colour ("S" and three hexadecimal digits) or a
// composite ("#" name, from the background set definitions) at the bottom of the scene, with
// zoom and pan, a looping picture sequence in its place, and the overlay picture at one of
// three depths. The script commands reach it through scene/Graph.h.
#pragma once

#include <string>

// The background name as the last command gave it; saves keep it and rebuilds start from it.
extern std::string gBgName;
// The shown base picture (the picture cache's, or the colour image) and its graph.
extern int gBgSoft;
extern int gBgGraph;
// The overlay's name as given ("" or "OFF" for none) and its graph.
extern std::string gOverlayName;
extern int gOverlayGraph;
// The background picture sequence's name, "" for none.
extern std::string gBgAnimName;
// The baked picture that zoom mode shows, and its graph.
extern int gBgZoomSoft;
extern int gBgZoomGraph;

// 0xRRGGBB from the first three characters: "0" to "9" and "A" to "F" give 16 times their
// value, anything else 255.
int ParseHexColor3(const std::string& text);
// Called only with "": stops the background picture sequence and forgets its name.
void StartMovieBackground(const std::string& name);
// Ends zoom mode: frees the bake and the zoom's private base pictures, S[150..154] := 0.
void ClearBackgroundComposite();
// Removes the overlay picture and forgets its name.
void ClearOverlayPicture();
// The part cache slot (0 to 9) holding the picture `name`, loaded when needed; -1 when it
// cannot be loaded. A part not asked for during 10 calls is dropped. "" empties the cache.
int FindOrLoadBackgroundPart(const std::string& name);
// The file of frame `frame` (from 1) of a picture sequence with `digits`-digit numbers.
std::string SequenceFramePath(const std::string& name, int digits, int frame);

// Per-frame drawing, from the compositor: the background (with the overlay of depth 1), and
// the overlay when its depth (S[18]) is `layer`.
void DrawBackground();
void DrawOverlay(int layer);

// After every graph was thrown away: the background's graphs are none and its part cache is
// empty (graph rebuild step for every mode).
void ForgetBackgroundGraphs();
// While a mode that draws none of them runs (the battle), the background's, the overlay's and
// the zoom's graphs go, and with them the bytes of pictures that the cache no longer holds;
// RebuildBackgroundLayers makes them again from their names.
void ReleaseBackgroundGraphs();
// Then, by game mode, the background (modes 0 to 4), the overlay (0 to 2) and the picture
// sequence (0, 1) are made again from their names, without a transition.
void RebuildBackgroundLayers(int gameMode);
