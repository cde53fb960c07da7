/*
 * Checks how the archive files beside the game are found, checked and read. Each test packs
 * entries into archives in a ScratchFolder with WriteArchiveFile, calls OpenArchives to fill the
 * global archive tables, and then looks up records or loads scripts into gScriptSlots with
 * LoadCompiledScript. Lookups only work after OpenArchives has run over the current folder, and
 * each load replaces a slot's contents only when it succeeds. Reports go to the folder's messages,
 * which the tests match exactly or by part. The Archives fixture sets a known script key first, so
 * scrambled archives written here can be read back.
 */
#include <gtest/gtest.h>

#include "core/FileArchives.h"
#include "core/ScratchFolder.h"
#include "core/ScriptImage.h"
#include "kit/KitSettings.h"
#include "scene/FileArchivesMusic.h"
#include "script/DefinitionList.h"

namespace {

using Bytes = std::vector<uint8_t>;
// Nineteen characters, the length SetUp needs SetScriptArchiveKey to accept; the scramble test
// also reads its characters 16 and 0.
const char kTestKey[] = "0123456789abcdefghi";

// A compiled script whose first string tells which archive it came from.
Bytes Script(const std::string& marker, uint16_t sourceLines = 1, std::vector<std::string> labels = {}) {
    CompiledScript image;
    image.code = {0, 0, 1, 0xC8, 0};
    image.strings = {marker, "second"};
    image.sourceLineCount = sourceLines;
    // Label k gets offset k + 1, so LABEL_B in the scrambled test is expected at offset 2.
    for (size_t k = 0; k < labels.size(); ++k)
        image.labelOffsets.push_back(static_cast<uint16_t>(k + 1));
    image.labelNames = labels;
    Bytes bytes;
    std::string problem;
    EXPECT_TRUE(WriteScriptImage(image, &bytes, &problem)) << problem;
    return bytes;
}

// A failed ASSERT here returns only from this helper, so the calling test goes on and then fails
// on the archive it did not get.
void Pack(const ScratchFolder& folder, const std::string& file, ArchiveFamily family,
          const std::vector<ArchiveSourceEntry>& entries) {
    std::string problem;
    ASSERT_TRUE(WriteArchiveFile(folder.Path(file), family, entries, &problem)) << problem;
}

class Archives : public ::testing::Test {
  protected:
    // Every Archives test scrambles and unscrambles with kTestKey, and TearDown resets the key so
    // the next fixture starts fresh.
    void SetUp() override { ASSERT_TRUE(SetScriptArchiveKey(kTestKey)); }
    void TearDown() override { SetScriptArchiveKey(""); }
    // The first string of a slot: which archive its script came from.
    static std::string Loaded(int slot) {
        // A slot with no strings gives an empty string, so a load that never happened can't match
        // any marker.
        return gScriptSlots[slot].strings.Count() > 0 ? gScriptSlots[slot].strings[0] : std::string();
    }
    ScratchFolder folder;
};

// Only qv_scr2 exists, with no plain qv_scr, so OpenArchives returns 1 and leaves the picture,
// music and voice tables empty even though those files are there.
TEST_F(Archives, WithoutTheFirstScriptArchiveNothingElseIsExamined) {
    Pack(folder, "qv_gra.qvx", ArchiveFamily::kPictures, {{"bg", {1, 2, 3}}});
    Pack(folder, "qv_bgm.qvx", ArchiveFamily::kMusic, {{"M01", {1}}});
    Pack(folder, "qv_scr2.qvx", ArchiveFamily::kScripts, {{"_start", Script("two")}});
    EXPECT_EQ(OpenArchives(), 1);
    EXPECT_EQ(gGraphicArchives[0].present, 0);
    EXPECT_EQ(gBgmFromBgmArchive, 0);
    EXPECT_EQ(gVoiceFolders[0], "");
}

// The scrambled qv_scr3 overrides qv_scr for _start, while the duplicate "twice" in a single
// archive resolves to its first record. Names match without regard to case in both directions.
TEST_F(Archives, LastNumberedArchiveWinsAndFirstRecordWithin) {
    Pack(folder, "qv_scr.qvx", ArchiveFamily::kScripts,
         {{"_start", Script("base")},
          {"only_base", Script("base")},
          {"twice", Script("first")},
          {"twice", Script("second")},
          {"Mixed_Case", Script("mixed")}});
    Pack(folder, "qv_scr3.qvx", ArchiveFamily::kScrambledScripts, {{"_START", Script("three")}});
    ASSERT_EQ(OpenArchives(), 0);

    const std::pair<const char*, const char*> cases[] = {
        {"_start", "three"}, {"ONLY_BASE", "base"}, {"twice", "first"}, {"mixed_CASE", "mixed"}};
    for (const auto& [name, from] : cases) {
        ASSERT_EQ(LoadCompiledScript(name, 1), 0) << name;
        EXPECT_EQ(Loaded(1), from) << name;
    }
    EXPECT_EQ(LoadCompiledScript("absent", 1), 1);
    EXPECT_EQ(Loaded(1), "mixed") << "a failed load leaves the slot as it was";
    // A name that is not there is the caller's to report; the archives only say what they lack.
    EXPECT_EQ(folder.messages,
              (std::vector<std::string>{
                  "qv_gra.qvx is missing; pictures come only from the PNG archives and folders"}));
}

// A music archive that is there but unusable is said once, at the start, as a damaged picture
// archive is; a game that ships no music, a music archive or Ogg music says nothing.
TEST_F(Archives, OnlyAnUnusableMusicArchiveIsSaidAtTheStart) {
    // Capture-free lambdas turn into the plain function pointer that make holds.
    struct Case {
        const char* what;
        void (*make)(const ScratchFolder& folder);
        const char* said; // nullptr: no line about music
    };
    const Case cases[] = {
        {"no music at all", [](const ScratchFolder&) {}, nullptr},
        {"a music archive too short for its header",
         [](const ScratchFolder& f) {
             f.Write("qv_bgm.qvx", {'Q', 'V'});
         },
         "qv_bgm.qvx: the file is shorter than an archive header; the archive is ignored"},
        {"a picture archive in its place",
         [](const ScratchFolder& f) {
             Pack(f, "qv_bgm.qvx", ArchiveFamily::kPictures, {{"bg01", {1}}});
         },
         "qv_bgm.qvx holds no music track (M01, M02 ...): it is another kind of archive"},
        {"a script archive in its place",
         [](const ScratchFolder& f) {
             Pack(f, "qv_bgm.qvx", ArchiveFamily::kScripts, {{"_start", Script("s")}});
         },
         "qv_bgm.qvx holds no music track (M01, M02 ...): it is another kind of archive"},
        {"a music archive",
         [](const ScratchFolder& f) {
             Pack(f, "qv_bgm.qvx", ArchiveFamily::kMusic, {{"M07", {1}}});
         },
         nullptr},
        {"Ogg music instead", [](const ScratchFolder& f) { f.Write("qv_ogm.qvx", {0}); }, nullptr},
    };
    for (const Case& c : cases) {
        // A new folder per case, so its messages hold only what this case's OpenArchives reported.
        ScratchFolder scratch;
        Pack(scratch, "qv_scr.qvx", ArchiveFamily::kScripts, {{"_start", Script("s")}});
        Pack(scratch, "qv_gra.qvx", ArchiveFamily::kPictures, {{"bg", {1}}});
        c.make(scratch);
        ASSERT_EQ(OpenArchives(), 0) << c.what;
        EXPECT_EQ(scratch.messages, c.said ? std::vector<std::string>{c.said} : std::vector<std::string>{})
            << c.what;
    }
}

// qv_gra10 fills index 9 of the picture family. The search runs from there downward, so it is
// found before qv_gra2, and the first of its two bg01 records is the one read back.
TEST_F(Archives, PictureFamilySearchesFromArchiveTenDown) {
    Pack(folder, "qv_scr.qvx", ArchiveFamily::kScripts, {{"_start", Script("s")}});
    Pack(folder, "qv_gra2.qvx", ArchiveFamily::kPictures, {{"bg01", {2}}});
    Pack(folder, "qv_gra10.qvx", ArchiveFamily::kPictures, {{"bg01", {10}}, {"bg01", {11}}});
    ASSERT_EQ(OpenArchives(), 0);
    int entry = -1;
    EXPECT_EQ(FindArchiveInFamily(gGraphicArchives, kGraphicArchiveCount, "BG01", &entry), 9);
    Bytes bytes;
    ASSERT_TRUE(ReadArchiveRecordBytes(gGraphicArchives[9], entry, bytes));
    EXPECT_EQ(bytes, Bytes{10});
    EXPECT_EQ(FindArchiveInFamily(gGraphicArchives, kGraphicArchiveCount, "bg02", &entry), -1);
}

// Bytes 2 and 3 of the header hold the kind letter and digit. 'E' marks a scrambled script archive
// and 'N' a plain one.
TEST_F(Archives, KindLettersAndDigits) {
    struct Case {
        const char* what;
        char letter, digit;
        bool loads;
    };
    const Case cases[] = {{"plain", 'N', '0', true},
                          {"scrambled", 'E', '0', true},
                          {"unknown letter", 'X', '0', false},
                          {"picture digit", 'N', '1', false}};
    for (const Case& c : cases) {
        ScratchFolder scratch;
        Pack(scratch, "qv_scr.qvx",
             c.letter == 'E' ? ArchiveFamily::kScrambledScripts : ArchiveFamily::kScripts,
             {{"_start", Script("hello")}});
        Bytes file = scratch.Read("qv_scr.qvx");
        file[2] = static_cast<uint8_t>(c.letter);
        file[3] = static_cast<uint8_t>(c.digit);
        scratch.Write("qv_scr.qvx", file);
        // A bad header only makes that archive unusable: opening still succeeds, and the failure
        // shows up on load and in the report.
        EXPECT_EQ(OpenArchives(), 0) << c.what << ": a failed header is no failure";
        EXPECT_EQ(gScriptArchives[0].scrambled, c.letter == 'E') << c.what;
        EXPECT_EQ(LoadCompiledScript("_start", 0) == 0, c.loads) << c.what;
        if (c.loads) {
            EXPECT_EQ(Loaded(0), "hello") << c.what;
        }
        EXPECT_EQ(scratch.Reported("qv_scr.qvx: its header is not that of a script archive"), !c.loads)
            << c.what;
    }
}

// The scrambled entry keeps its first 16 bytes as written. From byte 16 on, each stored byte plus
// a key character gives the plain byte.
TEST_F(Archives, ScrambledEntriesRoundTripAndKeepTheirHeader) {
    const Bytes plain = Script("secret text", 3, {"LABEL_A", "LABEL_B"});
    Pack(folder, "qv_scr.qvx", ArchiveFamily::kScrambledScripts, {{"_start", plain}});
    ASSERT_EQ(OpenArchives(), 0);
    Bytes stored;
    ASSERT_TRUE(ReadArchiveRecordBytes(gScriptArchives[0], 0, stored));
    EXPECT_TRUE(std::equal(plain.begin(), plain.begin() + 16, stored.begin()));
    // Byte 16 takes key character 16 and byte 19 wraps to character 0.
    EXPECT_EQ(static_cast<uint8_t>(stored[16] + kTestKey[16]), plain[16]);
    EXPECT_EQ(static_cast<uint8_t>(stored[19] + kTestKey[0]), plain[19]);

    // Pre-setting offset 77 past the two labels shows that a load writes only as many offsets as
    // the script has labels.
    gScriptSlots[0].labelOffsets[2] = 77;
    ASSERT_EQ(LoadCompiledScript("_start", 0), 0);
    EXPECT_EQ(Loaded(0), "secret text");
    // Label names are found without regard to case.
    EXPECT_EQ(gScriptSlots[0].labelNames.IndexOf("label_b"), 1);
    EXPECT_EQ(gScriptSlots[0].labelOffsets[1], 2);
    EXPECT_EQ(gScriptSlots[0].labelOffsets[2], 77) << "offsets past the label count keep their values";
    EXPECT_EQ(gScriptSlots[0].codeSize, 5);
    EXPECT_EQ(gScriptSlots[0].code[3], 0xC8);

    // Another key cannot read it.
    ASSERT_TRUE(SetScriptArchiveKey("zzzzzzzzzzzzzzzzzzz"));
    // The wrong key turns the entry into data that fails its checks, so the load fails and is
    // reported.
    EXPECT_EQ(LoadCompiledScript("_start", 0), 1);
    EXPECT_FALSE(folder.messages.empty());
}

TEST_F(Archives, ScriptKeyOfAnotherLengthIsRefused) {
    // The 5-character key is refused and the key set in SetUp stays in force.
    EXPECT_FALSE(SetScriptArchiveKey("short"));
    EXPECT_EQ(GetScriptArchiveKey(), kTestKey);
}

// The key is read once and kept; each test starts from the setting again.
class ArchiveKey : public ::testing::Test {
  protected:
    void SetUp() override { SetScriptArchiveKey(""); }
    void TearDown() override { SetScriptArchiveKey(""); }
    ScratchFolder folder;
};

// With nothing stored in the settings, the built-in key is used: it has the required length and
// differs from the test key.
TEST_F(ArchiveKey, BuiltInKeyWithoutASetting) {
    EXPECT_EQ(GetScriptArchiveKey().size(), static_cast<size_t>(kScriptArchiveKeyLength));
    EXPECT_NE(GetScriptArchiveKey(), kTestKey);
}

TEST_F(ArchiveKey, SettingNamesAnotherKey) {
    SettingsKey("Software\\Vantorel").WriteString("TOLV", "QV_SCRIPT_KEY", kTestKey);
    EXPECT_EQ(GetScriptArchiveKey(), kTestKey);
}

TEST_F(ArchiveKey, BadSettingFallsBackToTheBuiltInKey) {
    // A stored key of the wrong length is reported under its setting name and not used.
    SettingsKey("Software\\Vantorel").WriteString("TOLV", "QV_SCRIPT_KEY", "too short");
    EXPECT_EQ(GetScriptArchiveKey().size(), static_cast<size_t>(kScriptArchiveKeyLength));
    EXPECT_TRUE(folder.Reported("QV_SCRIPT_KEY"));
}

// Line bases are running sums of each entry's source line count. With 10, 5 and 7 lines that gives
// 0, 0+10 and 10+5. Only a load into slot 0 moves gScriptReadFlagBase, so the loads into slots 1
// and 3 leave it at 15 from "c".
TEST_F(Archives, LineBasesAreSummedAndSetOnlyForSlotZero) {
    Pack(folder, "qv_scr.qvx", ArchiveFamily::kScrambledScripts,
         {{"a", Script("a", 10)}, {"b", Script("b", 5)}, {"c", Script("c", 7)}});
    ASSERT_EQ(OpenArchives(), 0);
    EXPECT_EQ(gScriptArchives[0].lineBases, (std::vector<uint32_t>{0, 10, 15}));
    ASSERT_EQ(LoadCompiledScript("c", 0), 0);
    EXPECT_EQ(gScriptReadFlagBase, 15);
    ASSERT_EQ(LoadCompiledScript("b", 1), 0);
    ASSERT_EQ(LoadCompiledScript("a", 3), 0);
    EXPECT_EQ(gScriptReadFlagBase, 15);
    ASSERT_EQ(LoadCompiledScript("b", 0), 0);
    EXPECT_EQ(gScriptReadFlagBase, 10);
}

TEST_F(Archives, MusicComesFromTheArchiveOnlyWithoutOggMusic) {
    // All four combinations of a music archive and an Ogg music archive. The music archive is used
    // only when it is there and the Ogg one is not.
    const std::pair<bool, bool> cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const auto& [bgm, ogm] : cases) {
        ScratchFolder scratch;
        Pack(scratch, "qv_scr.qvx", ArchiveFamily::kScripts, {{"_start", Script("s")}});
        if (bgm) Pack(scratch, "qv_bgm.qvx", ArchiveFamily::kMusic, {{"M01", {1}}});
        if (ogm) scratch.Write("qv_ogm.qvx", {0});
        ASSERT_EQ(OpenArchives(), 0);
        EXPECT_EQ(gBgmFromBgmArchive, bgm && !ogm ? 1 : 0) << bgm << ogm;
    }
}

