// Message layout: the player names, line breaking (kinsoku, hanging marks, indentation,
// pre-wrapping) and the placing of each character of a line into the character queue.
#include <algorithm>
#include <vector>

#include "core/Global.h"
#include "core/Init.h"
#include "core/MessageState.h"
#include "scene/FrameChange.h"
#include "scene/Text.h"
#include "scene/TextAtlas.h"
#include "scene/TextInternal.h"
#include "scene/Win.h"

namespace {

// Kinsoku classes: 、 。 」 』; ・ ？ ！ ー ― ～ … 】 －; 々 and the small kana.
constexpr int kClosingMarks[] = {0x8141, 0x8142, 0x8176, 0x8178};
constexpr int kNoLineStartMarks[] = {0x8145, 0x8148, 0x8149, 0x815B, 0x815C, 0x8160, 0x8163, 0x817A, 0x817C};
constexpr int kSmallKana[] = {0x8158, 0x8340, 0x8342, 0x8344, 0x8346, 0x8348, 0x8362, 0x8383,
                              0x8385, 0x8387, 0x838E, 0x8395, 0x8396, 0x829F, 0x82A1, 0x82A3,
                              0x82A5, 0x82A7, 0x82C1, 0x82E1, 0x82E3, 0x82E5, 0x82EC};
// 「 『 （ 【: a line may open with them in front of its indentation.
constexpr int kOpeningBrackets[] = {0x8175, 0x8177, 0x8169, 0x8179};

template <size_t N> bool IsOneOf(const int (&codes)[N], int code) {
    return std::find(codes, codes + N, code) != codes + N;
}

int LineWidthUnits() {
    return ClampToInt(int64_t{gVarS[CharsPerLine]} * 2);
}

int LineTop(int line) {
    return ClampToInt(int64_t{line} * gVarS[LinePitch] + kLineTopMargin);
}

// Replaces every marker by the name. The search goes on after the name just put in, so a
// name that holds a marker itself ends the replacing.
void ReplaceMarker(std::string& text, const std::string& marker, const std::string& name) {
    for (size_t at = FindOnCharBoundary(text, marker, 0); at != std::string::npos;
         at = FindOnCharBoundary(text, marker, at + name.size()))
        text.replace(at, marker.size(), name);
}

// The closing "]" of a tag whose "[" stands just before `afterBracket`: searched from the
// second character after the "[", double-byte characters passed whole. npos when none.
size_t FindTagEnd(const std::string& text, size_t afterBracket) {
    if (afterBracket >= text.size()) return std::string::npos;
    for (size_t i = afterBracket + static_cast<size_t>(SjisCharLength(text, afterBracket));
         i < text.size();) {
        const TextChar c = ReadTextChar(text, i);
        if (c.length == 1 && c.code == ']') return i;
        i += static_cast<size_t>(c.length);
    }
    return std::string::npos;
}

// A copy of the line with "\n" put in front of the characters that start a new line, so that
// no line is wider than the window. Tags take no room; a mark that may not start a line takes
// the nearest earlier double-byte character of class 0 down with it.
std::string PreWrapLine(const std::string& line) {
    static const std::string kBreak = "\\n";
    const int64_t limit = int64_t{gVarS[CharsPerLine]} * 2;
    const int64_t start = int64_t{gGameConfig[kCfgWrapIndent]} * 2;
    std::string text = line;
    int64_t width = start;
    // The characters of the current line; a break never goes in front of the first of them.
    std::vector<size_t> lineChars;
    for (size_t i = 0; i < text.size();) {
        const TextChar c = ReadTextChar(text, i);
        if (c.length == 1 && c.code == '[') {
            const size_t end = FindTagEnd(text, i + 1);
            i = end == std::string::npos ? i + 1 : end + 1;
            continue;
        }
        const size_t at = i;
        i += static_cast<size_t>(c.length);
        lineChars.push_back(at);
        width += c.length;
        if (width <= limit || lineChars.size() < 2) continue;
        if (GetKinsokuClass(c.code) == 0) {
            text.insert(at, kBreak);
            i += kBreak.size();
            width = start + c.length;
            lineChars.assign(1, at + kBreak.size());
            continue;
        }
        for (size_t k = lineChars.size() - 1; k-- > 1;) {
            const TextChar before = ReadTextChar(text, lineChars[k]);
            if (before.length != 2 || GetKinsokuClass(before.code) != 0) continue;
            text.insert(lineChars[k], kBreak);
            i = lineChars[k] + kBreak.size();
            width = start;
            lineChars.clear();
            break;
        }
    }
    return text;
}

// Line + 1, column 0.
void NewTextLine() {
    gTextLine = ClampToInt(int64_t{gTextLine} + 1);
    gTextColumn = 0;
    if (gTextLine == gVarS[LinesPerPage]) gPageSqueezed = 1;
}

// Places one character (steps of line breaking, then the glyph). `next` is the position of
// the byte after it. A page laid out at once shows everything and indents a wrapped line by
// the opening-bracket rule.
void PlaceCharacter(int code, const std::string& line, size_t next, bool immediate) {
    const int limit = LineWidthUnits();
    const int kinsoku = GetKinsokuClass(code);
    const bool lastOfLine = next >= line.size();
    // A mark that ends the text may hang past the line end.
    const int allowance = lastOfLine && kinsoku != 0 ? 2 : 0;
    // A character that would fill the last cell goes down together with a mark after it.
    if (line.size() - next >= 3 && int64_t{gTextColumn} + 2 == limit && kinsoku == 0 &&
        GetKinsokuClass(ReadTextChar(line, next).code) != 0)
        NewTextLine();
    const bool indent = gGameConfig[kCfgWrapIndent] != 0;
    if (gTextColumn >= int64_t{limit} + allowance) {
        NewTextLine();
        if (indent && !immediate) gTextColumn = kIndentUnits;
    }
    if (indent && gTextColumn == 0 && !IsOneOf(kOpeningBrackets, code)) gTextColumn = kIndentUnits;

    int speed = 255;
    if (!immediate) {
        speed = gSkipping != 0 ? 255 : gRevealSpeed;
        if (gTagRevealSpeed != 0) speed = gTagRevealSpeed;
    }
    const int x = ClampToInt(int64_t{gTextColumn} * gVarS[CharPitch] / 2 + gFace[kFaceTextWidth]);
    const int64_t size = gFontSize;
    const int64_t top = int64_t{gTextLine} * gVarS[LinePitch] + kLineTopMargin;
    int glyphSize = 0;
    int64_t sizedTop = 0;
    int extraUnits = 0;
    switch (gSizedTextMode) {
    case 0:
        AddGlyph(code, gTextColour, x, speed, ClampToInt(top));
        break;
    case 1:
        glyphSize = ClampToInt(size * 5 / 3);
        sizedTop = top - size * 2 / 3;
        extraUnits = 1;
        break;
    case 2:
        glyphSize = ClampToInt(size * 2);
        sizedTop = top - size * 3 / 2;
        extraUnits = 2;
        break;
    case 3:
        glyphSize = ClampToInt(size * 3);
        sizedTop = top - size * 5 / 2;
        extraUnits = 4;
        break;
    default:
        break;
    }
    if (extraUnits != 0) {
        AddSizedGlyph(code, gTextColour, x, glyphSize, ClampToInt(sizedTop));
        gTextColumn = ClampToInt(int64_t{gTextColumn} + extraUnits);
    }
    gTextColumn = ClampToInt(int64_t{gTextColumn} + CharUnits(code));
}

// Lays out the element at `pos` (a character, a tag or a line-break escape) and moves `pos`
// past it. True when it was a character.
bool LayOutElement(const std::string& line, size_t& pos, bool immediate) {
    const TextChar c = ReadTextChar(line, pos);
    pos += static_cast<size_t>(c.length);
    if (c.length == 1 && c.code == '[') {
        const size_t end = FindTagEnd(line, pos);
        if (end == std::string::npos) {
            // A bracket that never closes is dropped with the character after it.
            if (pos < line.size()) pos += static_cast<size_t>(SjisCharLength(line, pos));
            return false;
        }
        ParseInlineTag(line.substr(pos, end - pos));
        pos = end + 1;
        return false;
    }
    if (c.length == 1 && c.code == '\\' && pos < line.size() && (line[pos] == 'n' || line[pos] == 'N')) {
        ++pos;
        NewTextLine();
        return false;
    }
    PlaceCharacter(c.code, line, pos, immediate);
    return true;
}

} // namespace

