// The set definitions expand into one composite per combination of body, face and parts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ScriptReporter.h"
#include "core/ScriptVariables.h"
#include "core/SetDefinitions.h"
#include "scene/Graph.h"
#include "scene/GraphSprite.h"

namespace {

// Wraps raw text into the line list that the expander reads.
TextLineList Lines(const std::string& text) {
    TextLineList lines;
    lines.SetText(text);
    return lines;
}

// Expands with 0 as the second argument and returns what the expander left in the global sprite
// definitions.
std::vector<std::string> Expand(const std::string& text) {
    ExpandSetDefinitions(Lines(text), 0);
    return gSpriteDefs.Lines();
}

class SetDefinitions : public ::testing::Test {
  protected:
    void SetUp() override {
        // Collects every reported message so tests can count the reports each limit makes.
        SetScriptMessageSink([this](int, const std::string& text) { messages_.push_back(text); });
    }
    // Clears the sink and every global the expander fills, including all kVariationKeyLimit
    // variant choices, so each test starts empty.
    void TearDown() override {
        SetScriptMessageSink(nullptr);
        gSpriteDefs.Clear();
        gVariationKeys.clear();
        for (int i = 0; i < kVariationKeyLimit; ++i)
            gVarS[VariantChoice + i] = 0;
    }
    std::vector<std::string> messages_;
};

struct ExpansionCase {
    const char* what;
    const char* source;
    std::vector<std::string> expected;
};

TEST_F(SetDefinitions, ExpandEveryCombinationOfTheBlock) {
    // In the first case, PREFIX A with CHR_A and bodies 01 and 02 under face SMILE give two
    // composites: the name line "#A01SMILE", then the prefixed body and face lines, with any
    // offsets kept, for each. The last case drops the passage, the remark, "A//B" and the block
    // with no prefix, turns "plain" into "PLAIN", and keeps the "#" lines.
    const ExpansionCase cases[] = {
        {"bodies and a face with offsets",
         "#RULE_SPR2\nPREFIX:A:CHR_A\n{\nBODY:01:_B1\nBODY:02:_B2,10,0\nFACE:SMILE:_F1,120,80\n}",
         {"#A01SMILE", "CHR_A_B1", "CHR_A_F1,120,80", "#A02SMILE", "CHR_A_B2,10,0", "CHR_A_F1,120,80"}},
        {"faces times parts; an empty part picture adds no line",
         "PREFIX:B:P\n{\nBODY:X:_X\nFACE:F:_F\nPARTS:M1:_M1\nPARTS:M0:\n}",
         {"#BXFM1", "P_X", "P_F", "P_M1", "#BXFM0", "P_X", "P_F"}},
        {"second parts multiply the parts",
         "PREFIX:C:Q\n{\nBODY:1:_1\nFACE:F:_F\nPARTS:P:_P\nPARTS2:S:_S,1,2\nPARTS2:T:_T\n}",
         {"#C1FPS", "Q_1", "Q_F", "Q_P", "Q_S,1,2", "#C1FPT", "Q_1", "Q_F", "Q_P", "Q_T"}},
        {"parts without faces stand alone; a body with neither yields nothing",
         "PREFIX:D:R\n{\nBODY:1:_1\nPARTS:P:_P\n}\n{\nBODY:2:_2\n}",
         {"#D1P", "R_1", "R_P"}},
        {"passages, remarks and plain lines; the first line is content unless it is a rule",
         "#KEEP\nPASS_START\nHIDDEN\nPASS_END\n; remark\nA//B\nplain\n{\ndropped\n}\n#END",
         {"#KEEP", "PLAIN", "#END"}},
    };
    for (const ExpansionCase& c : cases)
        EXPECT_EQ(Expand(c.source), c.expected) << c.what;
}

TEST_F(SetDefinitions, PrefixesCollectTheirBodiesForTheVariants) {
    // One prefix records its key A along with its bodies in order.
    Expand("PREFIX:A:CHR_A\n{\nBODY:01:_B1\nBODY:02:_B2\nFACE:SMILE:_F1\n}");
    ASSERT_EQ(gVariationKeys.size(), 1u);
    EXPECT_EQ(gVariationKeys[0].bodies, (std::vector<std::string>{"01", "02"}));
    EXPECT_EQ(ApplyNameVariation("#A01SMILE"), "#A01SMILE") << "no choice made";
    // A choice of 2 picks the second body, so 01 in the name becomes 02; 0 leaves names alone.
    gVarS[VariantChoice] = 2;
    EXPECT_EQ(ApplyNameVariation("#A01SMILE"), "#A02SMILE");
    EXPECT_EQ(ApplyNameVariation("#B01SMILE"), "#B01SMILE") << "the key is not in the name";
    gVarS[VariantChoice] = 3;
    EXPECT_EQ(ApplyNameVariation("#A01SMILE"), "#A01SMILE") << "a choice past the list changes nothing";
}

TEST_F(SetDefinitions, LimitsAreReportedAndTheRestIsLeftOut) {
    // With no prefix there is nothing to build a name from: no output and one report.
    EXPECT_TRUE(Expand("{\nBODY:1:_1\nFACE:F:_F\n}").empty()) << "a block before any prefix";
    EXPECT_EQ(messages_.size(), 1u);
    std::string many = "PREFIX:A:P\n{\n";
    for (int i = 0; i < 301; ++i)
        many += "BODY:" + std::to_string(i) + ":_B\n";
    many += "FACE:F:_F\n}";
    // Only the first 300 of the 301 bodies are kept; each pairs with the one face for name, body
    // and face lines, giving 900, plus one more report.
    EXPECT_EQ(Expand(many).size(), 300u * 3);
    EXPECT_EQ(messages_.size(), 2u);
    std::string prefixes;
    for (int i = 0; i < 101; ++i)
        prefixes += "PREFIX:K" + std::to_string(i) + ":P\n";
    // 101 prefixes keep only 100 keys.
    Expand(prefixes);
    EXPECT_EQ(gVariationKeys.size(), 100u);
}

TEST_F(SetDefinitions, TheOutputStopsAtFiftyThousandLines) {
    std::string text = "PREFIX:A:P\n{\n";
    for (int i = 0; i < 300; ++i)
        text += "BODY:" + std::to_string(i) + ":_B\n";
    for (int i = 0; i < 60; ++i)
        text += "FACE:" + std::to_string(i) + ":_F\n";
    text += "}";
    // 300 bodies times 60 faces is 18000 composites of 3 lines, 54000 in all, cut at 50000 with a
    // single report.
    EXPECT_EQ(Expand(text).size(), 50000u);
    EXPECT_EQ(messages_.size(), 1u);
}

TEST(CharacterDrawOrder, TheTablesSayWhichSlotIsDrawnAtEachStep) {
    struct Case {
        int count, order;
        std::vector<int> slots;
    };
    // For instance, with 5 sprites order 0 draws slots 0, 4, 1, 3, 2, while order 5 or -1 draws
    // them in slot order.
    const Case cases[] = {{1, 0, {0}},
                          {2, 0, {0, 1}},
                          {2, 1, {1, 0}},
                          {3, 0, {0, 2, 1}},
                          {3, 1, {2, 1, 0}},
                          {4, 0, {0, 3, 1, 2}},
                          {4, 3, {3, 2, 1, 0}},
                          {5, 0, {0, 4, 1, 3, 2}},
                          {5, 2, {0, 4, 1, 2, 3}},
                          {5, 5, {0, 1, 2, 3, 4}},
                          {3, -1, {0, 1, 2}}};
    for (const Case& c : cases) {
        std::vector<int> slots;
        for (int step = 0; step < c.count; ++step)
            slots.push_back(CharacterDrawSlot(step, c.count, c.order));
        EXPECT_EQ(slots, c.slots) << c.count << " sprites, order " << c.order;
    }
}

} // namespace
