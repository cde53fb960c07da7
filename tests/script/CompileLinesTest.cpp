// Whole tiny sources against their expected code, record by record. Each record is
// u16 source line, length (opcode included), opcode, operands.
#include "CompileTestSupport.h"

namespace {

using Bytes = std::vector<uint8_t>;

CompileOutcome CompileWithPaging(int pagingMode, const std::vector<std::string>& lines) {
    CompileSourceFolder folder;
    gGameConfig[kCfgPagingMode] = pagingMode;
    return folder.Compile(lines);
}

TEST(CompileLines, TextLinesGetAClickWaitByPagingMode) {
    const std::vector<std::string> source = {"Hello", "World\\"};
    // Line 1 first gets the wait that line 0 left due, then its own text; "\" drops its wait.
    const Bytes kPaging0 = {
        0, 0, 3, 1,  0, 0, // text "Hello"
        1, 0, 1, 4,        // click wait after text
        1, 0, 3, 1,  1, 0, // text "World"
        2, 0, 1, 31,       // @end
        0,
    };
    CompileOutcome mode0 = CompileWithPaging(0, source);
    EXPECT_EQ(mode0.result, 0);
    EXPECT_EQ(mode0.code, kPaging0);
    EXPECT_EQ(mode0.strings, (std::vector<std::string>{"Hello", "World"}));
    EXPECT_TRUE(mode0.errors.empty());

    Bytes paging1 = kPaging0;
    paging1[9] = 0; // the added wait does nothing
    EXPECT_EQ(CompileWithPaging(1, source).code, paging1);
}

TEST(CompileLines, BlankLineAfterTextIsThePageWaitInPagingMode2) {
    const std::vector<std::string> source = {"Hello", "", "World"};
    const Bytes kPaging2 = {
        0, 0, 3, 1,  0, 0, // text
        1, 0, 1, 0,        // the added wait does nothing
        1, 0, 1, 4,        // the blank line after text waits
        2, 0, 3, 1,  1, 0, // text
        3, 0, 1, 0,        // added wait
        3, 0, 1, 31,       // @end
        0,
    };
    EXPECT_EQ(CompileWithPaging(2, source).code, kPaging2);

    const Bytes kPaging0 = {
        0, 0, 3, 1, 0, 0, 1, 0, 1, 4, 1, 0, 1, 3, // blank line: opcode 3
        2, 0, 3, 1, 1, 0, 3, 0, 1, 4, 3, 0, 1, 31, 0,
    };
    EXPECT_EQ(CompileWithPaging(0, source).code, kPaging0);
}

TEST(CompileLines, TextBeforeSelectShowsTheChoicesWithoutAWait) {
    CompileOutcome out = CompileWithPaging(0, {"Which?", "@SELECT V5", "{", "<Yes", "<No", "}"});
    const Bytes kCode = {
        0, 0, 3,  1,  0, 0,                             // 0: text "Which?"
        1, 0, 1,  0,                                    // 6: the added wait, cleared by SELECT
        1, 0, 10, 33, 5, 0,  2, 30, 0,   42, 0, 54,  0, // 10: SELECT V5, 2 cases at 30 and 42, end 54
        2, 0, 4,  8,  0, 61, 0,                         // 23: "{" case block, ends at 61
        3, 0, 9,  10, 1, 0,  0, 0,  245, 0,  0, 255,    // 30: "<Yes", always true
        4, 0, 9,  10, 2, 0,  0, 0,  245, 0,  0, 255,    // 42: "<No"
        5, 0, 4,  9,  0, 30, 0,                         // 54: "}" back to 30
        6, 0, 1,  31,                                   // 61: @end
        0,
    };
    EXPECT_EQ(out.code, kCode);
    EXPECT_EQ(out.strings, (std::vector<std::string>{"Which?", "Yes", "No"}));
}

TEST(CompileLines, TextThenBlankLineBeforeSelectKeepsItsWait) {
    CompileOutcome out = CompileWithPaging(0, {"Which?", "", "@SELECT", "{", "<Yes", "}"});
    // The blank line's own record (opcode 3) is the one cleared; the wait after the text stays.
    EXPECT_EQ(RecordAt(out.code, 6), (Bytes{1, 0, 1, 4}));
    EXPECT_EQ(RecordAt(out.code, 10), (Bytes{1, 0, 1, 0}));
    EXPECT_EQ(RecordAt(out.code, 14), (Bytes{2, 0, 8, 33, 0xFF, 0xFF, 1, 32, 0, 44, 0}));
}

TEST(CompileLines, IfElseAndLoopFillTheirBlockFields) {
    CompileOutcome out = CompileWithPaging(0, {
                                                  "@IF V1=1",
                                                  "{",
                                                  "!V2=1",
                                                  "}",
                                                  "@ELSE",
                                                  "{",
                                                  "}",
                                                  "@LOOP V3<5",
                                                  "{",
                                                  "!V3=V3+1",
                                                  "}",
                                              });
    const Bytes kCode = {
        0,  0, 7,  29, 0, 1,  245, 235, 1, 255,              // 0: IF V1 = 1
        1,  0, 4,  8,  1, 34, 0,                             // 10: "{" kind 1, ends at 34
        2,  0, 7,  6,  0, 2,  245, 235, 1, 255,              // 17: V2 = 1
        3,  0, 4,  9,  1, 17, 0,                             // 27: "}" kind 1, block start 17
        4,  0, 1,  30,                                       // 34: ELSE
        5,  0, 4,  8,  1, 52, 0,                             // 38: "{" kind 1, ends at 52
        6,  0, 4,  9,  1, 45, 0,                             // 45: "}"
        7,  0, 7,  41, 0, 3,  249, 235, 5, 255,              // 52: LOOP V3 < 5
        8,  0, 4,  8,  2, 89, 0,                             // 62: "{" kind 2, ends at 89
        9,  0, 10, 6,  0, 3,  245, 0,   3, 238, 235, 1, 255, // 69: V3 = V3 + 1
        10, 0, 4,  9,  2, 52, 0,                             // 82: "}" kind 2, back to the LOOP at 52
        11, 0, 1,  31,                                       // 89: @end
        0,
    };
    EXPECT_EQ(out.code, kCode);
}

TEST(CompileLines, SwitchCasesSkipNestedBlocksAndEndAtTheirClosingLine) {
    CompileOutcome out = CompileWithPaging(0, {"@SWITCH", "{", "<(V1=1)", "{", "@BREAK", "}", "<", "}"});
    const Bytes kCode = {
        0, 0, 8, 42, 2,    18,   0, 48, 0,   60,  0,      // 0: SWITCH, cases at 18 and 48, end 60
        1, 0, 4, 8,  0,    67,   0,                       // 11: "{" ends at 67
        2, 0, 9, 10, 0xFF, 0xFF, 0, 1,  245, 235, 1, 255, // 18: choice without text, V1 = 1
        3, 0, 4, 8,  0,    48,   0,                       // 30: nested "{"
        4, 0, 1, 67,                                      // 37: BREAK
        5, 0, 4, 9,  0,    37,   0,                       // 41: nested "}"
        6, 0, 9, 10, 0xFF, 0xFF, 0, 0,  245, 0,   0, 255, // 48: "<"
        7, 0, 4, 9,  0,    18,   0,                       // 60: "}" of the case block
        8, 0, 1, 31,                                      // 67: @end
        0,
    };
    EXPECT_EQ(out.code, kCode);
}

TEST(CompileLines, CaseScanSeesLinesAsTheCompilerDoes) {
    CompileSourceFolder folder;
    folder.WriteSource("_DEF", {"_DEF", "#OPEN\t{"});
    // An indented choice, a "●" choice, a "{" reached through a define and a commented-out
    // choice: the scan must count exactly the two records the compiler makes of "<" lines.
    CompileOutcome out = folder.Compile({"@SELECT", "#OPEN", "  <One", "//<Not", "●Two", "}"});
    EXPECT_EQ(out.result, 0);
    EXPECT_EQ(RecordAt(out.code, 0), (Bytes{0, 0, 10, 33, 0xFF, 0xFF, 2, 20, 0, 36, 0, 48, 0}));
    EXPECT_EQ(RecordAt(out.code, 13), (Bytes{1, 0, 4, 8, 0, 55, 0}));
    EXPECT_EQ(RecordAt(out.code, 20)[3], 10);
    EXPECT_EQ(RecordAt(out.code, 32), (Bytes{3, 0, 1, 3}));
    EXPECT_EQ(RecordAt(out.code, 36)[3], 10);
    EXPECT_EQ(RecordAt(out.code, 48), (Bytes{5, 0, 4, 9, 0, 20, 0}));
}

TEST(CompileLines, LeadingBlanksGoFirstThenLeadingTabs) {
    struct IndentCase {
        const char* line;
        int opcode;
    };
    const IndentCase cases[] = {
        {"  !V2=1", 6}, {"\t\t!V2=1", 6}, {" \t !V2=1", 1}, {"  \t!V2=1", 6}, {"\t !V2=1", 1}, {"\t \t:L", 1},
    };
    CompileSourceFolder folder;
    for (const IndentCase& c : cases) {
        CompileOutcome out = folder.Compile({c.line});
        EXPECT_EQ(RecordAt(out.code, 0).at(3), c.opcode) << c.line;
    }
    // The blank after the tab stays the first character of the text.
    EXPECT_EQ(folder.Compile({"\t !V2=1"}).strings, (std::vector<std::string>{" !V2=1"}));
}

TEST(CompileLines, DefinesReplaceTheirFirstOccurrenceOnce) {
    CompileSourceFolder folder;
    folder.WriteSource("_DEF", {"_DEF", "#HERO Taro", "not a define", "#LONE"});
    CompileOutcome out =
        folder.Compile({"#PLACE School", ">#hero", "At #PLACE, #PLACE!", "#A [#A]", "Hi", "x#A"});
    const Bytes kCode = {
        0, 0, 3, 2,  0, 0, // the define line is a remark, upper-cased
        1, 0, 3, 13, 1, 0, // speaker "Taro": names match ignoring case
        2, 0, 3, 1,  2, 0, // text with the first #PLACE replaced
        3, 0, 1, 4,        // click wait
        3, 0, 3, 2,  3, 0, // "#A [#A]"
        4, 0, 3, 1,  4, 0, // "Hi"
        5, 0, 1, 4,        // click wait
        5, 0, 3, 1,  5, 0, // "x[#A]": replaced once, though the line came after a wait
        6, 0, 1, 4,  6, 0, 1, 31, 0,
    };
    EXPECT_EQ(out.code, kCode);
    EXPECT_EQ(out.strings, (std::vector<std::string>{"#PLACE SCHOOL", "Taro", "At School, #PLACE!", "#A [#A]",
                                                     "Hi", "x[#A]"}));
}

TEST(CompileLines, DuplicateLabelKeepsItsFirstNumberAndPosition) {
    CompileSourceFolder folder;
    CompileOutcome out = folder.Compile({":start", "Hi", ":START", "@GO Start"});
    const Bytes kCode = {
        0, 0, 2, 7,  0,    // label 0
        1, 0, 3, 1,  0, 0, // text
        2, 0, 1, 4,        // click wait
        2, 0, 2, 7,  0,    // the same label again
        3, 0, 3, 28, 1, 0, // GO "START"
        4, 0, 1, 31, 0,
    };
    EXPECT_EQ(out.code, kCode);
    EXPECT_EQ(out.labels, (std::vector<std::string>{"START"}));
    EXPECT_EQ(gCompilerState.labelOffsets[0], 5);
    EXPECT_EQ(out.errors, (std::vector<CompileError>{{3, "重複定義START"}}));
    EXPECT_EQ(out.result, 0);
}

TEST(CompileLines, ChoicesSpeakersWaitsAndRemarks) {
    CompileSourceFolder folder;
    CompileOutcome out = folder.Compile({"<(V1=2)Go", ">$2", ">＄３", "=", "\\", "; note", "// gone", "/x"});
    EXPECT_EQ(RecordAt(out.code, 0), (Bytes{0, 0, 9, 10, 0, 0, 0, 1, 245, 235, 2, 255}));
    EXPECT_EQ(RecordAt(out.code, 12), (Bytes{1, 0, 2, 12, 2}));
    EXPECT_EQ(RecordAt(out.code, 17), (Bytes{2, 0, 2, 12, 3}));
    EXPECT_EQ(RecordAt(out.code, 22), (Bytes{3, 0, 1, 5}));
    EXPECT_EQ(RecordAt(out.code, 26), (Bytes{4, 0, 1, 4}));
    EXPECT_EQ(RecordAt(out.code, 30), (Bytes{5, 0, 3, 2, 0xFF, 0xFF}));
    EXPECT_EQ(RecordAt(out.code, 36), (Bytes{6, 0, 1, 3}));
    EXPECT_EQ(RecordAt(out.code, 40), (Bytes{7, 0, 3, 2, 0xFF, 0xFF}));
}

// Lines of the same bytes share a string; lines that differ in letter case are two texts the
// player must read apart, and so are speaker names and choices.
TEST(CompileLines, StringsAreSharedOnlyByTheSameBytesAndEndMarksDropTheWait) {
    CompileSourceFolder folder;
    // "表" ends in the byte of "\" but is one character: its line still waits.
    CompileOutcome out = folder.Compile({"Good day", "GOOD DAY￥", "表", "x;; note", "Good day"});
    EXPECT_EQ(out.strings, (std::vector<std::string>{"Good day", "GOOD DAY", "表", "x"}));
    EXPECT_EQ(RecordAt(out.code, 6), (Bytes{1, 0, 1, 4}));
    EXPECT_EQ(RecordAt(out.code, 10), (Bytes{1, 0, 3, 1, 1, 0}));
    EXPECT_EQ(RecordAt(out.code, 16), (Bytes{2, 0, 3, 1, 2, 0}));
    EXPECT_EQ(RecordAt(out.code, 22), (Bytes{3, 0, 1, 4}));
    EXPECT_EQ(RecordAt(out.code, 36), (Bytes{4, 0, 3, 1, 0, 0}));

    CompileOutcome names = folder.Compile({">Mio", ">MIO", "@SELECT", "{", "<Yes", "<YES", "}", "@BG yes"});
    EXPECT_EQ(names.strings, (std::vector<std::string>{"Mio", "MIO", "Yes", "YES"}));
}

TEST(CompileLines, NameLinesFollowTheGameDefinition) {
    const std::vector<std::string> source = {"【Taro】Hello"};
    CompileSourceFolder folder;
    gGameConfig[kCfgNameLineMode] = 1;
    CompileOutcome nameOnly = folder.Compile(source);
    EXPECT_EQ(RecordAt(nameOnly.code, 0), (Bytes{0, 0, 3, 13, 0, 0}));
    EXPECT_EQ(nameOnly.strings, (std::vector<std::string>{"Taro"}));

    gGameConfig[kCfgNameLineMode] = 2;
    EXPECT_EQ(folder.Compile(source).strings, (std::vector<std::string>{"【Taro】Hello"}));
    gGameConfig[kCfgNameLineMode] = 0;
    EXPECT_EQ(RecordAt(folder.Compile(source).code, 0)[3], 1);
}

TEST(CompileLines, DefinitionListsKeepCleanedLinesAndNoRecords) {
    CompileSourceFolder folder;
    CompileOutcome etc =
        folder.Compile({"#RULE_ETC", "pict_a , 10 ;; note", "", ";x", "// x", "a//b", "\tb\tc"});
    EXPECT_EQ(etc.code, (Bytes{0}));
    EXPECT_EQ(etc.strings, (std::vector<std::string>{"#RULE_ETC", "PICT_A , 10 ", "A", "BC"}));

    CompileOutcome dictionary = folder.Compile({"#RULE_DIC", "", "", ";; gone", "b"});
    EXPECT_EQ(dictionary.strings, (std::vector<std::string>{"#RULE_DIC", "", "", "B"}));
    EXPECT_EQ(folder.Compile({"#RULE_ETC2", "Keep Case"}).strings,
              (std::vector<std::string>{"#RULE_ETC2", "Keep Case"}));
    EXPECT_EQ(folder.Compile({"#RULE_SPR", "a"}).strings, (std::vector<std::string>{"A"}));
}

// A correct program with the block and case shapes the compiler checks compiles to the very
// bytes it always has: a LOOP around IF and ELSE blocks, a plain block after an IF block, a
// remark between a SWITCH and its block, a BREAK inside an IF inside a case, and a SELECT.
TEST(CompileLines, CorrectBlocksAndCasesCompileAsTheyAlwaysHave) {
    CompileOutcome out = CompileWithPaging(
        0, {
               "!V1=0",   "@LOOP V1<2", "{",     "!V1=V1+1", "@IF V1=1", "{",        "!V2=V2+1", "}",
               "@ELSE",   "{",          "!V3=1", "}",        "}",        "@IF V4=0", "{",        "}",
               "{",       "!V4=1",      "}",     "@SWITCH",  "// which", "{",        "<(V1=2)",  "@IF V1=2",
               "{",       "@BREAK",     "}",     "!V5=99",   "<",        "!V5=1",    "}",        "Which?",
               "@SELECT", "{",          "<Yes",  "<No",      "}",
           });
    const Bytes kCode = {
        0,   0,   7,   6,   0,  1,   245, 235, 0,   255, 1,   0,   7,   41,  0,   1,   249, 235, 2,   255,
        2,   0,   4,   8,   2,  112, 0,   3,   0,   10,  6,   0,   1,   245, 0,   1,   238, 235, 1,   255,
        4,   0,   7,   29,  0,  1,   245, 235, 1,   255, 5,   0,   4,   8,   1,   77,  0,   6,   0,   10,
        6,   0,   2,   245, 0,  2,   238, 235, 1,   255, 7,   0,   4,   9,   1,   57,  0,   8,   0,   1,
        30,  9,   0,   4,   8,  1,   105, 0,   10,  0,   7,   6,   0,   3,   245, 235, 1,   255, 11,  0,
        4,   9,   1,   88,  0,  12,  0,   4,   9,   2,   10,  0,   13,  0,   7,   29,  0,   4,   245, 235,
        0,   255, 14,  0,   4,  8,   1,   136, 0,   15,  0,   4,   9,   1,   129, 0,   16,  0,   4,   8,
        1,   160, 0,   17,  0,  7,   6,   0,   4,   245, 235, 1,   255, 18,  0,   4,   9,   1,   143, 0,
        19,  0,   8,   42,  2,  182, 0,   232, 0,   254, 0,   20,  0,   1,   3,   21,  0,   4,   8,   0,
        5,   1,   22,  0,   9,  10,  255, 255, 0,   1,   245, 235, 2,   255, 23,  0,   7,   29,  0,   1,
        245, 235, 2,   255, 24, 0,   4,   8,   1,   222, 0,   25,  0,   1,   67,  26,  0,   4,   9,   1,
        211, 0,   27,  0,   7,  6,   0,   5,   245, 235, 99,  255, 28,  0,   9,   10,  255, 255, 0,   0,
        245, 0,   0,   255, 29, 0,   7,   6,   0,   5,   245, 235, 1,   255, 30,  0,   4,   9,   0,   182,
        0,   31,  0,   3,   1,  0,   0,   32,  0,   1,   0,   32,  0,   10,  33,  255, 255, 2,   35,  1,
        47,  1,   59,  1,   33, 0,   4,   8,   0,   66,  1,   34,  0,   9,   10,  1,   0,   0,   0,   245,
        0,   0,   255, 35,  0,  9,   10,  2,   0,   0,   0,   245, 0,   0,   255, 36,  0,   4,   9,   0,
        35,  1,   37,  0,   1,  31,  0,
    };
    EXPECT_EQ(out.result, 0);
    EXPECT_TRUE(out.errors.empty());
    EXPECT_EQ(out.code, kCode);
    EXPECT_EQ(out.strings, (std::vector<std::string>{"Which?", "Yes", "No"}));
}

TEST(CompileLines, BlockKindsDoNotLeakIntoTheNextScript) {
    CompileSourceFolder folder;
    folder.Compile({"@IF V1=1", "{", "}"});
    CompileOutcome plain = folder.Compile({"{", "}"});
    EXPECT_EQ(RecordAt(plain.code, 0), (Bytes{0, 0, 4, 8, 0, 14, 0}));
}

TEST(CompileLines, MissingSourcesAndMissingDefFail) {
    CompileSourceFolder folder;
    EXPECT_EQ(CompileScriptSource("NOSUCH"), 1);
    gScriptSourceNames.Clear();
    gScriptSourcePaths.Clear();
    ResetCompilerState();
    folder.WriteSource("LONELY", {"Hi"});
    EXPECT_EQ(CompileScriptSource("LONELY"), 1);
}

} // namespace
