/*
 * Feeds lines to DefinitionListBuilder and checks the mode each "#RULE_" marker sets and the lines
 * it keeps. Comments after ";;" or "//" are cut, tabs are dropped, and letters are upper-cased
 * except in ETC2 mode. Some markers are stored and some are not. Lines before any marker are
 * refused so the compiler takes them, and a marker must match exactly. An image made from the
 * lines holds them as its strings, with a single code byte and no labels.
 */
#include <gtest/gtest.h>

#include "script/DefinitionList.h"

namespace {

using Lines = std::vector<std::string>;

TEST(DefinitionList, ModesAndLineCleaning) {
    // One table row: the source lines, the mode after the last of them, and the lines the builder
    // keeps.
    struct Case {
        const char* what;
        Lines source;
        int mode;
        Lines stored;
    };
    const Case cases[] = {
        {"blanks stay, tabs go, the comment is cut",
         {"#RULE_ETC", "pict_a , 10 ;; note"},
         4,
         {"#RULE_ETC", "PICT_A , 10 "}},
        {"// starts a comment", {"#RULE_ETC", "//whole line", "a//b"}, 4, {"#RULE_ETC", "A"}},
        {";; is cut before //", {"#RULE_ETC", "x;;y//z", "p//q;;r"}, 4, {"#RULE_ETC", "X", "P"}},
        {"a leading ; drops the line",
         {"#RULE_ETC", ";note", "\t;kept once the tab is gone"},
         4,
         {"#RULE_ETC", ";KEPT ONCE THE TAB IS GONE"}},
        {"empty lines are dropped", {"#RULE_ETC", "", "a", ""}, 4, {"#RULE_ETC", "A"}},
        {"dictionary keeps empty lines",
         {"#RULE_DIC", "", "", ";; only a note", "x"},
         7,
         {"#RULE_DIC", "", "", "X"}},
        {"ETC2 keeps the case", {"#RULE_ETC2", "Abc\tDef"}, 8, {"#RULE_ETC2", "AbcDef"}},
        {"SPR marker is not stored", {"#RULE_SPR", "a,1"}, 6, {"A,1"}},
        {"BG marker is not stored", {"#RULE_BG", "b,2"}, 6, {"B,2"}},
        {"SPR2 marker is stored", {"#RULE_SPR2", "a"}, 6, {"#RULE_SPR2", "A"}},
        {"BG2 marker is stored", {"#RULE_BG2"}, 6, {"#RULE_BG2"}},
        {"old map layout", {"#RULE_MAP_OLD", ":map1"}, 3, {"#RULE_MAP_OLD", ":MAP1"}},
        {"viewer", {"#RULE_VIEWER", ":view_0"}, 5, {"#RULE_VIEWER", ":VIEW_0"}},
        {"a later marker switches the mode",
         {"#RULE_ETC", "a", "#RULE_ETC2", "b"},
         8,
         {"#RULE_ETC", "A", "#RULE_ETC2", "b"}},
        {"equal lines are not merged", {"#RULE_ETC", "a", "a"}, 4, {"#RULE_ETC", "A", "A"}},
        {"trail bytes are never upper-cased",
         {"#RULE_ETC", "\x82\x61"
                       "b"},
         4,
         {"#RULE_ETC", "\x82\x61"
                       "B"}},
    };
    for (const Case& c : cases) {
        // A fresh builder for each row, so no mode carries from one row to the next.
        DefinitionListBuilder builder;
        for (const std::string& line : c.source)
            EXPECT_TRUE(builder.AddLine(line)) << c.what;
        EXPECT_EQ(builder.Mode(), c.mode) << c.what;
        EXPECT_EQ(builder.Strings(), c.stored) << c.what;
    }
}

TEST(DefinitionList, LinesBeforeAMarkerAreLeftToTheCompiler) {
    DefinitionListBuilder builder;
    // False means the line is not part of a definition list and is left to the compiler.
    EXPECT_FALSE(builder.AddLine("@start"));
    EXPECT_FALSE(builder.AddLine("#rule_etc")) << "markers are matched exactly";
    EXPECT_FALSE(builder.AddLine(" #RULE_ETC"));
    EXPECT_TRUE(builder.AddLine("#RULE_ETC"));
    EXPECT_EQ(builder.Strings(), Lines{"#RULE_ETC"});
    EXPECT_EQ(DefinitionMarkerMode("#RULE_SPR"), 6);
    // A bare "#RULE" is not a marker, so it gives mode 0.
    EXPECT_EQ(DefinitionMarkerMode("#RULE"), 0);
}

TEST(DefinitionList, ImageHoldsOnlyTheLines) {
    CompiledScript image = MakeDefinitionListImage({"#RULE_ETC", "A"});
    // The code is a single 0 byte, and no labels are made.
    EXPECT_EQ(image.code, std::vector<uint8_t>{0});
    EXPECT_TRUE(image.labelOffsets.empty());
    EXPECT_EQ(image.strings, (Lines{"#RULE_ETC", "A"}));
}

} // namespace
