/*
 * Exercises the save unit through its public calls, checking the bytes it writes as well as what
 * it puts back. Each test fills the script variable areas with FillPlayThrough and saves into the
 * fixture's scratch save folder. It then inspects the files with ReadSave and ParseSlot, or
 * overwrites them with WriteSave, before loading. The slot file is a header, then a thumbnail of
 * kThumbBytes, then the variable blocks at fixed offsets. The hand-built and offset tests index
 * those blocks as 32768 + t and on. All state is engine globals, so each test sets what it relies
 * on after the fixture's SetUp.
 */
#include <cstring>
#include <utility>

#include "SaveFixture.h"
#include "core/Init.h"
#include "core/ScreenServices.h"
#include "core/Sub.h"
#include "kit/KitDraw.h"
#include "kit/KitSoftImage.h"
#include "scene/Graph.h"
#include "scene/GraphBackground.h"
#include "scene/Makescr.h"
#include "scene/ManpuInternal.h"
#include "scene/Sound.h"
#include "scene/Text.h"
#include "scene/TextAtlas.h"

namespace {

// Every variable area holds values derived from its index and `seed`, the ones that steer
// the interpreter inside their ranges.
void FillPlayThrough(int seed) {
    // V is filled as int16 and wraps. With seed 8, V[1] is 1 * 7 + 8 = 15, the value the refusal
    // test expects to survive a refused load.
    for (int i = 0; i < 10000; ++i)
        gVarV[i] = int16_t(i * 7 + seed);
    for (int i = 0; i < 30000; ++i)
        gVarB[i] = uint8_t(i + seed);
    for (int i = 0; i < 1250; ++i)
        gFlagF[i] = uint8_t(i * 3 + seed);
    for (int i = 0; i < 1000; ++i) {
        // The largest value is 999 * 100003 + seed, about 99.9 million, so D stays inside int32.
        gVarD[i] = i * 100003 + seed;
        gVarR[i] = -i - seed;
        // L is addressed as 10 rows of 100, so index 250 lands at L[2][50].
        gVarL[i / 100][i % 100] = int16_t(i - seed);
    }
    for (int i = 0; i < 800; ++i)
        gVarS[i] = i + seed;
    // These S entries are set after the generic fill so that a save is allowed. The play state
    // must be kPlaying, and a non-zero SaveControl refuses quick saves.
    gVarS[PlayState] = kPlaying;
    gVarS[SaveControl] = 0;
    gVarS[SavedWindowType] = 0;
    gVarS[SavedBgmNumber] = 3;
}

} // namespace

