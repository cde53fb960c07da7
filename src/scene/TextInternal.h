// What the files of the message-text unit share among themselves.
#pragma once

#include <cstdint>
#include <string>

#include "core/Global.h"
#include "core/ScriptVariables.h"
#include "kit/Sjis.h"

// Glyph rows sit this far below the top of their line.
constexpr int kLineTopMargin = 12;
// Half-width units of the indentation.
constexpr int kIndentUnits = 2;

constexpr int kFullWidthSpace = 0x8140;

// Reads the code's atlas cell from the cache, or makes it from the font, when it is not there
// yet; `cell` is where it lives in the atlas.
void MakePendingGlyphCell(int code, uint8_t* cell);

// One character of Shift-JIS text: its code (a byte, or lead × 256 + trail) and its bytes.
struct TextChar {
    int code;
    int length;
};
inline TextChar ReadTextChar(const std::string& text, size_t i) {
    return {SjisCharCode(text, i), SjisCharLength(text, i)};
}
// Half-width units of a character: 2 from code 0x8140, else 1.
inline int CharUnits(int code) {
    return code >= 0x8140 ? 2 : 1;
}

// The first position from `from` where `needle` starts on a character boundary; npos when
// there is none. `from` must be a boundary.
size_t FindOnCharBoundary(const std::string& text, const std::string& needle, size_t from);

int ClampToInt(int64_t value);

// Frees the images and graphs of the queue and empties it.
void ReleaseCharQueue();
// Empties the queue and puts the layout back at the page's first line, with no inline
// commands, tag speed or effect left from the page before.
void ClearPageLayout();
// Tells the reporter, once per page, that the page holds more than the queue or the inline
// command table can take.
void ReportPageOverflow();
