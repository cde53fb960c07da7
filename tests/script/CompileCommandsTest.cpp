// Command lines: which keyword a line takes, and the operands each keyword writes.
#include "CompileTestSupport.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct CommandCase {
    const char* line;
    Bytes records; // the records of source line 0
};

// Compiles the line alone; the code must be its records, then "@end" (line 1) and the 0 byte.
void ExpectRecords(CompileSourceFolder& folder, const CommandCase& c) {
    CompileOutcome out = folder.Compile({c.line});
    Bytes expected = c.records;
    expected.insert(expected.end(), {1, 0, 1, 31, 0});
    // The line is streamed because one assertion serves every case of a table, and the message
    // must name the failing one.
    EXPECT_EQ(out.code, expected) << c.line;
}

// A shorter keyword must not take a line meant for a longer one. For example, "@BGKEEP x" gets
// opcode 17 rather than BG's 16. "@BG" without its blank matches no entry and compiles like an
// unknown command, as opcode 14.
TEST(CompileCommands, KeywordsAreTakenByTheFirstPrefixInTableOrder) {
    const CommandCase kCases[] = {
        {"@BG x", {0, 0, 4, 16, 1, 0, 0}},
        {"@BGKEEP x", {0, 0, 4, 17, 1, 0, 0}},
        {"@BG", {0, 0, 3, 14, 0, 0}}, // "BG " needs its blank
        {"@TITLEMODE 1", {0, 0, 2, 115, 1}},
        {"@TITLE x", {0, 0, 3, 44, 0, 0}},
        {"@CALL2 x", {0, 0, 3, 108, 0, 0}},
        {"@CALL x", {0, 0, 3, 27, 0, 0}},
        {"@FLAGSET2 V,1,2", {0, 0, 7, 112, 2, 1, 1, 0, 2, 0}},
        {"@FLAGSET V,1,2,3", {0, 0, 8, 111, 2, 1, 0, 2, 0, 3, 0}},
        {"@GAMEOVER", {0, 0, 1, 78}},
        {"@GAMEINIT", {0, 0, 1, 40}},
        {"@OBJECT m,2", {0, 0, 4, 109, 0, 0, 2}},
        {"@OBJ_DEL 3", {0, 0, 2, 60, 3}},
        {"*cls", {0, 0, 1, 84}},
    };
    CompileSourceFolder folder;
    for (const CommandCase& c : kCases)
        ExpectRecords(folder, c);
}

