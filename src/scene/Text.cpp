#include "scene/Text.h"

int gSkipping = 0;
int gTextBusy = 0;
int gAutoMode = 0;
int gAutoCountdown = 0;

// The message-text area fills this in.
void EndMessagePage() {}