// Track 7 finds M07 and track 123 finds M123. Track 8 does not find M8, because numbers are
// written with at least two digits, and track 1 is not in the archive at all.
TEST_F(Archives, MusicTracksAreNamedWithTwoDigitsAtLeast) {
    Pack(folder, "qv_scr.qvx", ArchiveFamily::kScripts, {{"_start", Script("s")}});
    Pack(folder, "qv_bgm.qvx", ArchiveFamily::kMusic, {{"M07", {7}}, {"M123", {1, 2, 3}}, {"M8", {8}}});
    ASSERT_EQ(OpenArchives(), 0);
    EXPECT_EQ(PlayArchiveBgm(7), 0);
    EXPECT_EQ(PlayArchiveBgm(123), 0);
    EXPECT_EQ(PlayArchiveBgm(8), 1);
    EXPECT_EQ(PlayArchiveBgm(1), 1);
}

// qv_cv3 is only checked for existence, not read. Folder names end in a backslash and are filled
// for each index, so qv_cv10 sits at index 9 and qv_se2 at index 1. The upper-case QV_PG.QVX still
// counts as PNG archive 0.
TEST_F(Archives, KitFormatArchivesAreLocatedAsFolders) {
    Pack(folder, "qv_scr.qvx", ArchiveFamily::kScripts, {{"_start", Script("s")}});
    folder.Write("qv_cv3.qvx", {'n', 'o', 't', ' ', 'r', 'e', 'a', 'd'});
    folder.Write("QV_PG.QVX", {0});
    ASSERT_EQ(OpenArchives(), 0);
    EXPECT_EQ(gVoiceFolders[0], "qv_cv\\");
    EXPECT_EQ(gVoiceFolders[9], "qv_cv10\\");
    EXPECT_EQ(gSeFolders[1], "qv_se2\\");
    EXPECT_EQ(gPngFolders[0], "qv_pg\\");
    EXPECT_EQ(gVoiceArchivePresent[2], 1);
    EXPECT_EQ(gVoiceArchivePresent[0], 0);
    EXPECT_EQ(gPngArchivePresent[0], 1);
}