TEST_F(SaveTest, SlotRoundTripKeepsEverythingTheLayoutHolds) {
    FillPlayThrough(5);
    // Each call stack entry holds a name, a position and a block depth. The load checks all three
    // fields.
    gCallDepth = 2;
    gCallStack[0] = {"CALLER0", 120, 1};
    gCallStack[1] = {"CALLER1", 240, 2};
    gBlockDepth = 3;
    // The save is taken in choice mode. After the load, the mode is adventure and no wait is
    // pending.
    gGameMode = kChoiceMode;
    gScriptSlots[0].name = "MAIN";
    gScriptSlots[0].line = 0;
    gChoiceSets[4].endPos = 512;
    gTextColumn = 7;
    gTextLine = 2;
    gBgName = "";
    gSpriteNames[39] = "LAST_SPRITE";
    gObjectNames[31] = "LAST_OBJECT";
    gLoopSeName = "SEA";
    gFaceName = "FACE_MIO";
    gManpuRunning[4] = "SYMBOL";
    gManpuChained[4] = "CHAINED";
    gGameConfigText[kCfgChapterTitle] = "Chapter";
    gGameConfigText[kCfgScriptTexts + 2] = "kept text";
    gPageLines.Clear();
    gPageLines.Add("first line");
    gPageLines.Add("second line");
    gBacklogText.Clear();
    gBacklogScene.Clear();
    gBacklogChars.Clear();
    gBacklogVoices.Clear();
    // Far more than the header holds: only the newest that fit are kept.
    for (int i = 0; i < 300; ++i) {
        // Each backlog text is about 210 bytes, so 300 of them cannot all fit in the header.
        gBacklogText.Add("page " + std::to_string(i) + std::string(200, 'x'));
        gBacklogScene.Add("scene" + std::to_string(i));
        gBacklogChars.Add("chars" + std::to_string(i));
        gBacklogVoices.Add("voice" + std::to_string(i));
    }
    // SaveGame returns 0 when it writes and 1 when it refuses or fails.
    ASSERT_EQ(SaveGame(3), 0);
    std::vector<uint8_t> file = ReadSave("save03.sav");
    // A slot file is always exactly the fixed part plus the thumbnail, whatever its contents.
    ASSERT_EQ(file.size(), size_t(kSlotFileSize));
    SlotSave stored;
    ASSERT_TRUE(ParseSlot(file, &stored));
    // The L block's second half repeats S[0..499]; the save marks the block depth of a choice.
    for (int i = 0; i < 500; ++i)
        ASSERT_EQ(stored.sCopy[i], stored.s[i]);
    // gBlockDepth was 3 in choice mode, yet both the stored state and the top call stack entry
    // record 2.
    EXPECT_EQ(stored.s[BlockDepthState], 2);
    EXPECT_EQ(stored.s[SavedCallStackBlockDepth + 2], 2);
    size_t kept = stored.header.backlog.size();
    // Some, but not all, of the 300 backlog pages are kept. The exact count depends on the header
    // space.
    ASSERT_GT(kept, 10u);
    ASSERT_LT(kept, 300u);
    // gSlotExists is indexed from slot 1, so slot 3 sets entry 2.
    EXPECT_EQ(gSlotExists[2], 1);
    EXPECT_EQ(gLatestSave, 3);
    EXPECT_EQ(ReadGameSetting("LATEST_SAVE", 0), 3);
    // The first 19 characters are the save's date and time stamp, which vary, so only the chapter
    // line after them is compared.
    EXPECT_EQ(gSlotHeaderTexts[2].substr(19), "\nChapter");

    // A different seed changes every variable, so each value checked below must come from the
    // file.
    FillPlayThrough(9);
    gCallDepth = 0;
    gBlockDepth = 0;
    gSpriteNames[39].clear();
    gObjectNames[31].clear();
    gLoopSeName.clear();
    gFaceName.clear();
    ResetAllManpuSlots();
    gGameConfigText[kCfgScriptTexts + 2].clear();
    gPageLines.Clear();
    gBacklogText.Clear();
    // These player-owned values are changed before the load to show that the load leaves them as
    // they are.
    gVarS[NamesChanged] = 77;
    for (int i = 20000; i < 30000; ++i)
        gVarB[i] = 0xA5;
    ASSERT_EQ(LoadGame(3), 0);

    for (int i = 0; i < 10000; ++i)
        ASSERT_EQ(gVarV[i], int16_t(i * 7 + 5)) << i;
    for (int i = 0; i < 20000; ++i)
        ASSERT_EQ(gVarB[i], uint8_t(i + 5)) << i;
    // The system bytes and NamesChanged belong to the player, not to the play-through.
    for (int i = 20000; i < 30000; ++i)
        ASSERT_EQ(gVarB[i], 0xA5) << i;
    EXPECT_EQ(gVarS[NamesChanged], 77);
    for (int i = 0; i < 1250; ++i)
        ASSERT_EQ(gFlagF[i], uint8_t(i * 3 + 5));
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(gVarD[i], i * 100003 + 5);
        ASSERT_EQ(gVarR[i], -i - 5);
        ASSERT_EQ(gVarL[i / 100][i % 100], int16_t(i - 5));
    }
    EXPECT_EQ(gCallDepth, 2);
    // The restored depth is the 2 that the save recorded, not the 3 set before saving.
    EXPECT_EQ(gBlockDepth, 2);
    EXPECT_EQ(gCallStack[0].pos, 120);
    EXPECT_EQ(gCallStack[1].pos, 240);
    EXPECT_EQ(gCallStack[0].blockDepth, 1);
    EXPECT_EQ(gCallStack[1].name, "CALLER1");
    EXPECT_EQ(gChoiceSets[4].endPos, 512);
    EXPECT_EQ(gGameMode, kAdventureMode);
    EXPECT_EQ(gScriptWaitState, kWaitNone);
    EXPECT_EQ(gTextColumn, 7);
    EXPECT_EQ(gTextLine, 2);
    EXPECT_EQ(gSpriteNames[39], "LAST_SPRITE");
    EXPECT_EQ(gObjectNames[31], "LAST_OBJECT");
    EXPECT_EQ(gLoopSeName, "SEA");
    EXPECT_EQ(gFaceName, "FACE_MIO");
    // The symbols are started again (this game has no definitions for them) and their names kept.
    EXPECT_EQ(gManpuRunning[4], "SYMBOL");
    EXPECT_EQ(gManpuChained[4], "CHAINED");
    EXPECT_EQ(gManpuSlots[4].definition, "SYMBOL");
    // Clears the restarted symbols so that they do not run into the next test.
    ResetAllManpuSlots();
    EXPECT_EQ(gGameConfigText[kCfgScriptTexts + 2], "kept text");
    ASSERT_EQ(gPageLines.Count(), 2);
    EXPECT_EQ(gPageLines[1], "second line");
    ASSERT_EQ(gBacklogText.Count(), int(kept));
    // The newest page stays last. The oldest kept voice is 300 - kept, since the oldest pages were
    // dropped.
    EXPECT_EQ(gBacklogText[int(kept) - 1].substr(0, 8), "page 299");
    EXPECT_EQ(gBacklogVoices[0], "voice" + std::to_string(300 - kept));
    // gJustLoaded is the flag that makes the next AutoSaveAtChoice skip its save.
    EXPECT_EQ(gJustLoaded, 1);
    EXPECT_EQ(gLoadInProgress, 0);
}

