/*
 * Defines the shared message, skip and voice state, zero or empty at start.
 */
#include "core/MessageState.h"

int gSkipping = 0;
int gSkipRequest = 0;
int gAutoCharCount = 0;
std::string gPageSpeaker;
std::string gPageVoices;
std::string gLoopVoiceName;
std::string gLastVoiceName;
int gWindowFadeFrames = 0;
std::string gCustomWindowImageName;