// A script archive under the picture name counts as present but has no records, so nothing can be
// found in it.
TEST_F(Archives, PictureArchiveWithAFailedHeaderIsPresentButEmpty) {
    Pack(folder, "qv_scr.qvx", ArchiveFamily::kScripts, {{"_start", Script("s")}});
    Pack(folder, "qv_gra.qvx", ArchiveFamily::kScripts, {{"bg", Script("s")}});
    ASSERT_EQ(OpenArchives(), 0);
    EXPECT_EQ(gGraphicArchives[0].present, 1);
    EXPECT_EQ(gGraphicArchives[0].count, 0);
    EXPECT_EQ(FindArchiveRecord(gGraphicArchives[0], "bg"), -1);
}

// The comment line, blank line and ";;" remark drop out. The names come back upper case with the
// tab gone, and the space before the remark stays, as the expected "CHARA_B, 20 " shows.
TEST_F(Archives, DefinitionListLoadsIntoSlotOne) {
    DefinitionListBuilder builder;
    for (const char* line : {"#RULE_SPR", "chara_a, 10", "", "chara_b\t, 20 ;; note"})
        builder.AddLine(line);
    Bytes image;
    std::string problem;
    ASSERT_TRUE(WriteScriptImage(MakeDefinitionListImage(builder.Strings()), &image, &problem));
    Pack(folder, "qv_scr.qvx", ArchiveFamily::kScrambledScripts, {{"_sprset", image}});
    ASSERT_EQ(OpenArchives(), 0);
    ASSERT_EQ(LoadCompiledScript("_SPRSET", 1), 0);
    EXPECT_EQ(gScriptSlots[1].strings.Lines(), (std::vector<std::string>{"CHARA_A, 10", "CHARA_B, 20 "}));
    EXPECT_EQ(gScriptSlots[1].codeSize, 1);
    EXPECT_EQ(gScriptSlots[1].labelNames.Count(), 0);
}