TEST_F(SaveTest, HandBuiltSlotFileLoads) {
    std::vector<uint8_t> file(kSlotFileSize, 0);
    // Writes a NUL-terminated string at `at` and returns the offset just past the NUL, so the
    // calls chain.
    auto put = [&](size_t at, const std::string& text) {
        std::memcpy(file.data() + at, text.c_str(), text.size() + 1);
        return at + text.size() + 1;
    };
    // Stores a 32-bit value little-endian. For example, -123456 becomes C0 1D FE FF.
    auto put32 = [&](size_t at, int32_t value) {
        for (int i = 0; i < 4; ++i)
            file[at + i] = uint8_t(uint32_t(value) >> (8 * i));
    };
    // Byte 0 holds the number of backlog entries. The header text starts at offset 2.
    file[0] = 1; // one backlog entry
    size_t at = put(2, "2024/05/06 07:08:09\nTitle");
    at = put(at, "HANDMADE");
    // The file is zero-filled, so each skipped byte reads as one empty string field.
    at += 10 + 3 + 40 + 3; // call stack, background, overlay, rule, sprites, speaker, voice, thumbnail
    at = put(at, "line one\nline two\n");
    at += 6 + 1 + 32 + 6 + 10; // cfg texts, loop sound, objects, face .. loop voice, comic symbols
    at = put(at, "chars");
    at = put(at, "scene");
    at = put(at, "voices");
    put(at, "backlog text");
    const size_t t = kThumbBytes;
    // The variable blocks follow the thumbnail. V takes 2 bytes per entry, so V5 sits 10 bytes in.
    // B starts 20000 bytes later, at 52768.
    file[32768 + t + 2 * 5] = 42;      // V5
    file[52768 + t + 3] = 9;           // B10003
    file[82768 + t] = 0x01;            // F40000
    put32(84018 + t + 4 * 2, -123456); // D51002
    // S entries take 4 bytes each from 96018 + t. A SavedSpriteCount of -1 still loads, unlike the
    // 6 refused below.
    put32(96018 + t + 4 * PlayState, kPlaying);
    put32(96018 + t + 4 * SavedSpriteCount, -1);
    // The resume position becomes the main script slot's position after the load.
    put32(96018 + t + 4 * ResumePosition, 16);
    WriteSave("save12.sav", file);

    ASSERT_EQ(LoadGame(12), 0);
    EXPECT_EQ(gVarV[5], 42);
    EXPECT_EQ(gVarB[3], 9);
    EXPECT_EQ(gFlagF[0], 1);
    EXPECT_EQ(gVarD[2], -123456);
    EXPECT_EQ(gScriptSlots[0].name, "HANDMADE");
    EXPECT_EQ(gScriptSlots[0].pos, 16);
    // A page text that ends in a line break restores no empty last line.
    ASSERT_EQ(gPageLines.Count(), 2);
    EXPECT_EQ(gPageLines[1], "line two");
    ASSERT_EQ(gBacklogText.Count(), 1);
    EXPECT_EQ(gBacklogText[0], "backlog text");
    EXPECT_EQ(gBacklogVoices[0], "voices");
}

