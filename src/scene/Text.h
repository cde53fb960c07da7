// Message text: layout, character reveal, page end and backlog entries.
//
// A text record hands one line to the layout, which turns it at once into the page's
// character queue: one entry per visible character (position, colour, reveal countdown,
// display effect) and one per inline command or wait. The reveal then plays the queue back
// over the following frames, running each command when it reaches it. Ending the page frees
// the queue and files the page in the backlog.
#pragma once

#include <string>

#include "kit/TextLineList.h"

// Characters of the page are still being revealed.
extern int gTextBusy;
// Characters revealed per step, 0 to 255; 255 shows the whole page at once.
extern int gRevealSpeed;
// Auto-advance is on.
extern int gAutoMode;
// Frames left before auto-advance turns the page.
extern int gAutoCountdown;

// Closes the page and files its backlog entry.
void EndMessagePage();
// Empties the current page's lines and the backlog (a new game, a recollection).
void ClearBacklog();
// Skipping on or off, mirrored into the Skipping slot for scripts.
void SetSkipping(int on);
// Skipping, auto mode and the reveal settings back to their start values; the page itself
// goes with EndMessagePage.
void ResetTextState();

// The text with the player names put in.
std::string SubstituteNames(const std::string& text);
// Lays out gPendingLine on the page.
void LayoutMessageLine();
// Sets the auto-advance time for a page of `characters` characters: with auto mode on,
// gAutoCountdown = (characters / 15 + 5) × (gAutoMode + 1) frames.
void ComputeAutoWait(int characters);
// A click ends the wait of the command that is running (the timed waits of the text).
void FinishCurrentCommandWait();
// Shows the page being revealed at once, when characters are still to come.
void RevealAllIfBusy();
void RevealAllCharacters();

// ---- The character queue ----

constexpr int kCharQueueCapacity = 2000;
// Numbers 1 to 19 are usable on one page; 0 is never given out.
constexpr int kInlineCommandCapacity = 20;

// CharEntry kinds: a glyph with its own image (atlas or sized glyph), a command, or from
// kCharHiragana on a pre-made hiragana (kind - kCharHiragana indexes gHiraganaGraphs).
constexpr int kCharGlyph = 0;
constexpr int kCharCommand = 1;
constexpr int kCharHiragana = 2;

// Built-in command codes of command entries; 1 .. 19 name an entry of gInlineCommands.
enum BuiltInTextCommand : int {
    kTagWaitVoiceAndSound = 100, // "U"
    kTagWaitVoice = 101,         // "U CV"
    kTagWaitSound = 102,         // "U SE"
    kTagStopSound = 103,         // "SEOFF"
    kTagPageBreak = 104,         // "P"
    kTagClickWait = 105,         // "="
    kTagTimedWait = 106,         // "W"
    kTagWaitManpu = 107,         // a started comic symbol waits for its animation
    kTagRevealBarrier = 108,     // "|"
};

struct CharEntry {
    int kind = kCharGlyph;
    int image = -1; // soft image of its own, -1 none
    int graph = -1;
    int colour = 0; // 0xRRGGBB
    int x = 0;      // in the text area, pixels
    int y = 0;
    // Layout line + 1 for atlas and hiragana glyphs (a squeezed page moves them); 0 for sized
    // glyphs and commands.
    int line = 0;
    // Glyph: fade value still to go (above 255 not yet visible, 255..1 fading in, 0 shown).
    // Command: milliseconds still to wait (1 runs as soon as it is reached).
    int countdown = 0;
    int step = 0;   // the glyph's fade speed per frame
    int effect = 0; // display effect 0..6, 0 the default S[23] at draw time
    int command = 0;
};
extern CharEntry gCharQueue[kCharQueueCapacity];
// Entries in use, and the first one still revealed (a page break moves it on).
extern int gCharCount;
extern int gCharFirst;

