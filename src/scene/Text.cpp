#include "scene/Text.h"

int gSkipping = 0;
int gTextBusy = 0;
int gRevealSpeed = 180;
int gAutoMode = 0;
int gAutoCountdown = 0;
int gSkipRequest = 0;
int gAutoCharCount = 0;
std::string gPageSpeaker;
std::string gPageVoices;

// The message-text area fills these in.
void EndMessagePage() {}
std::string SubstituteNames(const std::string& text) { return text; }
void LayoutMessageLine() {}
void ComputeAutoWait(int /*characters*/) {}
// The character-reveal area fills these in.
void FinishCurrentCommandWait() {}
void RevealAllIfBusy() {}
void RevealAllCharacters() {}
