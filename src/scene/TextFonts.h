// When the fonts are opened. fontconfig's first use reads its whole configuration, which
// costs several frames' time, and a game's first frames are mostly pictures: the start leaves
// the message font with its atlas, the debug font and the list of installed Japanese families
// to the first text that needs them. (fontconfig loaded on a thread beside the start was tried:
// the start's own thread slowed by as much as it saved.)
#pragma once

#include "kit/TextLineList.h"

// Start-up: the fonts are opened when text first needs them (PrepareFonts), the family list
// when it is first read (JapaneseFontFamilies).
void DeferFontPreparation();
// Opens what the start left for later, as the start used to: the message font and its atlas
// (LoadOrBuildFontAtlas), then the debug font, which stays the glyph font in force. Every
// glyph and atlas operation calls it first; nothing once done, or when nothing was deferred.
void PrepareFonts();
// gJapaneseFonts, listed first when the start left it for later.
const TextLineList& JapaneseFontFamilies();
// The end of a run: the atlas and the debug font closed and nothing left for later, so that
// what runs next in the process (another run, a test) finds no font of this run's to open.
void CloseFonts();
