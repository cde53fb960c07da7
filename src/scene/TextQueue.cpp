// The character queue: glyph entries with their images, sized glyphs, ruby and command
// entries, and their release at the end of a page.
#include <algorithm>

#include "core/Global.h"
#include "core/ScriptReporter.h"
#include "kit/KitDraw.h"
#include "kit/KitSoftImage.h"
#include "scene/Text.h"
#include "scene/TextAtlas.h"
#include "scene/TextInternal.h"

namespace {

// Codes from kHiraganaFirstCode through this one, inclusive, get no image of their own: AddGlyph
// stores them as kind kCharHiragana plus their offset, and the reveal draws them with the shared
// HiraganaGraph of that offset.
constexpr int kHiraganaLastCode = kHiraganaFirstCode + kHiraganaCount - 1;
// Every sized glyph fades in at this step.
constexpr int kSizedGlyphStep = 10;
// The ruby text runs this many pixels per byte of it.
constexpr int kRubyPitchPerByte = 5;

// Keeps ReportPageOverflow to one report; ReleaseCharQueue resets it, and ClearPageLayout calls
// that, so the report can come again on the next page.
bool gOverflowReported = false;

// The next free entry, fresh; nullptr (reported) when the queue is full.
CharEntry* NewEntry() {
    // A full queue takes no entry and leaves gCharCount as it is, so callers must free anything
    // they made for the entry.
    if (gCharCount >= kCharQueueCapacity) {
        ReportPageOverflow();
        return nullptr;
    }
    CharEntry& entry = gCharQueue[gCharCount++];
    // The reused slot is reset first, so the fields a caller does not set keep nothing from the
    // entry of an earlier page.
    entry = CharEntry{};
    return &entry;
}

} // namespace

void ReportPageOverflow() {
    if (gOverflowReported) return;
    gOverflowReported = true;
    ReportScriptMessage(kRunTimeMessage, Utf8ToSjis("1ページの文字または命令が多すぎます"));
}

// Besides freeing the handles, setting gCharFirst to 0 makes the next reveal start again from the
// first entry.
void ReleaseCharQueue() {
    for (int i = 0; i < gCharCount; ++i) {
        CharEntry& entry = gCharQueue[i];
        if (entry.image != -1) DeleteSoftImageHandle(entry.image);
        if (entry.graph != -1) DeleteGraphHandle(entry.graph);
        entry = CharEntry{};
    }
    gCharCount = 0;
    gCharFirst = 0;
    gOverflowReported = false;
}

void RecreateCharQueueGraphs() {
    for (int i = 0; i < gCharCount; ++i) {
        CharEntry& entry = gCharQueue[i];
        // Entries without an image (hiragana and commands) keep their graph; the others get a new
        // graph from their kept soft image.
        if (entry.image == -1) continue;
        DeleteGraphHandle(entry.graph);
        entry.graph = MakeGraphFromSoftImage(entry.image);
    }
}

void AddGlyph(int code, int colour, int x, int speed, int y) {
    if (code < 0x20) return;
    // A speed from a tag outside 0..255 would never finish the fade or count delays backwards.
    speed = std::clamp(speed, 0, 255);
    int step = 255;
    // Speed 255 shows the glyph at once: step 255 and no added delay. For speed 100: step 100 / 4
    // + 8 = 33, and the delay grows by 155 / 3 + 2 = 53, so each later glyph starts its fade later
    // than the one before.
    if (speed <= 254) {
        step = speed / 4 + 8;
        gRevealDelay = ClampToInt(int64_t{gRevealDelay} + (255 - speed) / 3 + 2);
    }
    gRevealStep = step;
    int kind = kCharGlyph;
    int image = -1;
    if (code >= kHiraganaFirstCode && code <= kHiraganaLastCode) {
        kind = kCharHiragana + code - kHiraganaFirstCode;
    } else {
        const uint8_t* cell = FindGlyphCell(code);
        // A code with no atlas cell adds no entry, though gRevealStep has already taken its step.
        if (!cell) return;
        image = MakeGlyphImage(cell, gGlyphCell.width, gGlyphCell.height);
    }
    CharEntry* entry = NewEntry();
    if (!entry) {
        DeleteSoftImageHandle(image);
        return;
    }
    entry->kind = kind;
    entry->image = image;
    entry->graph = image != -1 ? MakeGraphFromSoftImage(image) : -1;
    entry->colour = colour;
    entry->x = x;
    entry->y = y;
    // One more than gTextLine, so a set line is never 0; on a squeezed page DrawCharEntry moves
    // only entries whose line is non-zero.
    entry->line = ClampToInt(int64_t{gTextLine} + 1);
    entry->countdown = gRevealDelay;
    entry->step = step;
    entry->effect = gTextEffect;
}

void AddSizedGlyph(int code, int colour, int x, int size, int y) {
    // RenderGlyph fills gGlyphWork[2] with a cell 12 wider and 20 taller than the size, at 2 bytes
    // a pixel: size 24 needs 36 × 44 × 2 = 3168 bytes. Any other buffer size adds nothing. The
    // gRevealDelay is not raised, so the glyph's countdown matches the one set for the glyph
    // before it.
    if (code < 0x20 || size < 1 || size > kMaxGlyphSize) return;
    RenderGlyph(code, size);
    const int width = size + 12, height = size + 20;
    if (gGlyphWork[2].size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 2) return;
    const int image = MakeGlyphImage(gGlyphWork[2].data(), width, height);
    CharEntry* entry = NewEntry();
    if (!entry) {
        DeleteSoftImageHandle(image);
        return;
    }
    entry->kind = kCharGlyph;
    entry->image = image;
    entry->graph = MakeGraphFromSoftImage(image);
    entry->colour = colour;
    entry->x = x;
    entry->y = y;
    entry->countdown = gRevealDelay;
    entry->step = kSizedGlyphStep;
}

void AppendCommandEntry(int code) {
    CharEntry* entry = NewEntry();
    if (!entry) return;
    entry->kind = kCharCommand;
    entry->command = code;
    // Countdown 1 makes the command run on the first frame in which the entry before it is fully
    // shown, because one frame's 16 milliseconds already take it below 0.
    entry->countdown = 1;
}

void DrawRuby(const std::string& text) {
    int column = gTextColumn;
    // Column 0 is moved to the indentation just as PlaceCharacter does, so the ruby starts above
    // the character laid out next.
    if (gGameConfig[kCfgWrapIndent] != 0 && column == 0) column = kIndentUnits;
    const int64_t left = int64_t{column} * gVarS[CharPitch] / 2 + gFace[kFaceTextWidth];
    const int y = ClampToInt(int64_t{gTextLine} * gVarS[LinePitch] - gRubyRaise + kLineTopMargin);
    const int size = ClampToInt(int64_t{gRubySize} * 4 / 5);
    for (size_t i = 0; i < text.size();) {
        const TextChar c = ReadTextChar(text, i);
        if (c.code != kFullWidthSpace && c.code != ' ')
            AddSizedGlyph(c.code, gVarS[TextColours],
                          ClampToInt(left + int64_t{kRubyPitchPerByte} * int64_t(i)), size, y);
        i += static_cast<size_t>(c.length);
    }
}
