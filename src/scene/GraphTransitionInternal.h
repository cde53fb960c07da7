// What the transition files share: the built-in mask and its pixel writers.
#pragma once

// The built-in mask: a screen-sized 8-bit image and its mask graph, from MakeTransitionMask
// to the end of the transition that uses it.
extern int gBuiltinMaskSoft;
extern int gBuiltinMaskGraph;

void FreeBuiltinMask();
// Fills the rectangle's rows y1 to y2 - 1 and columns x1 to x2 - 1 of the built-in mask,
// corners in either order, clipped to the screen.
void FillMaskRect(int x1, int y1, int x2, int y2, int value);
// A horizontal (y1 = y2) or vertical (x1 = x2) line of the built-in mask, its end excluded;
// other lines draw nothing.
void DrawMaskLine(int x1, int y1, int x2, int y2, int value);

// The captured old picture drawn over the new scene at step v: blinds (types 11 to 14) and
// circles (17, 18). A pattern is done once v is above its end.
int BlindsEnd(int type);
void DrawBlinds(int type, int v);
int CircleEnd();
void DrawCircle(int type, int v);