// Inline command kinds, made by the tags SPR, CV, SE, FACE, BG, FLASH, SHAKE, NAME, MANP.
enum InlineCommandKind : int {
    kInlineSprite = 1,     // a: sprite slot, b: layout argument; text: picture
    kInlineVoice = 2,      // text: voice
    kInlineSound = 3,      // text: sound
    kInlineFace = 4,       // a: transition; text: face
    kInlineBackground = 5, // a: transition; text: background
    kInlineFlash = 6,      // no action
    kInlineShake = 7,      // no action
    kInlineName = 8,       // text: speaker name
    kInlineManpu = 9,      // a: slot; text: comic-symbol definition
};
struct InlineCommand {
    int kind = 0;
    int a = 0;
    int b = 0;
    std::string text;
};
extern InlineCommand gInlineCommands[kInlineCommandCapacity];
extern int gInlineCommandCount;

// ---- Layout state ----

// The lines of the current page; the last one is being laid out.
extern TextLineList gPageLines;
// 1-based byte position of the next character of the last page line.
extern int gLayoutPos;
// Layout column in half-width units (a double-byte character is 2) and line, from 0.
extern int gTextColumn;
extern int gTextLine;
// The speed of an "S" tag, 0 when none (the text-speed setting is gRevealSpeed).
extern int gTagRevealSpeed;
// The countdown the next glyph starts from, and the per-frame decrement of all countdowns.
extern int gRevealDelay;
extern int gRevealStep;
// Display effect of following glyphs ("E" tag; 0 the default), and the "F" tag's enlarged
// text: 0 normal, 1..3 larger sizes.
extern int gTextEffect;
extern int gSizedTextMode;
// The layout moved one line past the page: the reveal draws the lines closer together.
extern int gPageSqueezed;

// Kinsoku class of a character code: 1 small kana, 2 closing marks, 3 other marks that may
// not start a line, 0 every other code.
int GetKinsokuClass(int code);
// One inline tag, without its brackets.
void ParseInlineTag(const std::string& tag);
// Queue appenders. Positions are in the text area; speed 0..255.
void AddGlyph(int code, int colour, int x, int speed, int y);
void AddSizedGlyph(int code, int colour, int x, int size, int y);
void AppendCommandEntry(int code);
// Small glyphs above the text that follows the ruby tag.
void DrawRuby(const std::string& text);
// Lays the lines out again at once as a complete page (after a load, a font change, in the
// backlog's review and the viewers): everything shown, inline commands queued again.
// colour -1 is white.
void LayoutPageImmediately(int colour, const TextLineList& lines);
// After a graph loss: every queued glyph that has an image gets its graph again.
void RecreateCharQueueGraphs();

// ---- Reveal ----

// Milliseconds left of the window after an inline voice started, in which a "U" wait ends
// by itself.
extern int gVoiceGraceMs;

// Once per composed frame: advances the reveal, runs the commands it reaches and draws the
// visible characters at `opacity` (0..255).
void DrawMessageText(int opacity);

// ---- Backlog ----

// One page in the backlog: the same index in four lists, the newest last.
struct BacklogEntry {
    std::string text;   // lines separated by LF, tags removed
    std::string scene;  // background name, or "name,zoom,x,y" while zoomed
    std::string chars;  // sprite names, then the last layout argument, comma-separated
    std::string voices; // speaker, then the page's voices, comma-separated
};
constexpr int kBacklogCapacity = 300;
// Entries dropped at once when the backlog runs over.
constexpr int kBacklogTrim = 50;
extern TextLineList gBacklogText;
extern TextLineList gBacklogScene;
extern TextLineList gBacklogChars;
extern TextLineList gBacklogVoices;
void AppendBacklogEntry(const BacklogEntry& entry);
// The page's lines as the backlog keeps them; voice tags written "[cv name]" add their name
// to gPageVoices.
std::string BuildPageText(const TextLineList& lines);
// Drops every tag from a single-byte "[" to the next single-byte "]"; a "[" without a "]"
// after it stays.
std::string RemoveTextTags(const std::string& text);
