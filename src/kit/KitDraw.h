// Graphs (drawable pictures) and the back buffer. Drawing happens in software into the
// back buffer (B, G, R, A), so a frame is the same bytes on every machine.
// One pixel rule for every draw: s = texel (bilinear when scaled and sampling mode 1);
// alpha 255 when the graph has none or the draw is not transparent; s.rgb x bright / 255;
// a = s.a x n / 255 with n the blend opacity; d += (s - d) x a / 255.
#pragma once

#include <cstdint>

// A graph is an immutable copy of a soft image with a "has alpha" flag (XRGB8 has none).
int MakeGraphFromSoftImage(int soft);
// An 8-bit mask graph from a Mask8 soft image, or from the blue byte of a 32-bit one.
int MakeMaskGraphFromSoftImage(int soft);
// A blank opaque black graph.
int CreateGraph(int width, int height);
int DeleteGraphHandle(int graph);
int GetGraphSize(int graph, int* width, int* height);

// 0 none, 1 alpha with opacity n (0..255). Stays until changed.
int SetBlendMode(int mode, int n);
int SetDrawBright(int r, int g, int b);
// 1 bilinear, 0 nearest.
int SetGraphSamplingMode(int mode);

// Clears the back buffer to black.
int ClearDrawTarget();
// colour 0xRRGGBB (the top byte is ignored); fill 0 draws a one-pixel frame. Corners are
// inclusive-exclusive: (x1, y1) to (x2, y2).
int DrawRectangle(int x1, int y1, int x2, int y2, uint32_t colour, int fill);
int DrawGraphAt(int x, int y, int graph, int transparent);
int DrawGraphStretched(int x1, int y1, int x2, int y2, int graph, int transparent);
// The source rectangle is clipped to the graph.
int DrawGraphPart(int x, int y, int sx, int sy, int w, int h, int graph, int transparent);

// Copies of the last composed frame, alpha 255.
int CopyScreenToGraph();
int CopyScreenToSoftImage();

// Read access to the back buffer: B, G, R, A rows of width x 4 bytes.
const uint8_t* GetBackBufferPixels(int* width, int* height);
// Saves the back buffer as PNG. 0 on success.
int SaveBackBufferPng(const char* utf8Path);
