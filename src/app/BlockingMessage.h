// The blocking message screen for fatal start-up failures: needs only the kit's default
// font, so it works before the engine's fonts and pictures exist.
#pragma once

#include <string>

// Shows up to five lines ('\n' separates them; a fifth line keeps any further line feeds)
// centred on a grey box over a cleared screen, presents it and waits for a key or button
// to be pressed (one held when the message appears must be released first).
void ShowBlockingMessage(const std::string& text);
