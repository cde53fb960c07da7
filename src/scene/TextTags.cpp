// Inline tags of message text: "[name argument]" commands, waits, speed, effect, size and
// colour of the following text, and "[~ruby]".
#include <algorithm>

#include "core/Global.h"
#include "core/Sub.h"
#include "kit/KitInput.h"
#include "scene/GraphBackground.h"
#include "scene/Text.h"
#include "scene/TextInternal.h"

namespace {

// Layout argument of sprites and transition of faces and backgrounds when the tag gives 0.
constexpr int kDefaultTransition = 4;
// A "W" wait laid out while the player hurries (right button or Ctrl held) lasts a quarter.
constexpr int kHurriedWaitDivisor = 4;
// Bit of GetMouseButtons that stands for the right button.
constexpr int kRightButton = 2;

int OrDefaultTransition(int value) {
    return value == 0 ? kDefaultTransition : value;
}

void AddInlineCommand(int kind, int a, int b, const std::string& text) {
    // Numbers start at 1 because of the pre-increment, and the check keeps the largest at
    // kInlineCommandCapacity − 1. These are the numbers RunTextCommand looks up in
    // gInlineCommands.
    if (gInlineCommandCount + 1 >= kInlineCommandCapacity) {
        ReportPageOverflow();
        return;
    }
    const int number = ++gInlineCommandCount;
    gInlineCommands[number] = {kind, a, b, text};
    // The table slot is filled first; when the queue is full, no entry refers to it.
    AppendCommandEntry(number);
}

bool PlayerHurries() {
    return (GetMouseButtons() & kRightButton) != 0 || IsKeyDown(KEY_LCONTROL) || IsKeyDown(KEY_RCONTROL);
}

} // namespace

// `tag` is the text between the brackets. Ruby keeps its case, while every other tag is
// upper-cased and split at its first space: "[w 500]" gives name "W" and argument "500". The text
// field comes from the upper-cased argument. Tags with unknown names do nothing.
void ParseInlineTag(const std::string& tag) {
    if (tag.empty()) return;
    if (tag[0] == '~') {
        DrawRuby(tag.substr(1));
        return;
    }
    const std::string upper = SjisUpper(tag);
    const size_t blank = upper.find(' ');
    const std::string name = upper.substr(0, blank);
    const std::string argument = blank == std::string::npos ? std::string() : upper.substr(blank + 1);
    const std::string text = GetArgField(argument, 0);

    if (name == "U") {
        // A U tag with any other argument adds nothing.
        if (argument.empty())
            AppendCommandEntry(kTagWaitVoiceAndSound);
        else if (argument == "CV")
            AppendCommandEntry(kTagWaitVoice);
        else if (argument == "SE")
            AppendCommandEntry(kTagWaitSound);
    } else if (name == "SEOFF") {
        AppendCommandEntry(kTagStopSound);
    } else if (name == "CV") {
        AddInlineCommand(kInlineVoice, 0, 0, text);
    } else if (name == "SE") {
        AddInlineCommand(kInlineSound, 0, 0, text);
    } else if (name == "BG") {
        AddInlineCommand(kInlineBackground, OrDefaultTransition(GetArgInt(argument, 1)), 0, text);
    } else if (name == "FACE") {
        AddInlineCommand(kInlineFace, OrDefaultTransition(GetArgInt(argument, 1)), 0, text);
    } else if (name == "SPR") {
        // The first number is the sprite slot, checked against kSpriteSlotCount only when the
        // command runs; the second is the layout argument.
        AddInlineCommand(kInlineSprite, GetArgInt(argument, 1), OrDefaultTransition(GetArgInt(argument, 2)),
                         text);
    } else if (name == "MANP") {
        AddInlineCommand(kInlineManpu, GetArgInt(argument, 1), 0, text);
    } else if (name == "NAME") {
        AddInlineCommand(kInlineName, 0, 0, text);
    } else if (name == "FLASH") {
        AddInlineCommand(kInlineFlash, GetArgInt(argument, 0), GetArgInt(argument, 1), text);
    } else if (name == "SHAKE") {
        AddInlineCommand(kInlineShake, GetArgInt(argument, 0), GetArgInt(argument, 1), text);
    } else if (name == "W") {
        // A negative wait would hold every later command of the page for good.
        int milliseconds = std::max(ParseIntLiteral(argument), 0);
        // The hurry is checked when the tag is laid out, not when the wait runs: 1000 becomes 250.
        if (PlayerHurries()) milliseconds /= kHurriedWaitDivisor;
        const int entry = gCharCount;
        AppendCommandEntry(kTagTimedWait);
        // The wait is set only when the entry was added. It falls by 16 a frame once the entry
        // before it is shown, so 500 lasts about 32 frames, and 0 lets the reveal pass at once.
        if (gCharCount > entry) gCharQueue[entry].countdown = milliseconds;
    } else if (name == "P") {
        // The page break entry, once reached, sets gCharFirst past itself, so the text after it
        // starts at the top left of an emptied window.
        gTextLine = 0;
        gTextColumn = 0;
        gTagRevealSpeed = 0;
        AppendCommandEntry(kTagPageBreak);
    } else if (name == "=") {
        AppendCommandEntry(kTagClickWait);
    } else if (name == "|") {
        // The entry has no action of its own: it only holds the reveal until everything before it
        // is shown.
        AppendCommandEntry(kTagRevealBarrier);
    } else if (name == "S") {
        // The value overrides the reveal speed in PlaceCharacter until P or ClearPageLayout resets
        // it; 0 goes back to the normal speed.
        gTagRevealSpeed = ParseIntLiteral(argument);
    } else if (name == "E") {
        gTextEffect = ParseIntLiteral(argument);
    } else if (name == "F") {
        gSizedTextMode = ParseIntLiteral(argument);
    } else if (name == "C") {
        gTextColour = ParseHexColor3(argument);
    }
}
