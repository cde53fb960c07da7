// What each byte range of the game definition "_CONFIG.QVX" means, in a few words, for
// "qvtool config --list-fields".
#pragma once

// The meaning of the field that starts at `offset`; "" for bytes that mean nothing.
const char* GameConfigFieldMeaning(int offset);
