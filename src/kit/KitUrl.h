// Opening a web address in the desktop's browser.
#pragma once

#include <string>

// Whether `url` (Shift-JIS) is an address the engine hands to the browser: it starts with
// http:// or https:// (the scheme in any letter case) and holds no control character.
bool IsOpenableWebAddress(const std::string& url);
// Runs xdg-open with the address as its one argument, without a shell, and does not wait
// for it. 0 when started; -1 when the address is refused or xdg-open cannot be started.
int OpenWebAddress(const std::string& url);
