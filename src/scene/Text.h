// Message text: layout, character reveal, page end and backlog entries.
#pragma once

// Skip mode is on: pages end without waiting for a click.
extern int gSkipping;
// Characters of the page are still being revealed.
extern int gTextBusy;
// Auto-advance is on.
extern int gAutoMode;
// Frames left before auto-advance turns the page.
extern int gAutoCountdown;

// Closes the page and files its backlog entry.
void EndMessagePage();