TEST_F(SaveTest, EngineWritesTheLayoutAtItsOffsets) {
    FillPlayThrough(0);
    // -2 as int16 is FFFE, stored low byte first at 19998 and 19999, the last V entry.
    gVarV[9999] = -2;
    // S[999] begins at 4 * 999 = 3996, and the low byte 04 comes first.
    gVarS[999] = 0x01020304;
    gGameConfigText[kCfgChapterTitle] = "0";
    ASSERT_EQ(SaveGame(123), 0);
    std::vector<uint8_t> file = ReadSave("save123.sav");
    ASSERT_EQ(file.size(), size_t(kSlotFileSize));
    const size_t t = kThumbBytes;
    EXPECT_EQ(file[32768 + t + 19998], 0xFE);
    EXPECT_EQ(file[32768 + t + 19999], 0xFF);
    EXPECT_EQ(file[96018 + t + 3996], 0x04);
    EXPECT_EQ(file[96018 + t + 3999], 0x01);
    // A chapter title "0" leaves the date line ending in its line break.
    EXPECT_EQ(file[2 + 19], '\n');
    EXPECT_EQ(file[2 + 20], 0);
    // A slot save also writes the system save, slot 0.
    std::vector<uint8_t> system = ReadSave("save00.sav");
    ASSERT_EQ(system.size(), size_t(kSystemSaveSize));
    // The CRC is the little-endian word at 68625. It covers every byte before it, from offset 0.
    uint32_t crc = system[68625] | system[68626] << 8 | system[68627] << 16 | uint32_t(system[68628]) << 24;
    EXPECT_EQ(crc, UpdateCrc32(system.data(), 68625, 0));
}

TEST_F(SaveTest, FailedWriteLeavesTheOldFilesAsTheyWere) {
    FillPlayThrough(1);
    ASSERT_EQ(SaveGame(4), 0);
    std::vector<uint8_t> oldSlot = ReadSave("save04.sav");
    std::vector<uint8_t> oldSystem = ReadSave("save00.sav");
    // These records are cleared so that a failed save could only show up by setting them again.
    gLatestSave = 0;
    WriteGameSetting("LATEST_SAVE", 0);
    gSlotExists[4] = 0;
    const std::string saves = gSaveDir + "/";
    // The hook makes every write under the save folder fail with EIO and lets all other file calls
    // through.
    SetFileCallHook([saves](const std::string& call, const std::string& path) {
        return call == "write" && path.starts_with(saves) ? EIO : 0;
    });

    FillPlayThrough(2);
    // A changed G value makes the system save's contents differ, so an unchanged system file shows
    // that nothing was written.
    gVarG[3] = 99;
    EXPECT_EQ(SaveGame(4), 1);
    EXPECT_EQ(SaveGame(5), 1);
    EXPECT_EQ(ReadSave("save04.sav"), oldSlot);
    EXPECT_EQ(ReadSave("save00.sav"), oldSystem);
    // A failed save to an empty slot leaves no partial file behind.
    EXPECT_FALSE(Exists("save05.sav"));
    EXPECT_EQ(gSlotExists[4], 0);
    EXPECT_EQ(gLatestSave, 0);
    EXPECT_EQ(ReadGameSetting("LATEST_SAVE", 0), 0);
}