// Offsets inside a one-entry archive written by WriteArchiveFile: 16-byte header, one record
// of 44 bytes (32 of name), then the entry.
constexpr int kRecord = 16;
// After the 32-byte name, the record holds the entry size at +4 and the offset at +8, which puts
// them at bytes 52 and 56 here.
constexpr int kEntrySizeField = kRecord + 32 + 4;
constexpr int kEntryOffsetField = kRecord + 32 + 8;
constexpr int kEntry = 16 + 44;

// Writes v little-endian: 60001 (0xEA61) becomes 0x61, 0xEA, 0, 0.
void PutU32At(Bytes& bytes, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Each case damages a fresh, valid archive. Opening still succeeds, the load of _start fails with
// a report, and the "before" string in slot 0 shows the slot was left untouched.
TEST(ArchiveDamage, MalformedFilesAreReportedAndNeverRead) {
    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
        int openResult;     // OpenArchives
        const char* report; // part of the message
    };
    // The label case writes 1 and 1 into a two-byte count, which reads as 0x0101 = 257, hence "257
    // labels". 0x80000000 read as signed is the negative code size, and an offset of 0xFFFFFFF0
    // plus any size runs past the file end.
    const Case cases[] = {
        {"records pass the end", [](Bytes& f) { f[6] = 0xFF; }, 0, "records of 44 bytes pass the end"},
        {"record size below 13", [](Bytes& f) { f[4] = 12, f[5] = 0; }, 0, "record size 12"},
        {"name without its NUL",
         [](Bytes& f) { std::fill(f.begin() + kRecord, f.begin() + kRecord + 32, 'A'); }, 0, "has no end"},
        {"entry passes the end", [](Bytes& f) { PutU32At(f, kEntryOffsetField, 0xFFFFFFF0u); }, 0,
         "entry _START passes the end"},
        {"entry size passes the end", [](Bytes& f) { PutU32At(f, kEntrySizeField, 0xFFFFFFFFu); }, 0,
         "entry _START passes the end"},
        {"file cut inside the entry", [](Bytes& f) { f.resize(kEntry + 20); }, 0,
         "entry _START passes the end"},
        {"file cut inside the records", [](Bytes& f) { f.resize(30); }, 0, "pass the end"},
        {"code over 60000 bytes", [](Bytes& f) { PutU32At(f, kEntry + 4, 60001); }, 0, "does not fit"},
        {"negative code size", [](Bytes& f) { PutU32At(f, kEntry + 4, 0x80000000u); }, 0, "does not fit"},
        {"more than 256 labels", [](Bytes& f) { f[kEntry + 10] = 1, f[kEntry + 11] = 1; }, 0, "257 labels"},
        {"code passes the entry", [](Bytes& f) { PutU32At(f, kEntry + 4, 5000); }, 0, "code passes the end"},
        {"string table without its NULs", [](Bytes& f) { f[kEntry + 8] = 9; }, 0, "string 2 of 9 has no end"},
        {"label table cut short", [](Bytes& f) { f[kEntry + 10] = 200; }, 0, "pass the end"},
    };
    for (const Case& c : cases) {
        ScratchFolder folder;
        Pack(folder, "qv_scr.qvx", ArchiveFamily::kScripts, {{"_start", Script("s")}});
        Bytes file = folder.Read("qv_scr.qvx");
        c.damage(file);
        folder.Write("qv_scr.qvx", file);
        gScriptSlots[0].strings.Clear();
        gScriptSlots[0].strings.Add("before");
        EXPECT_EQ(OpenArchives(), c.openResult) << c.what;
        EXPECT_EQ(LoadCompiledScript("_start", 0), 1) << c.what;
        EXPECT_TRUE(folder.Reported(c.report)) << c.what << ": " << ::testing::PrintToString(folder.messages);
        EXPECT_EQ(gScriptSlots[0].strings[0], "before") << c.what;
    }
}