// Multi-byte operands are written low byte first. 500 is 0x01F4, written F4,01. 300 is written
// 2C,01. 70000 is 0x011170, written 70,11,01,00. -2 is written FE,FF. Variable operands are
// addresses from ParseVariableAddress. For example, S1 is 53001 = 0xCF09, E4 is 50004 = 0xC354,
// and a bare 1 is 55101 = 0xD73D. Missing arguments take fixed defaults: ROLLMODE's fourth field
// is 40, and FACE with nothing writes 1,FF,FF.
TEST(CompileCommands, OperandsFollowEachKeywordsFields) {
    const CommandCase kCases[] = {
        // Blanks anywhere in the arguments go; names are upper-cased; 2000 ms is TimeByte 147.
        {"@bg  Pic_01 , 2000", {0, 0, 4, 16, 147, 0, 0}},
        {"@GRA x,0", {0, 0, 4, 16, 0, 0, 0}},
        {"@JMP next", {0, 0, 4, 26, 0, 0, 0}},
        {"@CHAIN next", {0, 0, 4, 26, 1, 0, 0}},
        {"@SET_SPR R", {0, 0, 2, 104, 3}},
        {"@SET_SPR X,10,,30", {0, 0, 9, 104, 0, 3, 10, 0, 0xFF, 0x7F, 30, 0}},
        {"@SET_SPR A,128", {0, 0, 5, 104, 2, 1, 128, 0}},
        {"@SPR A,-,,1000", {0, 0, 9, 18, 137, 3, 0, 0, 1, 0, 0xFF, 0xFF}},
        {"@SPR 0", {0, 0, 3, 18, 0, 0}},
        {"@BRING FAST,1,2", {0, 0, 5, 43, 0, 2, 1, 2}},
        {"@BRING SLOW", {0, 0, 3, 43, 2, 0}},
        {"@WATCH ON", {0, 0, 2, 57, 255}},
        {"@WATCH 3,V7", {0, 0, 4, 57, 3, 7, 0}},
        {"@OBJ 1,2,3", {0, 0, 8, 73, 3, 0x3D, 0xD7, 0x3E, 0xD7, 0x3F, 0xD7}},
        {"@OBJ V1,2,3,,5", {0, 0, 8, 73, 3, 1, 0, 0x3E, 0xD7, 0x3F, 0xD7}},
        {"@OBJ S1,2,3,E4", {0, 0, 10, 73, 4, 0x09, 0xCF, 0x3E, 0xD7, 0x3F, 0xD7, 0x54, 0xC3}},
        {"@UNTIL CV", {0, 0, 2, 39, 1}},
        {"@UNTIL BGZ", {0, 0, 2, 39, 3}},
        {"@UNTIL", {0, 0, 2, 39, 0}},
        {"@ROLLMODE 1,10,2", {0, 0, 7, 76, 1, 10, 0, 2, 0, 40}},
        {"@ROLLMODE 1,10,2,30", {0, 0, 7, 76, 1, 10, 0, 2, 0, 30}},
        {"@FACE f,5", {0, 0, 4, 71, 5, 0, 0}},
        {"@FACE f,x", {0, 0, 4, 71, 1, 0, 0}},
        {"@FACE", {0, 0, 4, 71, 1, 0xFF, 0xFF}},
        {"@SEOFF", {0, 0, 2, 23, 255}},
        {"@SEOFF 2", {0, 0, 2, 23, 2}},
        {"@DEL_CHAR -1", {0, 0, 2, 88, 255}},
        {"@BG_ANIM !anim,2000", {0, 0, 5, 105, 0, 0, 147, 0}},
        {"@BG_ANIM anim", {0, 0, 5, 105, 0, 0, 1, 1}},
        {"@SYNC 500,T,txt,1,2", {0, 0, 10, 116, 0xF4, 1, 1, 0, 0, 1, 0, 2, 0}},
        {"@SYNC 500,m,x,7", {0, 0, 8, 116, 0xF4, 1, 4, 0, 0, 7, 0}},
        {"@SYNC 100,W", {0, 0, 4, 116, 100, 0, 6}},
        {"@SYNC 0,T,x", {0, 0, 4, 116, 0, 0, 0}},
        {"@SCROLL pic,1", {0, 0, 5, 75, 0, 0, 1, 1}},
        {"@READFLAG 1,100,70000", {0, 0, 10, 102, 1, 100, 0, 0, 0, 0x70, 0x11, 0x01, 0}},
        {"@OBJ_IN 2,500,10,20", {0, 0, 11, 61, 0, 2, 0xF4, 1, 10, 0, 20, 0, 0, 0}},
        {"@OBJ_MOV 2", {0, 0, 11, 61, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"@SHAKE 1,20,300", {0, 0, 6, 35, 1, 20, 0, 0x2C, 0x01}},
        {"@MAINTENANCE 3", {0, 0, 2, 66, 3}},
        {"@UPDATE", {0, 0, 2, 79, 0}},
        {"@CLRS", {0, 0, 2, 19, 1}},
        {"@MUSIC -2", {0, 0, 3, 25, 0xFE, 0xFF}},
        {"@SETNAME", {0, 0, 4, 53, 0xFF, 0xFF, 0}},
        {"@CV v001 ;; note", {0, 0, 3, 20, 0, 0}},
        {"@MFADE 10,rule", {0, 0, 5, 86, 10, 0, 0, 0}},
        {"@CHG_TW w,1,2,3,4,5,6,7,8,9,10",
         {0, 0, 23, 91, 0, 0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0, 8, 0, 9, 0, 10, 0}},
        {"@IF V1=1 @JMP A", {0, 0, 7, 29, 0, 1, 245, 235, 1, 255, 0, 0, 4, 26, 0, 0, 0}},
        {"@IF V1=1 !V2=3", {0, 0, 7, 29, 0, 1, 245, 235, 1, 255, 0, 0, 7, 6, 0, 2, 245, 235, 3, 255}},
        {"@LOOP", {0, 0, 7, 41, 0, 0, 245, 0, 0, 255}},
    };
    CompileSourceFolder folder;
    for (const CommandCase& c : kCases)
        ExpectRecords(folder, c);
}

// Each time goes through "@UPDATE", so only the last byte of the record differs. Values up to 128
// are kept; 129 still stores 128 and 2000 stores 147. 12799 is the last value below 255, while
// 12800, 25599 and -1 all store 255.
TEST(CompileCommands, TimeBytes) {
    const std::pair<std::string, int> kCases[] = {
        {"0", 0},       {"128", 128},   {"129", 128},   {"2000", 147},
        {"12799", 254}, {"12800", 255}, {"25599", 255}, {"-1", 255},
    };
    CompileSourceFolder folder;
    for (const auto& [time, stored] : kCases) {
        std::string line = "@UPDATE " + time;
        // c_str() stays valid because line outlives the call to ExpectRecords.
        ExpectRecords(folder, {line.c_str(), {0, 0, 2, 79, static_cast<uint8_t>(stored)}});
    }
}

TEST(CompileCommands, StringOperandsAndTheirCase) {
    CompileSourceFolder folder;
    // Blanks around the comma go and the name is upper-cased. The empty third field of the SPR
    // case adds no string, so only "A" and "-" are stored.
    EXPECT_EQ(folder.Compile({"@bg  Pic_01 , 2000"}).strings, (std::vector<std::string>{"PIC_01"}));
    EXPECT_EQ(folder.Compile({"@CALL2 sub : lab"}).strings, (std::vector<std::string>{"SUB:LAB"}));
    EXPECT_EQ(folder.Compile({"@SPR A,-,,1000"}).strings, (std::vector<std::string>{"A", "-"}));
    // WEB keeps the letter case of its address.
    CompileOutcome web = folder.Compile({"@WEB Www.Example.com/Page"});
    EXPECT_EQ(web.strings, (std::vector<std::string>{"Www.Example.com/Page"}));
    // code[3] is the first record's opcode, after the two line bytes and the length byte.
    EXPECT_EQ(web.code[3], 70);
    // The "//" of an address is not a remark; one after a blank still is.
    EXPECT_EQ(folder.Compile({"@WEB https://Example.com/a // home page"}).strings,
              (std::vector<std::string>{"https://Example.com/a"}));
    // Here "//" follows a blank, so it starts a remark and only the name remains.
    EXPECT_EQ(folder.Compile({"@BG room // the hall"}).strings, (std::vector<std::string>{"ROOM"}));
}

TEST(CompileCommands, UnknownCommandsKeepTheirLineAndAreReported) {
    CompileSourceFolder folder;
    CompileOutcome out = folder.Compile({"@foo Bar"});
    // An unknown keyword still gets a record, opcode 14 with string 0. The string keeps the raw
    // line, while the error upper-cases it. A result of 0 means the image is still accepted.
    EXPECT_EQ(RecordAt(out.code, 0), (Bytes{0, 0, 3, 14, 0, 0}));
    EXPECT_EQ(out.strings, (std::vector<std::string>{"@foo Bar"}));
    EXPECT_EQ(out.errors, (std::vector<CompileError>{{1, "Syntax: FOO BAR"}}));
    EXPECT_EQ(out.result, 0);

    // A case table cannot follow a condition on the same line.
    CompileOutcome afterIf = folder.Compile({"@IF V1=1 @CJMP"});
    // The IF record takes 10 bytes (3 header bytes plus a length of 7), so the record that
    // replaces CJMP starts at offset 10.
    EXPECT_EQ(RecordAt(afterIf.code, 10), (Bytes{0, 0, 3, 14, 0, 0}));
    EXPECT_EQ(afterIf.errors, (std::vector<CompileError>{{1, "Syntax: CJMP"}}));
}

// Bare digits add 55100, and each prefix letter has its own base (B 10000, F 40000, S 53000…). An
// unknown letter, empty text or a lower-case letter gives -1. V alone gives 0, and digits after V
// stop at the first non-digit.
TEST(CompileCommands, ParseVariableAddress) {
    const std::pair<const char*, int> kCases[] = {
        {"12", 55112}, {"0", 55100},  {"S6", 53006}, {"X5", -1},    {"", -1},
        {"V", 0},      {"V12X", 12},  {"B3", 10003}, {"F7", 40007}, {"E1", 50001},
        {"D2", 51002}, {"R5", 52005}, {"L1", 54001}, {"G9", 55009}, {"v1", -1},
    };
    for (const auto& [text, address] : kCases)
        EXPECT_EQ(ParseVariableAddress(text), address) << text;
    // A long run of digits saturates instead of overflowing.
    EXPECT_GT(ParseVariableAddress("V99999999999999"), 0xFFFF);
}

// The last field is the end offset: the 9-byte CJMP record plus the 7-byte "{" record put the
// closing "}" at 16.
TEST(CompileCommands, CaseTableOperands) {
    CompileSourceFolder folder;
    // CJMP without an operand branches on S6; the end is the "}" that closes the case block.
    EXPECT_EQ(RecordAt(folder.Compile({"@CJMP", "{", "}"}).code, 0),
              (Bytes{0, 0, 6, 52, 0x0E, 0xCF, 0, 16, 0}));
    // The literal 9999 becomes 55100 + 9999 = 65099 = 0xFE4B, written 4B,FE.
    EXPECT_EQ(RecordAt(folder.Compile({"@CJMP 9999", "{", "}"}).code, 0),
              (Bytes{0, 0, 6, 52, 0x4B, 0xFE, 0, 16, 0}));
    CompileOutcome map = folder.Compile({"@CLICKMAP room1", "{", "}"});
    EXPECT_EQ(map.result, 0);
    // CLICKMAP writes string index 0 in place of a variable address, followed by the same end
    // offset of 16.
    EXPECT_EQ(RecordAt(map.code, 0), (Bytes{0, 0, 6, 34, 0, 0, 0, 16, 0}));
    EXPECT_EQ(map.strings, (std::vector<std::string>{"ROOM1"}));
}

} // namespace