TEST_F(SaveTest, SavesAreRefusedOutsideAPlayThrough) {
    gVarS[PlayState] = kRecollection;
    // A recollection play state refuses the save.
    EXPECT_EQ(SaveGame(1), 1);
    gVarS[PlayState] = kPlaying;
    gManpuWaitMode = 1;
    // A pending comic-symbol wait refuses the save too.
    EXPECT_EQ(SaveGame(1), 1);
    gManpuWaitMode = 0;
    // Slot 201 lies past the 30 slots that the fixture's three pages of 2 x 5 give.
    EXPECT_EQ(SaveGame(201), 1);
    EXPECT_FALSE(Exists("save01.sav"));
    // The system save alone is written at any time.
    gVarS[PlayState] = kOutsideGame;
    EXPECT_EQ(SaveGame(0), 0);
    EXPECT_TRUE(Exists("save00.sav"));
}

TEST_F(SaveTest, BadSlotFilesAreRefusedBeforeTheGameIsTouched) {
    FillPlayThrough(3);
    ASSERT_EQ(SaveGame(6), 0);
    std::vector<uint8_t> good = ReadSave("save06.sav");
    // Offset of the S block, where each case below patches one 4-byte value.
    const size_t sBlock = 96018 + kThumbBytes;
    struct Case {
        const char* what;
        size_t size;
        int slot;
        int32_t value;
    };
    const Case cases[] = {
        {"one byte short", good.size() - 1, -1, 0},
        {"one byte long", good.size() + 1, -1, 0},
        {"call depth past the stack", good.size(), CallDepthState, 11},
        {"negative block depth", good.size(), BlockDepthState, -1},
        {"position past any script", good.size(), ResumePosition, 60000},
        {"call position negative", good.size(), SavedCallStackPos + 9, -5},
        {"case end past any script", good.size(), SavedCaseEndPos, 70000},
        {"text column negative", good.size(), SavedTextColumn, -1},
        {"sprite count", good.size(), SavedSpriteCount, 6},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bad = good;
        // The size-only cases truncate the file or pad it with one zero byte. Every other case
        // keeps the size.
        bad.resize(c.size, 0);
        if (c.slot >= 0)
            for (int i = 0; i < 4; ++i)
                bad[sBlock + 4 * c.slot + i] = uint8_t(uint32_t(c.value) >> (8 * i));
        WriteSave("save07.sav", bad);
        // The refill and the background name make any partial load visible. V[1] must still be 15
        // and the name unchanged.
        FillPlayThrough(8);
        gBgName = "STILL_HERE";
        EXPECT_EQ(LoadGame(7), 1) << c.what;
        EXPECT_EQ(gVarV[1], int16_t(7 + 8)) << c.what;
        EXPECT_EQ(gBgName, "STILL_HERE") << c.what;
        EXPECT_EQ(gQuitRequested, 0) << c.what;
        // A refused slot file stays where it is, unlike a damaged system save, which is moved
        // aside.
        EXPECT_EQ(ReadSave("save07.sav"), bad) << c.what;
    }
    // A missing slot loads nothing either.
    EXPECT_EQ(LoadGame(8), 1);
    EXPECT_EQ(LoadGame(0 - 1), 1);
}

