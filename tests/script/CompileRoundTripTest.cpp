// Sources compiled by the compiler and run by the interpreter reach the values they compute.
#include "CompileTestSupport.h"
#include "InterpreterFixture.h"

namespace {

class CompileRoundTrip : public InterpreterTest {
  protected:
    // Compiles the source and runs it from its start in slot 0.
    void CompileAndRun(const std::vector<std::string>& lines) {
        CompileOutcome out = folder_.Compile(lines);
        ASSERT_EQ(out.result, 0);
        ASSERT_TRUE(out.errors.empty()) << out.errors.front().text;
        Install(GetCompiledScript());
        Run();
    }

    CompileSourceFolder folder_;
};

TEST_F(CompileRoundTrip, LoopsConditionsAndDefines) {
    CompileAndRun({
        "#STEPS 5",
        "@LOOP V1<#STEPS",
        "{",
        "    !V1=V1+1",
        "    @IF V1=3 !V2=V2+10",
        "}",
        "@IF V1=5",
        "{",
        "\t!V3=1",
        "}",
        "@ELSE",
        "{",
        "\t!V3=2",
        "}",
        "@GO SKIP",
        "!V4=99",
        ":skip",
        "!V4=V4+4",
    });
    EXPECT_EQ(gVarV[1], 5);
    EXPECT_EQ(gVarV[2], 10);
    EXPECT_EQ(gVarV[3], 1);
    EXPECT_EQ(gVarV[4], 4);
}

TEST_F(CompileRoundTrip, SwitchTakesTheFirstCaseThatHolds) {
    CompileAndRun({
        "!V1=2",  "@SWITCH", "{", "<(V1=1)", "{", "!V2=10", "}", "●(V1=2)", "{",        "!V2=20",
        "@BREAK", "!V2=99",  "}", "<",       "{", "!V2=30", "}", "}",       "!V4=V2+1",
    });
    EXPECT_EQ(gVarV[2], 20);
    EXPECT_EQ(gVarV[4], 21);
}

TEST_F(CompileRoundTrip, CaseJumpBranchesOnItsVariable) {
    CompileAndRun({
        "!V7=1",
        "@CJMP V7",
        "{",
        "<",
        "{",
        "!V2=10",
        "}",
        "<",
        "{",
        "!V2=20",
        "}",
        "}",
        "!V3=V2",
    });
    EXPECT_EQ(gVarV[2], 20);
    EXPECT_EQ(gVarV[3], 20);
}

// A block's kind ends with its "}": a plain block after a LOOP block at the same depth runs
// once and the story goes on, where it used to jump back to the old LOOP for ever.
TEST_F(CompileRoundTrip, APlainBlockAfterALoopBlockRunsOnce) {
    CompileAndRun({
        "@LOOP V1<3",
        "{",
        "!V1=V1+1",
        "}",
        "{",
        "!V2=V2+1",
        "}",
        "!V3=1",
    });
    EXPECT_EQ(gVarV[1], 3);
    EXPECT_EQ(gVarV[2], 1);
    EXPECT_EQ(gVarV[3], 1);
    EXPECT_EQ(gBlockDepth, 0);
}

// Remarks between a case table and its "{" are passed over, ";" as well as "//": the table
// keeps its cases and the story takes one.
TEST_F(CompileRoundTrip, RemarksBeforeTheCaseBlockArePassedOver) {
    for (const char* remark : {"; which one", "// which one", "/ which one"}) {
        SCOPED_TRACE(remark);
        SetUp();
        CompileAndRun({
            "!V1=2",
            "@SWITCH",
            remark,
            "",
            "{",
            "<(V1=1)",
            "!V2=10",
            "<(V1=2)",
            "!V2=20",
            "}",
            "!V3=V2",
        });
        EXPECT_EQ(gVarV[2], 20);
        EXPECT_EQ(gVarV[3], 20);
    }
}

} // namespace
