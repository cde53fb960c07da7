/*
 * Defines the pointer, button, wheel and Ctrl state, all zero at start.
 */
#include "core/InputState.h"

int gMouseRawPos[2] = {};
int gMousePos[2] = {};
int gMouseButtons = 0;
int gWheelDelta = 0;
int gCtrlHeld = 0;
int gCtrlSkip = 0;