TEST_F(SaveTest, ElevenQuickSavesKeepTheTenNewestNewestFirst) {
    // Slot 11 is empty before any quick save, so the load is refused.
    EXPECT_EQ(LoadGame(11), 1);
    QuickLoad(); // nothing to load yet
    // Eleven quick saves, each marked in V[0] by its number.
    for (int i = 1; i <= 11; ++i) {
        FillPlayThrough(0);
        gVarV[0] = int16_t(i);
        ASSERT_EQ(QuickSave(), 0) << i;
    }
    // The quick-save page is page 2, slots 11 to 20. Slot 11 holds the newest save, so slot 11 + k
    // holds save 11 - k.
    for (int k = 0; k < 10; ++k) {
        SlotSave save;
        ASSERT_TRUE(ParseSlot(ReadSave("save" + std::to_string(11 + k) + ".sav"), &save)) << k;
        EXPECT_EQ(save.v[0], 11 - k) << k;
    }
    // The eleventh save pushed the oldest out instead of spilling into slot 21, the first
    // auto-save slot.
    EXPECT_FALSE(Exists("save21.sav"));
    // Saves on the quick-save page are never the latest save.
    EXPECT_EQ(gLatestSave, 0);
    FillPlayThrough(4);
    // QuickLoad takes the newest quick save, number 11.
    QuickLoad();
    EXPECT_EQ(gVarV[0], 11);

    gVarS[SaveControl] = 1;
    EXPECT_EQ(QuickSave(), 1);
    gVarS[SaveControl] = 0;
    // With no quick-save page, quick saves are refused.
    gGameConfig[kCfgQuickSavePage] = 0;
    EXPECT_EQ(QuickSave(), 1);
    // Without a quick-save page, quick load touches nothing (slot 0 is the system save).
    FillPlayThrough(4);
    QuickLoad();
    EXPECT_EQ(gVarV[0], 4);
}

TEST_F(SaveTest, AutoSaveAtChoiceRotatesAndSkipsRightAfterALoad) {
    FillPlayThrough(0);
    // Auto-saves fill the auto page in turn: 21, then 22.
    AutoSaveAtChoice();
    EXPECT_TRUE(Exists("save21.sav"));
    AutoSaveAtChoice();
    EXPECT_TRUE(Exists("save22.sav"));
    gJustLoaded = 1;
    // Right after a load, the auto-save is skipped.
    AutoSaveAtChoice();
    EXPECT_FALSE(Exists("save23.sav"));
    gJustLoaded = 0;
    // CheckAnySaveExists clears NoSaveExists while a slot file exists. Once both are removed it
    // sets it to 1.
    CheckAnySaveExists();
    EXPECT_EQ(gVarS[NoSaveExists], 0);
    std::filesystem::remove(folder_.Path("save/save21.sav"));
    std::filesystem::remove(folder_.Path("save/save22.sav"));
    CheckAnySaveExists();
    EXPECT_EQ(gVarS[NoSaveExists], 1);
}

