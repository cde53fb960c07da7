// Inline tags of message text: the command entries and inline commands they queue, and the
// layout state they change.
#include "core/MessageState.h"
#include "kit/KitHeadless.h"
#include "kit/KitInput.h"
#include "scene/TextPageFixture.h"

namespace {

// An expected command entry. For a built-in tag, command is the tag constant; for an inline one it
// is the slot in gInlineCommands whose kind, two numbers and text are checked too.
struct Queued {
    int command;
    int countdown;
    InlineCommand inline_; // kind 0 for a built-in command
};

struct TagCase {
    const char* text;
    std::vector<Queued> queued;
};

// Names are upper-cased. Commas and colons both separate arguments. A $ number is read as
// hexadecimal, so $10 gives 16. A negative wait becomes 0. Tags that only change the layout,
// unknown tags and [U BGM] queue nothing.
const TagCase kTagCases[] = {
    {"[U]", {{kTagWaitVoiceAndSound, 1, {}}}},
    {"[u cv]", {{kTagWaitVoice, 1, {}}}},
    {"[U SE]", {{kTagWaitSound, 1, {}}}},
    {"[U BGM]", {}},
    {"[SEOFF]", {{kTagStopSound, 1, {}}}},
    {"[P]", {{kTagPageBreak, 1, {}}}},
    {"[=]", {{kTagClickWait, 1, {}}}},
    {"[|]", {{kTagRevealBarrier, 1, {}}}},
    {"[W 500]", {{kTagTimedWait, 500, {}}}},
    {"[W -20]", {{kTagTimedWait, 0, {}}}},
    {"[cv v012]", {{1, 1, {kInlineVoice, 0, 0, "V012"}}}},
    {"[SE bell,3]", {{1, 1, {kInlineSound, 0, 0, "BELL"}}}},
    {"[BG room]", {{1, 1, {kInlineBackground, 4, 0, "ROOM"}}}},
    {"[BG room,2]", {{1, 1, {kInlineBackground, 2, 0, "ROOM"}}}},
    {"[FACE f01:0]", {{1, 1, {kInlineFace, 4, 0, "F01"}}}},
    {"[SPR girl,1]", {{1, 1, {kInlineSprite, 1, 4, "GIRL"}}}},
    {"[SPR girl:2:7]", {{1, 1, {kInlineSprite, 2, 7, "GIRL"}}}},
    {"[MANP ase,3]", {{1, 1, {kInlineManpu, 3, 0, "ASE"}}}},
    {"[NAME 太郎]", {{1, 1, {kInlineName, 0, 0, "太郎"}}}},
    {"[FLASH 3,4]", {{1, 1, {kInlineFlash, 3, 4, "3"}}}},
    {"[SHAKE $10,2]", {{1, 1, {kInlineShake, 16, 2, "$10"}}}},
    {"[CV a][SE b]", {{1, 1, {kInlineVoice, 0, 0, "A"}}, {2, 1, {kInlineSound, 0, 0, "B"}}}},
    {"[]", {}},
    {"[NOSUCH 1]", {}},
    {"[S 10][E 2][F 1][C F80]", {}},
};

// Ending the page before each case empties the queue and the inline slots, so slots numbered from
// 1 match the table.
TEST_F(TextPageTest, TagsQueueCommands) {
    for (const TagCase& c : kTagCases) {
        SCOPED_TRACE(c.text);
        EndMessagePage();
        Lay(c.text);
        const std::vector<const CharEntry*> commands = Commands();
        ASSERT_EQ(commands.size(), c.queued.size());
        for (size_t k = 0; k < commands.size(); ++k) {
            const Queued& want = c.queued[k];
            EXPECT_EQ(commands[k]->command, want.command);
            EXPECT_EQ(commands[k]->countdown, want.countdown);
            if (want.inline_.kind == 0) continue;
            const InlineCommand& got = gInlineCommands[want.command];
            EXPECT_EQ(got.kind, want.inline_.kind);
            EXPECT_EQ(got.a, want.inline_.a);
            EXPECT_EQ(got.b, want.inline_.b);
            EXPECT_EQ(got.text, Utf8ToSjis(want.inline_.text));
        }
        // The inline count must equal the table's inline entries, since built-in tags take no
        // slot.
        EXPECT_EQ(gInlineCommandCount,
                  int(std::count_if(c.queued.begin(), c.queued.end(),
                                    [](const Queued& q) { return q.inline_.kind != 0; })));
    }
}

// Each colour digit becomes the high half of its byte, so F80 gives F08000. In 1x, the bytes from
// the unreadable digit on come out FF.
TEST_F(TextPageTest, TagsChangeTheFollowingText) {
    const struct {
        const char* text;
        int speed, effect, sized, colour;
    } cases[] = {
        {"[S 100]", 100, 0, 0, 0xFFFFFF}, {"[s 100][S 0]", 0, 0, 0, 0xFFFFFF}, {"[E 3]", 0, 3, 0, 0xFFFFFF},
        {"[F 2]", 0, 0, 2, 0xFFFFFF},     {"[C F80]", 0, 0, 0, 0xF08000},      {"[c 0a9]", 0, 0, 0, 0x00A090},
        {"[C 1x]", 0, 0, 0, 0x10FFFF},    {"[S 50][P]", 0, 0, 0, 0xFFFFFF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EndMessagePage();
        gSizedTextMode = 0;
        gTextColour = 0xFFFFFF;
        Lay(std::string(c.text) + "[=]");
        EXPECT_EQ(gTagRevealSpeed, c.speed);
        EXPECT_EQ(gTextEffect, c.effect);
        EXPECT_EQ(gSizedTextMode, c.sized);
        EXPECT_EQ(gTextColour, c.colour);
    }
    gSizedTextMode = 0;

    // Speed and effect reach the glyphs; a page break starts at the top again.
    EndMessagePage();
    gRevealSpeed = 200;
    Lay("あ[S 20][E 5]い[P]う");
    const std::vector<const CharEntry*> glyphs = Glyphs();
    ASSERT_EQ(glyphs.size(), 3u);
    // A glyph's step is its speed / 4 + 8: 200 gives 58 and the tag's 20 gives 13. After the page
    // break the third glyph is back at x 0 and at 12, the top line's y.
    EXPECT_EQ(glyphs[0]->step, 200 / 4 + 8);
    EXPECT_EQ(glyphs[0]->effect, 0);
    EXPECT_EQ(glyphs[1]->step, 20 / 4 + 8);
    EXPECT_EQ(glyphs[1]->effect, 5);
    EXPECT_EQ(glyphs[2]->step, 200 / 4 + 8) << "the page break ends the tag's speed";
    EXPECT_EQ(glyphs[2]->x, 0);
    EXPECT_EQ(glyphs[2]->y, 12);

    // Skipping shows everything at once, unless a tag set a speed.
    EndMessagePage();
    gSkipping = 1;
    Lay("あ[S 20]い");
    // Skipping makes the step 255, the instant value, but a tag speed still gives 13.
    EXPECT_EQ(Glyphs()[0]->step, 255);
    EXPECT_EQ(Glyphs()[1]->step, 20 / 4 + 8);
    gSkipping = 0;
}

// Of the 21 sound tags only 19 get a slot. Slots start at 1, so slot 19 holds the nineteenth tag,
// s18, upper-cased.
TEST_F(TextPageTest, APageTakesNineteenInlineCommands) {
    std::string text;
    for (int i = 0; i < 21; ++i)
        text += "[SE s" + std::to_string(i) + "]";
    Lay(text);
    EXPECT_EQ(gInlineCommandCount, kInlineCommandCapacity - 1);
    EXPECT_EQ(int(Commands().size()), kInlineCommandCapacity - 1);
    EXPECT_EQ(gInlineCommands[19].text, "S18");
}

// Ten barriers past the capacity are dropped; after the page ends the queue counts from zero
// again.
TEST_F(TextPageTest, TheQueueHoldsTwoThousandEntries) {
    std::string text;
    for (int i = 0; i < kCharQueueCapacity + 10; ++i)
        text += "[|]";
    Lay(text);
    EXPECT_EQ(gCharCount, kCharQueueCapacity);
    EndMessagePage();
    Lay("[|]");
    EXPECT_EQ(gCharCount, 1);
}

// A "W" tag laid out while the player holds Ctrl or the right button waits a quarter.
TEST_F(TextPageOnScreenTest, AWaitLaidOutInAHurryIsAQuarter) {
    // Either Ctrl key or mouse button 1 makes the 500 ms wait 125; button 0 leaves it whole.
    // Window messages are processed after each press and each release, so the layout sees the held
    // state and the next case starts with nothing held.
    const struct {
        int key;
        int button;
        int countdown;
    } cases[] = {{0, -1, 500}, {KEY_LCONTROL, -1, 125}, {KEY_RCONTROL, -1, 125}, {0, 1, 125}, {0, 0, 500}};
    for (const auto& c : cases) {
        if (c.key != 0) HeadlessSetKey(c.key, true);
        if (c.button >= 0) HeadlessSetMouseButton(c.button, true);
        ProcessWindowMessages();
        EndMessagePage();
        Lay("[W 500]");
        ASSERT_EQ(Commands().size(), 1u);
        EXPECT_EQ(Commands()[0]->countdown, c.countdown) << c.key << " " << c.button;
        if (c.key != 0) HeadlessSetKey(c.key, false);
        if (c.button >= 0) HeadlessSetMouseButton(c.button, false);
        ProcessWindowMessages();
    }
}

} // namespace