// The archive is cut after OpenArchives has checked it. The load reads the file again and reports
// the cut entry instead of trusting what was opened.
TEST(ArchiveDamage, ArchiveCutAfterOpeningIsReported) {
    ScratchFolder folder;
    Pack(folder, "qv_scr.qvx", ArchiveFamily::kScripts, {{"_start", Script("s")}});
    ASSERT_EQ(OpenArchives(), 0);
    Bytes file = folder.Read("qv_scr.qvx");
    file.resize(kEntry + 4);
    folder.Write("qv_scr.qvx", file);
    EXPECT_EQ(LoadCompiledScript("_start", 0), 1);
    EXPECT_TRUE(folder.Reported("qv_scr.qvx: entry _START passes the end"));
}

// A music archive too short for a header still selects archive music, since no Ogg archive exists,
// but no track can be played from it.
TEST(ArchiveDamage, MusicArchiveTooShortForAHeader) {
    ScratchFolder folder;
    Pack(folder, "qv_scr.qvx", ArchiveFamily::kScripts, {{"_start", Script("s")}});
    folder.Write("qv_bgm.qvx", {'Q', 'V'});
    ASSERT_EQ(OpenArchives(), 0);
    EXPECT_EQ(gBgmFromBgmArchive, 1);
    EXPECT_EQ(PlayArchiveBgm(1), 1);
    EXPECT_TRUE(folder.Reported("qv_bgm.qvx: the file is shorter than an archive header"));
}

