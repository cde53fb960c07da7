// Lines about damaged game files on stderr. A damaged file is met again each time it is used (a
// sound effect in every round of a battle, a picture at every redraw): each line is said once
// while the kit runs.
#pragma once

#include <string>

// "tolv: " + the UTF-8 text, the first time this text is said since the kit started.
void SayFileProblemOnce(const std::string& utf8Text);
// A new start of the kit says every problem again.
void ForgetSaidFileProblems();
