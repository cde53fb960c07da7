// What the message text, its window and its voices are doing, where the script commands read
// and set it as well as the scene (scene/Text.h, scene/Win.h, scene/Sound.h).
#pragma once

#include <string>

// Skip mode is on: pages end without waiting for a click.
extern int gSkipping;
// The player asked for skipping (it resumes on read text in skip mode 1).
extern int gSkipRequest;
// Characters laid out since the last click wait; the auto-advance time counts them.
extern int gAutoCharCount;
// The speaker of the page and its voices (comma-separated), kept with its backlog entry.
extern std::string gPageSpeaker;
extern std::string gPageVoices;
// The name of the looping background voices, kept so that a load can restart them.
extern std::string gLoopVoiceName;
// The last voice played, for the replay button.
extern std::string gLastVoiceName;
// The frames left of the message window's fade; script steps wait while they are not 0.
extern int gWindowFadeFrames;
// The window picture of the custom window type 2.
extern std::string gCustomWindowImageName;