// Runs the built qvtool binary through the shell. Packing the two scripts must succeed, and
// packing the 3-byte broken.bin must exit nonzero, with its stderr thrown away.
TEST(ArchiveTool, PackAndListThroughQvtool) {
    ScratchFolder folder;
    folder.Write("src/_start.bin", Script("s", 4));
    folder.Write("src/next.bin", Script("n", 2));
    folder.Write("src/broken.bin", {1, 2, 3});
    const std::string qvtool = std::string(TOLV_BINARY_DIR) + "/qvtool";
    ASSERT_EQ(std::system((qvtool + " pack scripts " + folder.Path("qv_scr.qvx") + " " +
                           folder.Path("src/_start.bin") + " " + folder.Path("src/next.bin"))
                              .c_str()),
              0);
    EXPECT_NE(std::system((qvtool + " pack scripts " + folder.Path("bad.qvx") + " " +
                           folder.Path("src/broken.bin") + " 2>/dev/null")
                              .c_str()),
              0);
    ASSERT_EQ(std::system(
                  (qvtool + " list " + folder.Path("qv_scr.qvx") + " > " + folder.Path("list.txt")).c_str()),
              0);
    Bytes listing = folder.Read("list.txt");
    std::string text(listing.begin(), listing.end());
    // The listing shows that "pack scripts" writes a scrambled E0 archive with the names in upper
    // case. The second record's line base is 4, taken from the first script's 4 source lines.
    EXPECT_NE(text.find("kind E0, 2 records, scrambled"), std::string::npos) << text;
    EXPECT_NE(text.find("NEXT"), std::string::npos) << text;
    EXPECT_NE(text.find("line base 4"), std::string::npos) << text;
}

} // namespace
