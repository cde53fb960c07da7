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

CharEntry gCharQueue[kCharQueueCapacity];
int gCharCount = 0;
int gCharFirst = 0;
InlineCommand gInlineCommands[kInlineCommandCapacity];
int gInlineCommandCount = 0;

TextLineList gPageLines;
int gLayoutPos = 1;
int gTextColumn = 0;
int gTextLine = 0;
int gTagRevealSpeed = 0;
int gRevealDelay = 255;
int gRevealStep = 0;
int gTextEffect = 0;
int gSizedTextMode = 0;
int gPageSqueezed = 0;

int gVoiceGraceMs = 1000;