// Quick and auto saves take their thumbnail from the screen as it is at the save, and hold
// no screen-sized capture afterwards.
TEST_F(SaveTest, QuickAndAutoSavesShowTheScreenAndLetTheCaptureGo) {
    struct Case {
        const char* name;
        int (*save)();
        const char* file;
        uint32_t colour;
    };
    const Case cases[] = {
        {"quick", [] { return QuickSave(); }, "save11.sav", 0xFF2080C0},
        {"auto",
         [] {
             AutoSaveAtChoice();
             return 0;
         },
         "save21.sav", 0xFFC04010},
    };
    for (const Case& c : cases) {
        FillPlayThrough(0);
        SetBlendMode(1, 255);
        // Fills the whole 64 x 48 screen with one opaque colour, so every thumbnail pixel must
        // match it.
        DrawRectangle(0, 0, 64, 48, c.colour, 1);
        ASSERT_EQ(c.save(), 0) << c.name;
        // -1 means no screen capture is held after the save.
        EXPECT_EQ(gScreenCapture, -1) << c.name;
        SlotSave save;
        ASSERT_TRUE(ParseSlot(ReadSave(c.file), &save)) << c.name;
        ASSERT_EQ(save.thumbnail.size(), size_t(kThumbBytes)) << c.name;
        for (int i = 0; i < kThumbBytes; i += 4) {
            // Pixels are stored low byte first. For 0xFF2080C0, the bytes are C0, 80, 20, and the
            // alpha byte is not checked.
            ASSERT_EQ(save.thumbnail[i], c.colour & 0xFF) << c.name << " " << i;
            ASSERT_EQ(save.thumbnail[i + 1], (c.colour >> 8) & 0xFF) << c.name << " " << i;
            ASSERT_EQ(save.thumbnail[i + 2], (c.colour >> 16) & 0xFF) << c.name << " " << i;
        }
    }
}

TEST_F(SaveTest, SystemSaveMergesOnSaveGameAndAssignsOnSaveSystemData) {
    gReadFlags[10] = 0x81;
    gFlagE[3] = 0x10;
    gVarG[20] = 55;
    ASSERT_EQ(SaveGame(0), 0);
    gReadFlags[10] = 0;
    gFlagE[3] = 0;
    // SaveGame merges into the system save, so a flag cleared in memory stays set in the file.
    ASSERT_EQ(SaveGame(0), 0);
    // The read flags begin at offset 4 of the system save, and the E flags at 68100.
    EXPECT_EQ(ReadSave("save00.sav")[4 + 10], 0x81);
    EXPECT_EQ(ReadSave("save00.sav")[68100 + 3], 0x10);
    // SaveSystemData writes the current values as they are, so the cleared flag is cleared in the
    // file.
    SaveSystemData();
    EXPECT_EQ(ReadSave("save00.sav")[4 + 10], 0);

    gReadFlags[11] = 0x02;
    gVarB[20000] = 7; // B30000
    SaveSystemData();
    gReadFlags[11] = 0;
    gVarG[20] = 0;
    gVarB[20000] = 0;
    // Loading slot 0 restores the read flags, the G values and the system bytes of B.
    LoadGame(0);
    EXPECT_EQ(gReadFlags[11], 0x02);
    EXPECT_EQ(gVarG[20], 55);
    EXPECT_EQ(gVarB[20000], 7);
}

TEST_F(SaveTest, DamagedSystemSaveIsKeptAsideAndTheGameStartsFromDefaults) {
    gVarG[20] = 55;
    ASSERT_EQ(SaveGame(0), 0);
    std::vector<uint8_t> good = ReadSave("save00.sav");
    std::vector<uint8_t> corrupt = good;
    // Flipping one bit must fail the CRC check. The truncated copy fails on its size instead.
    corrupt[100] ^= 0x40;
    std::vector<uint8_t> truncated(good.begin(), good.begin() + 5000);
    for (const std::vector<uint8_t>& bad : {corrupt, truncated}) {
        WriteSave("save00.sav", bad);
        // Removes the previous round's copy, so each round checks its own.
        std::filesystem::remove(folder_.Path("save/save00.bad"));
        gGameConfig[kCfgDefaultTextSpeed] = 3;
        gGameConfig[kCfgDefaultWindowOpacity] = 180;
        gVarG[20] = 9;
        gVarB[20000] = 9;
        LoadGame(0);
        // A refused system save leaves the G values at zero except the text speed and window
        // opacity, which come from the game definition.
        EXPECT_EQ(gVarG[TextSpeed], 3);
        EXPECT_EQ(gVarG[WindowOpacity], 180);
        EXPECT_EQ(gVarG[20], 0);
        EXPECT_EQ(gVarB[20000], 0);
        EXPECT_FALSE(Exists("save00.sav"));
        // The damaged file is renamed to save00.bad byte for byte.
        EXPECT_EQ(ReadSave("save00.bad"), bad);
    }
    // The next save writes a sound file again.
    ASSERT_EQ(SaveGame(0), 0);
    EXPECT_EQ(ReadSave("save00.sav").size(), size_t(kSystemSaveSize));
}

