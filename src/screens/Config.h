// The configuration screen.
#pragma once

// noTransition 1 opens the screen without its transition.
void OpenConfigScreen(int noTransition);
