// Message text: layout, character reveal, page end and backlog entries.
#pragma once

#include <string>

// Skip mode is on: pages end without waiting for a click.
extern int gSkipping;
// Characters of the page are still being revealed.
extern int gTextBusy;
// Characters revealed per step, 0 to 255; 255 shows the whole page at once.
extern int gRevealSpeed;
// Auto-advance is on.
extern int gAutoMode;
// Frames left before auto-advance turns the page.
extern int gAutoCountdown;

// Closes the page and files its backlog entry.
void EndMessagePage();

// The player asked for skipping (it resumes on read text in skip mode 1).
extern int gSkipRequest;
// Characters laid out since the last click wait; the auto-advance time counts them.
extern int gAutoCharCount;
// The speaker of the page and its voices (comma-separated), kept with its backlog entry.
extern std::string gPageSpeaker;
extern std::string gPageVoices;

// The text with the player names put in.
std::string SubstituteNames(const std::string& text);
// Lays out gPendingLine on the page.
void LayoutMessageLine();
// Sets the auto-advance time for a page of `characters` characters.
void ComputeAutoWait(int characters);
// A click ends the wait of the command that is running (the timed waits of the text).
void FinishCurrentCommandWait();
// Shows the page being revealed at once, when characters are still to come.
void RevealAllIfBusy();
void RevealAllCharacters();