TEST_F(SaveTest, SlotThumbnailGoesIntoThePreviewOpaque) {
    gPreviewSoft = CreateSoftImageARGB8(kThumbWidth, kThumbHeight);
    std::vector<uint8_t> file(kSlotFileSize, 0);
    for (int i = 0; i < kThumbBytes; ++i)
        file[kSlotHeaderSize + i] = uint8_t(i % 4 == 3 ? 0 : i);
    WriteSave("save09.sav", file);
    ASSERT_EQ(LoadSlotThumbnail(9), 1);
    // The preview's graph shares its bytes, so the pixels are asked for again after each load.
    const uint8_t* pixels = GetSoftImagePixels(gPreviewSoft);
    for (int i = 0; i < kThumbBytes; ++i)
        ASSERT_EQ(pixels[i], i % 4 == 3 ? 255 : uint8_t(i)) << i;
    EXPECT_NE(gPreviewGraph, -1);
    // An empty slot clears the preview; slot 0 leaves it alone.
    EXPECT_EQ(LoadSlotThumbnail(10), 0);
    pixels = GetSoftImagePixels(gPreviewSoft);
    EXPECT_EQ(pixels[4], 0);
    EXPECT_EQ(pixels[7], 0);
    FillSoftImageColor(gPreviewSoft, 0, 0, kThumbWidth, kThumbHeight, 0xFF102030);
    EXPECT_EQ(LoadSlotThumbnail(0), 0);
    // Slot 0 leaves the fill, whose lowest byte is 0x30.
    EXPECT_EQ(GetSoftImagePixels(gPreviewSoft)[0], 0x30);
    DeleteGraphHandle(gPreviewGraph);
    DeleteSoftImageHandle(gPreviewSoft);
    // Clears both handles so that later tests see no preview.
    gPreviewGraph = gPreviewSoft = -1;
}

// A game definition without a thumbnail size saves no thumbnail: slot files of the fixed size
// alone, which load; a slot of another size is refused.
TEST_F(SaveTest, AGameWithoutThumbnailsSavesAndLoads) {
    for (const auto& [width, height] :
         {std::pair{0, 0}, std::pair{kThumbWidth, 0}, std::pair{0, kThumbHeight}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        gGameConfig[kCfgThumbnailWidth] = width;
        gGameConfig[kCfgThumbnailHeight] = height;
        gVarV[0] = 7;
        testing::internal::CaptureStderr();
        ASSERT_EQ(SaveGame(4), 0);
        ASSERT_EQ(QuickSave(), 0);
        AutoSaveAtChoice();
        // No warnings are printed for saving without a thumbnail.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        for (const char* name : {"save04.sav", "save11.sav", "save21.sav"})
            EXPECT_EQ(ReadSave(name).size(), size_t(kSlotFixedSize)) << name;
        gVarV[0] = 0;
        EXPECT_EQ(LoadGame(4), 0);
        EXPECT_EQ(gVarV[0], 7);
        // Saves are refused outside kPlaying, so the play state is set again before the next round
        // saves.
        gVarS[PlayState] = kPlaying;
    }
    gGameConfig[kCfgThumbnailWidth] = kThumbWidth;
    gGameConfig[kCfgThumbnailHeight] = kThumbHeight;
    testing::internal::CaptureStderr();
    // With the thumbnail size back, the fixed-size slot 4 no longer has the size a slot must have
    // and is refused.
    EXPECT_EQ(LoadGame(4), 1) << "a slot without the thumbnail the definition gives";
    testing::internal::GetCapturedStderr();
}
