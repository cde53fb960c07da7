// Sources the compiler reports, with the line of the first report, and whether the image is
// refused (a limit whose image would be corrupt) or still sound.
#include "CompileTestSupport.h"

namespace {

// Returns count copies of one line, for sources that must reach a size limit.
std::vector<std::string> Repeat(const std::string& line, int count) {
    return std::vector<std::string>(count, line);
}

// Joins the parts in order into one source.
std::vector<std::string> Concat(std::vector<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

std::vector<std::string> NumberedLabels(int count) {
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i)
        lines.push_back(":L" + std::to_string(i));
    return lines;
}

// Each "+1" lengthens the single expression record: 82 terms still fit, while 90 pass the 255-byte
// record limit.
std::string LongAssignment(int terms) {
    std::string line = "!V1=1";
    for (int i = 0; i < terms; ++i)
        line += "+1";
    return line;
}

// Each value comes with its leading comma, so the result can follow an argument already written.
std::string Values(int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += ",1";
    return text;
}

// result is 1 when the image is refused and 0 when it stays sound. leadingErrors are checked as a
// prefix, in order, and later reports are ignored.
struct RefusedSource {
    const char* what;
    std::vector<std::string> lines;
    int result;
    std::vector<CompileError> leadingErrors;
};

// Several reports come in a fixed order: an unclosed block is reported at the line past the end
// (@end) first, then once for each "{" left open, in source order.
TEST(CompileErrors, EveryLimitIsReportedWithItsLine) {
    const RefusedSource kCases[] = {
        {"unclosed case block", {"@SELECT", "{", "<a"}, 1, {{1, "ケースブロックが閉じていない"}}},
        {"257th label", NumberedLabels(257), 1, {{257, "ラベル数が256超L256"}}},
        {"101 cases", Concat({{"@SELECT", "{"}, Repeat("<a", 101), {"}"}}), 1, {{1, "ケースが100を超えた"}}},
        {"31 cases of a CJMP",
         Concat({{"Hi", "@CJMP V1", "{"}, Repeat("<a", 31), {"}"}}),
         1,
         {{2, "選択肢が30を超えた。"}}},
        {"code over 60000 bytes", Repeat("@SLEEP 1", 10000), 1, {{10000, "スクリプトが長すぎる"}}},
        {"record over 255 bytes", {LongAssignment(90)}, 1, {{1, "コマンドが長すぎる"}}},
        {"unclosed block",
         {"{", "Hi\\"},
         1,
         {{3, "ブロック { } がおかしい。@end"}, {1, "この { が閉じていない"}}},
        {"block left open after a closed one",
         {"{", "{", "}", "Hi"},
         1,
         {{5, "ブロック { } がおかしい。@end"}, {1, "この { が閉じていない"}}},
        {"two blocks left open",
         {"Hi", "{", "{"},
         1,
         {{4, "ブロック { } がおかしい。@end"}, {2, "この { が閉じていない"}, {3, "この { が閉じていない"}}},
        {"unknown keyword", {"@FOO"}, 0, {{1, "Syntax: FOO"}}},
        {"BG without its blank", {"Hi", "@BG"}, 0, {{2, "Syntax: BG"}}},
        {"BG without a name", {"@BG , 10"}, 0, {{1, "パラメータ不正"}}},
        {"stray block end", {"}"}, 0, {{1, "ブロック { } がおかしい。}"}}},
        {"tenth nesting level",
         Concat({Repeat("{", 10), Repeat("}", 10)}),
         0,
         {{10, "ブロックネストが10段を超えた。{"}}},
        {"operand address too high", {"@SELECT V70000", "{", "}"}, 0, {{1, "変数範囲外 V70000"}}},
        {"literal operand too high", {"@CJMP 10000", "{", "}"}, 0, {{1, "変数範囲外 10000"}}},
        {"six sprite names", {"@SPR a,b,c,d,e,f"}, 0, {{1, "パラメータ不正"}}},
        {"126 flag values", {"@FLAGSET2 V,1" + Values(126)}, 0, {{1, "パラメータ不正"}}},
        {"scroll speed not a number", {"@SCROLL a,1,x"}, 0, {{1, "パラメータ不正"}}},
        {"expression variable out of range", {"!V10000=1"}, 0, {{1, "変数範囲外 V10000"}}},
        {"NUL in a script line", {"ok", std::string("a\0b", 3)}, 1, {{2, "NUL文字がある"}}},
        {"NUL in a definition line", {"#RULE_ETC", std::string("a\0b", 3)}, 1, {{2, "NUL文字がある"}}},
    };
    CompileSourceFolder folder;
    for (const RefusedSource& c : kCases) {
        CompileOutcome out = folder.Compile(c.lines);
        EXPECT_EQ(out.result, c.result) << c.what;
        // The slice below needs at least this many errors. ASSERT leaves the test, so later cases
        // are not run after a failure here.
        ASSERT_GE(out.errors.size(), c.leadingErrors.size()) << c.what;
        EXPECT_EQ(std::vector<CompileError>(out.errors.begin(), out.errors.begin() + c.leadingErrors.size()),
                  c.leadingErrors)
            << c.what;
    }
}

TEST(CompileErrors, SoundImagesStayWithinTheirLimits) {
    CompileSourceFolder folder;
    // 9999 records of 6 bytes and "@end" leave just room for the closing byte.
    CompileOutcome longest = folder.Compile(Repeat("@SLEEP 1", 9999));
    EXPECT_EQ(longest.result, 0);
    EXPECT_EQ(longest.code.size(), 60000u - 1);
    EXPECT_EQ(folder.Compile(NumberedLabels(256)).result, 0);
    EXPECT_EQ(folder.Compile({LongAssignment(82)}).result, 0);
}

// A choice set holds 30 cases: every kind of case table takes 30 and refuses a 31st where it
// is written, nested cases not counted.
TEST(CompileErrors, CaseTablesHoldThirtyCases) {
    CompileSourceFolder folder;
    for (const char* table : {"@SELECT", "@CLICKMAP map", "@SWITCH", "@CJMP V1"}) {
        const auto tableOf = [table](int cases) {
            return Concat(
                {{"Hi", table, "{"}, Repeat("<a", cases), {"{", "@SELECT", "{", "<b", "<c", "}", "}", "}"}});
        };
        CompileOutcome full = folder.Compile(tableOf(30));
        EXPECT_EQ(full.result, 0) << table;
        EXPECT_TRUE(full.errors.empty()) << table;
        CompileOutcome over = folder.Compile(tableOf(31));
        EXPECT_EQ(over.result, 1) << table;
        EXPECT_EQ(over.errors, (std::vector<CompileError>{{2, "選択肢が30を超えた。"}})) << table;
    }
}

TEST(CompileErrors, ClippedOperandsStillMakeSoundRecords) {
    CompileSourceFolder folder;
    // With no name, the BG record shrinks to one byte with opcode 0, so the code stays well
    // formed.
    EXPECT_EQ(RecordAt(folder.Compile({"@BG , 10"}).code, 0), (std::vector<uint8_t>{0, 0, 1, 0}));
    // Five names at most: the sixth is dropped.
    CompileOutcome sprites = folder.Compile({"@SPR a,b,c,d,e,f"});
    // code[5] is the name count, capped at 5, and the length byte is 3 + 2 × 5 = 13.
    EXPECT_EQ(sprites.code[5], 5);
    EXPECT_EQ(sprites.code[2], 3 + 2 * 5);
    // 125 values fill the record to its 255 bytes.
    CompileOutcome flags = folder.Compile({"@FLAGSET2 V,1" + Values(126)});
    // The record stops at the 255-byte length limit, holding 125 of the 126 values.
    EXPECT_EQ(flags.code[2], 255);
    EXPECT_EQ(flags.code[5], 125);
    // The out-of-range address V70000 leaves 0xFF in byte 4 of the record.
    EXPECT_EQ(RecordAt(folder.Compile({"@SELECT V70000"}).code, 0)[4], 0xFF);
}

} // namespace
