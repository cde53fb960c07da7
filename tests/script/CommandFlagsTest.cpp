// Flag and variable ranges set by script: FLAGSET, FLAGSET2, READFLAG, SEENFLAG, and the
// engine-state record of opcode 64. Ranges outside the arrays are refused whole.
#include <functional>

#include "CommandTestSupport.h"

namespace {

// prepare may be empty and check must not be. messages is the number of run-time messages
// expected, which is 0 unless a case says otherwise.
struct FlagCase {
    const char* line;
    std::function<void()> prepare;
    std::function<void()> check;
    bool savesSystemData;
    int messages = 0;
};

void ExpectV(int first, std::vector<int> values) {
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(gVarV[first + static_cast<int>(i)], values[i]) << "V" << first + static_cast<int>(i);
}

void ExpectE(int first, std::vector<int> bits) {
    for (size_t i = 0; i < bits.size(); ++i)
        EXPECT_EQ(TestEFlag(first + static_cast<int>(i)), bits[i]) << "E" << first + static_cast<int>(i);
}

class FlagCommandTest : public CommandTest {
  protected:
    // Steps each line on a fresh state; the system save is written only where the case says.
    void RunFlagCases(const std::vector<FlagCase>& cases) {
        for (const FlagCase& c : cases) {
            SCOPED_TRACE(c.line);
            SetUp();
            if (c.prepare) c.prepare();
            StepLine(c.line);
            c.check();
            std::vector<std::string> saves;
            if (c.savesSystemData) saves.push_back("SaveSystemData()");
            EXPECT_EQ(gRecordedCalls, saves);
            EXPECT_EQ(RunTimeMessages(), c.messages);
        }
    }
};

TEST_F(FlagCommandTest, FlagsetSetsOrClearsARange) {
    RunFlagCases({
        {"@FLAGSET V,10,20,5", nullptr,
         [] {
             // Indices 9 to 21 are checked: V9 and V21 stay 0, and the 11 entries from V10 to V20
             // become 5.
             ExpectV(9, {0, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 0});
         },
         false},
        {"@FLAGSET V,10,11,0", [] { gVarV[10] = gVarV[11] = 7; },
         [] {
             // For V a value of 0 leaves the range as it was, whereas for E (next cases) a 0
             // clears the bits.
             ExpectV(10, {7, 7});
         },
         false},
        {"@FLAGSET S,900,901,65535", nullptr, [] { EXPECT_EQ(gVarS[901], 65535); }, false},
        {"@FLAGSET E,3,5,0", [] { SetEFlag(3), SetEFlag(4), SetEFlag(5), SetEFlag(6); },
         [] {
             // Only changes to E flags write the system save; V, S and F ranges never do.
             ExpectE(3, {0, 0, 0, 1});
         },
         true},
        {"@FLAGSET E,998,999,1", nullptr,
         [] {
             ExpectE(997, {0, 1, 1});
         },
         true},
        {"@FLAGSET F,100,101,1", nullptr, [] { EXPECT_EQ(gFlagF[12], 0x30); }, false},
        {"@FLAGSET E,5,3,1", nullptr,
         [] {
             // A reversed range changes nothing but still writes the system save.
             ExpectE(3, {0, 0, 0});
         },
         true},
        {"@FLAGSET E,999,1000,1", nullptr, [] { ExpectE(999, {0}); }, false, 1},
        {"@FLAGSET V,9999,10000,1", nullptr, [] { ExpectV(9999, {0}); }, false, 1},
        {"@FLAGSET S,999,1000,1", nullptr, [] { EXPECT_EQ(gVarS[999], 0); }, false, 1},
    });
}

TEST_F(FlagCommandTest, Flagset2GivesEachEntryItsOwnValue) {
    RunFlagCases({
        {"@FLAGSET2 S,100,1,2,3", [] { gVarS[99] = gVarS[103] = 9; },
         [] {
             // The first number is the starting index, and each following value goes to the next
             // entry; S99 and S103 around the range stay 9.
             EXPECT_EQ(std::vector<int>(gVarS + 99, gVarS + 104), (std::vector<int>{9, 1, 2, 3, 9}));
         },
         false},
        {"@FLAGSET2 V,5,-1,0,7", [] { gVarV[6] = 4; },
         [] {
             // Unlike FLAGSET, FLAGSET2 writes a value of 0, so V6 goes from 4 to 0.
             ExpectV(5, {-1, 0, 7});
         },
         false},
        {"@FLAGSET2 S,7,-2", nullptr, [] { EXPECT_EQ(gVarS[7], -2); }, false},
        {"@FLAGSET2 E,10,1,0,1", [] { SetEFlag(11); },
         [] {
             ExpectE(10, {1, 0, 1});
         },
         true},
        {"@FLAGSET2 S,998,1,2,3", nullptr, [] { EXPECT_EQ(gVarS[998], 0); }, false, 1},
    });
}

TEST_F(FlagCommandTest, ReadflagSetsARangeAndAlwaysWritesTheSystemSave) {
    RunFlagCases({
        {"@READFLAG 1,100,102", nullptr,
         [] {
             // The first argument 1 sets and 0 clears, over an inclusive range; the flags just
             // outside it stay 0.
             EXPECT_EQ((std::vector<int>{TestReadFlag(99), TestReadFlag(100), TestReadFlag(102),
                                         TestReadFlag(103)}),
                       (std::vector<int>{0, 1, 1, 0}));
         },
         true},
        {"@READFLAG 0,100,100", [] { SetReadFlag(100); }, [] { EXPECT_EQ(TestReadFlag(100), 0); }, true},
        {"@READFLAG 1,100,99", nullptr, [] { EXPECT_EQ(TestReadFlag(100), 0); }, true},
        {"@READFLAG 1,-1,5", nullptr, [] { EXPECT_EQ(TestReadFlag(0), 0); }, false, 1},
        {"@READFLAG 1,524287,524288", nullptr, [] { EXPECT_EQ(TestReadFlag(524287), 0); }, false, 1},
    });
}

TEST_F(FlagCommandTest, SeenflagTakesItsRangeFromTheCgList) {
    // SEENFLAG looks up its two names in the CG list without regard to case (cg01 finds CG01) and
    // uses their indices as the range.
    auto list = [] {
        for (const char* name : {"CG01", "CG02", "CG03"})
            gCgNameList.Add(name);
    };
    auto seen = [] { return std::vector<int>{TestSeenFlag(0), TestSeenFlag(1), TestSeenFlag(2)}; };
    RunFlagCases({
        {"@SEENFLAG 1,cg01,cg02", list,
         [&] {
             EXPECT_EQ(seen(), (std::vector<int>{1, 1, 0}));
         },
         true},
        {"@SEENFLAG 0,cg02,cg03", [&] { list(), SetSeenFlag(1), SetSeenFlag(2); },
         [&] {
             EXPECT_EQ(seen(), (std::vector<int>{0, 0, 0}));
         },
         true},
        {"@SEENFLAG 1,cg01,cg09", list,
         [&] {
             // An unknown name or a reversed pair changes nothing and writes no save.
             EXPECT_EQ(seen(), (std::vector<int>{0, 0, 0}));
         },
         false},
        {"@SEENFLAG 1,cg03,cg01", list,
         [&] {
             EXPECT_EQ(seen(), (std::vector<int>{0, 0, 0}));
         },
         false},
    });
}

TEST_F(CommandTest, StateRecordMarksItsSlotAndTakesTwoValues) {
    for (int preset : {0, 7}) {
        SCOPED_TRACE(preset);
        SetUp();
        ScriptAssembler a;
        a.Record(64);
        // The byte 2 is the count of values that follow. kVarBaseQ + 5 stands for the literal 5
        // and kVarBaseV + 3 for V3.
        a.Byte(2);
        a.U16(kVarBaseQ + 5); // the literal 5
        a.U16(kVarBaseV + 3); // V3
        a.End();
        Install(a.Finish());
        gVarV[3] = -4;
        gVarS[440] = preset;
        StepInstalled();
        // S440 becomes 1 when it was 0 and keeps any other value. S441 and S442 take the two
        // values in order.
        EXPECT_EQ(gVarS[440], preset == 0 ? 1 : preset);
        EXPECT_EQ(gVarS[441], 5);
        EXPECT_EQ(gVarS[442], -4);
    }

    ScriptAssembler a;
    a.Record(64);
    // The count of 30 goes beyond the two values that follow.
    a.Byte(30);
    a.U16(kVarBaseQ + 5);
    a.U16(kVarBaseQ + 6);
    a.End();
    Install(a.Finish());
    StepInstalled();
    EXPECT_EQ(RunTimeMessages(), 1);
    // The record gives one message and is not run; the position moves to 3 plus the byte at offset
    // 2 of the code.
    EXPECT_EQ(gScriptSlots[0].pos, 3 + gScriptSlots[0].code[2]);
}

} // namespace
