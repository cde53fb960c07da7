// The installed font families that can show Japanese text, for the font chooser.
#pragma once

#include <string>
#include <vector>

// Every installed outline family that covers Japanese (fontconfig, lang=ja), once each, sorted:
// its Japanese name in Shift-JIS where the family has one, else its first name. Names that
// start with '@' (vertical-writing faces) are left out.
std::vector<std::string> ListJapaneseFontFamilies();
