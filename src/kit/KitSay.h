// The one writer of the engine's lines on stderr. A line often quotes text from outside (a
// settings line, a file or script name, an archive entry, a library's reason), and a settings
// file copied from elsewhere may hold terminal escape sequences: printed as they stand they
// would clear the player's terminal or set its title. Every control character is therefore
// shown as an escape, and so is each byte that is not UTF-8.
#pragma once

#include <string>

// "tolv: " + the UTF-8 line, escaped, and a line end; one write, so lines of two threads never
// interleave.
void SayLine(const std::string& utf8Line);

// The text with each C0 control, DEL and C1 control shown as \xNN (ESC as \x1b, a C1 control
// as \u0080 to \u009f) and each byte that does not belong to a UTF-8 character as \xNN.
std::string EscapeControlCharacters(const std::string& utf8);