size_t FindOnCharBoundary(const std::string& text, const std::string& needle, size_t from) {
    for (size_t i = from; i < text.size(); i += static_cast<size_t>(SjisCharLength(text, i)))
        if (text.compare(i, needle.size(), needle) == 0) return i;
    return std::string::npos;
}

int ClampToInt(int64_t value) {
    return static_cast<int>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

std::string SubstituteNames(const std::string& text) {
    std::string result = text;
    for (int n = 0; n < kPlayerNameCount; ++n) {
        // "＄０" .. "＄３", then "$0" .. "$3".
        const std::string fullWidth = {'\x81', '\x90', '\x82', static_cast<char>(0x4F + n)};
        const std::string halfWidth = {'$', static_cast<char>('0' + n)};
        ReplaceMarker(result, fullWidth, gGameConfigText[n]);
        ReplaceMarker(result, halfWidth, gGameConfigText[n]);
    }
    return result;
}

int GetKinsokuClass(int code) {
    if (IsOneOf(kSmallKana, code)) return 1;
    if (IsOneOf(kClosingMarks, code)) return 2;
    if (IsOneOf(kNoLineStartMarks, code)) return 3;
    return 0;
}

void LayoutMessageLine() {
    MarkFrameChanged();
    if (gOverlayMode != kNoOverlay) return;
    if (gVarS[ForcedAutoSpeed] != 0 && gAutoMode == 0) gAutoMode = gAutoCountdown = gVarS[ForcedAutoSpeed];
    if (!gPendingLine.empty()) {
        gPageLines.Add(gPendingLine);
        gPendingLine.clear();
        gLayoutPos = 1;
        gTextBusy = 1;
        HideNamePlateIfDue();
        if (gRevealSpeed == 255) gVarS[WindowVisible] = 1;
        if (gVarS[WindowVisible] == 0) StartWindowFadeIn(0);
    }
    if (gPageLines.Count() == 0) {
        gTextBusy = 0;
        return;
    }
    std::string line = gPageLines[gPageLines.Count() - 1];
    if (gGameConfig[kCfgPreWrap] == 1) line = PreWrapLine(line);
    size_t pos = static_cast<size_t>(std::max(gLayoutPos, 1) - 1);
    bool endedOnCharacter = false;
    while (pos < line.size())
        endedOnCharacter = LayOutElement(line, pos, false);
    gLayoutPos = ClampToInt(static_cast<int64_t>(pos) + 1);
    // A line that ends in a tag or a line-break escape runs on into the next text record.
    if (endedOnCharacter) {
        if (gGameConfig[kCfgPagingMode] != 0)
            gAutoCharCount = ClampToInt(int64_t{gAutoCharCount} + gLayoutPos);
        else
            ComputeAutoWait(gLayoutPos);
        NewTextLine();
        if (gGameConfig[kCfgWrapIndent] != 0) gTextColumn = kIndentUnits;
        gVarS[ClickIconX] = 0;
        gVarS[ClickIconY] = LineTop(gTextLine);
    }
    gRevealStep = gCharQueue[0].step;
}

void ClearPageLayout() {
    MarkFrameChanged();
    ReleaseCharQueue();
    gInlineCommandCount = 0;
    gTextLine = 0;
    gTextColumn = 0;
    gTagRevealSpeed = 0;
    gTextEffect = 0;
}

void LayoutPageImmediately(int colour, const TextLineList& lines) {
    ClearPageLayout();
    gRevealDelay = 0;
    const int savedColour = gTextColour;
    gTextColour = colour;
    // A copy: the caller may pass gPageLines, and the commands of the page must not change
    // what is being laid out.
    const std::vector<std::string> page = lines.Lines();
    for (const std::string& line : page) {
        for (size_t pos = 0; pos < line.size();)
            LayOutElement(line, pos, true);
        gTextColumn = gGameConfig[kCfgWrapIndent] != 0 ? kIndentUnits : 0;
        gTextLine = ClampToInt(int64_t{gTextLine} + 1);
        if (gTextLine >= gVarS[LinesPerPage]) break;
    }
    gTextColour = savedColour;
}
