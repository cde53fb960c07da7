// The battle definition: decimals, the common and battle sections, defaults and limits; and the
// title's picture-name hook.
#include <gtest/gtest.h>

#include <climits>

#include "core/TitleServices.h"
#include "kit/Sjis.h"
#include "scene/GraphSprite.h"
#include "title/BattleFixture.h"

namespace {

TEST(BattleDecimals, ReadInHundredthsWithTheScaleOfTheDigitsAfterThePoint) {
    struct Case {
        const char* text;
        int value;
    };
    // The table's expectations: "2" reads 200, "1.5" 150 and "0.05" 5, yet "1.234" reads 1234 and
    // "1a" 1000. Spaces round a number are skipped. An empty text or a lone sign reads 0. Too many
    // digits saturate at INT_MAX, or at -INT_MAX rather than INT_MIN.
    const Case cases[] = {{"", 0},
                          {"2", 200},
                          {"1.5", 150},
                          {"-0.25", -25},
                          {"3.", 300},
                          {"1.234", 1234},
                          {"0.05", 5},
                          {"-2", -200},
                          {" -2 ", -200},
                          {"1a", 1000},
                          {"1.x", 100},
                          {"-", 0},
                          {"99999999999999999999", INT_MAX},
                          {"-123456789012345", -INT_MAX}};
    // The text is printed in quotes, so a failure on the empty or the space-padded input shows
    // which one failed.
    for (const Case& c : cases)
        EXPECT_EQ(ParseFixed100(c.text), c.value) << '"' << c.text << '"';
}

// An empty subclass, so these tests get BattleTest's headless 1024 x 768 kit, seeded random and
// captured messages_ under their own suite name.
class BattleDefinition : public BattleTest {};

TEST_F(BattleDefinition, LinesAheadOfTheFirstSectionServeAsCommonAndTheSectionSetsTheRest) {
    // Values left from an earlier battle. Reading must replace them: the delay with 1000 because
    // the section has no START, and the background with brt_bg2.
    gBattle.delay = 5;
    gBattle.backgroundName = "OLD";
    // The lines ahead of :OTHER act as the common part, giving player HP 50 and a BLOCKER asking
    // for 25. Only the section matching the lower-case name field is read, and :OTHER and :LATER
    // are passed over, as the four attacks and the untouched enemy HP show.
    Define({"#RULE_ETC", "HP,50", "BLOCKER,1,2,25,4", ":OTHER", "HP,7", ":FIELD", "ATK,100,0,1.5,-2,1,0,0.05",
            "CHR_L,A,50,B,20,C,0,D,10", "ATK,200,1,1,0,1,0,0", "LOOP", "ATK,300,2,1,0,0,0,0",
            "BERSERK,40,RAGE", "ATK,400,3,1,0,1,0,0", "Name,Mio Kai", "ENEMY_DAM_VOICE,V0,,V2", ":LATER",
            "HP,9"},
           "field");
    const BattleState& b = gBattle;
    EXPECT_EQ(b.playerHp, 50);
    EXPECT_EQ(b.playerMaxHp, 50);
    EXPECT_EQ(b.enemyHp, 0) << "the other sections are not read";
    EXPECT_EQ(b.blockerCount, kBattleBlockerCount) << "no more blockers than there are places for";
    EXPECT_EQ(b.delay, 1000) << "no START: the first attack waits a second";
    EXPECT_EQ(b.backgroundName, "brt_bg2");
    EXPECT_EQ(b.startEffect + b.winEffect + b.loseEffect, "BATTLE_STARTBATTLE_WINBATTLE_LOSE");
    ASSERT_EQ(b.attacks.size(), 4u);
    const BattleAttack& first = b.attacks[0];
    // Decimal fields are read in hundredths: 1.5 becomes 150, -2 becomes -200 and 0.05 becomes 5.
    // Delay, lane, hp and type stay plain integers.
    EXPECT_EQ((std::vector<int>{first.delay, first.lane, first.speedX, first.speedY, first.hp, first.type,
                                first.accel}),
              (std::vector<int>{100, 0, 150, -200, 1, 0, 5}));
    // LOOP after the second ATK marks index 2, the next attack. BERSERK after the third opens a
    // phase at attack 3, and the entry after it closes at 4, the attack count.
    EXPECT_EQ(b.loopStart, 2);
    EXPECT_EQ(b.berserkCount, 1);
    EXPECT_EQ(b.berserk[0].firstAttack, 3);
    EXPECT_EQ(b.berserk[0].hpThreshold, 40);
    EXPECT_EQ(b.berserk[0].effect, "RAGE");
    EXPECT_EQ(b.berserk[1].firstAttack, 4) << "the last phase ends with the list";
    // CHR_L is read as picture and percentage pairs up to and including the one with 0: A 50, B 20
    // and C 0 give three levels, and D 10 is left out.
    EXPECT_EQ(b.playerLevelCount, 3) << "the pair with percentage 0 is the last";
    EXPECT_EQ(b.playerPicture, "A");
    EXPECT_EQ(b.rightName, "Mio Kai") << "names keep the case they were written in";
    // The empty middle voice stays empty and the missing fourth is empty as well, so the joined
    // text is V0||V2|.
    EXPECT_EQ(b.enemyVoices[0] + "|" + b.enemyVoices[1] + "|" + b.enemyVoices[2] + "|" + b.enemyVoices[3],
              "V0||V2|");
}

// A LOOP with no ATK before it marks index 0.
TEST_F(BattleDefinition, LoopBeforeTheFirstAttackRestartsAtZero) {
    Define(WithSection({"LOOP", "ATK,10,0,1,0,1,0,0", "ATK,10,1,1,0,1,0,0"}));
    EXPECT_EQ(gBattle.loopStart, 0);
}

TEST_F(BattleDefinition, AMissingSectionIsReportedAndKeepsTheCommonValuesAndDefaults) {
    // A stale special count, which must be cleared even though the section is missing.
    gBattle.specialCount = 3;
    // A return of 1 marks the missing section, yet HP,100 from the common lines still sets the
    // player's maximum.
    EXPECT_EQ(ReadBattleDefinition(CommonLines(), "absent"), 1);
    EXPECT_EQ(gBattle.playerMaxHp, 100);
    EXPECT_EQ(gBattle.specialCount, 0);
    ASSERT_EQ(messages_.size(), 1u);
    // The single report is the battle's name followed by a fixed text converted to Shift JIS.
    EXPECT_EQ(messages_[0], "absent" + Utf8ToSjis("がない"));
}

TEST_F(BattleDefinition, LinesPastTheLimitsAreRefusedWithAReport) {
    std::vector<std::string> section;
    // One line past each limit. i % 7 keeps every lane between 0 and 6, and the thresholds fall
    // from 90.
    for (int i = 0; i < kBattleAttackLimit + 1; ++i)
        section.push_back("ATK,10," + std::to_string(i % 7) + ",1,0,1,0,0");
    for (int i = 0; i < kBattleBerserkLimit + 1; ++i)
        section.push_back("BERSERK," + std::to_string(90 - i));
    for (int i = 0; i < kBattleSpecialLimit + 1; ++i)
        section.push_back("SP_ATK," + std::to_string(i + 1) + ",0,0,5,5");
    Define(WithSection(section));
    EXPECT_EQ(gBattle.attacks.size(), static_cast<size_t>(kBattleAttackLimit));
    EXPECT_EQ(gBattle.berserkCount, kBattleBerserkLimit);
    // The entry after the last phase closes it at the attack count, which the limit capped.
    EXPECT_EQ(gBattle.berserk[kBattleBerserkLimit].firstAttack, kBattleAttackLimit);
    EXPECT_EQ(gBattle.specialCount, kBattleSpecialLimit);
    EXPECT_EQ(gBattle.specials[3].type, 4) << "the fifth line did not replace the finisher";
    // Three reports, one for each of the attack, berserk and special limits.
    EXPECT_EQ(messages_.size(), 3u);
}

// With only the common lines, BTN_GD and BTN_SP give a corner and a size, so 20,650 and 100 x 100
// become 20..120 by 650..750. BTN_ATK places the three specials' buttons at x 200, 320 and 440.
// ENEMY_RECT is given as corners already.
TEST_F(BattleDefinition, CommonKeysPlaceTheButtonsAndAreas) {
    Define(WithSection({}));
    const BattleState& b = gBattle;
    auto rect = [](const BattleRect& r) { return std::vector<int>{r.x1, r.y1, r.x2, r.y2}; };
    EXPECT_EQ(rect(b.buttons[0]), (std::vector<int>{20, 650, 120, 750}));
    EXPECT_EQ(rect(b.buttons[2]), (std::vector<int>{320, 650, 420, 750}));
    EXPECT_EQ(rect(b.buttons[4]), (std::vector<int>{560, 650, 660, 750}));
    EXPECT_EQ(rect(b.enemyRect), (std::vector<int>{700, 500, 1000, 600}));
    // BULLET,100,900,100,60 gives the player's line, the spawn x, the lanes' top and their height.
    // BLOCKER_CHARGE's first three values and BLOCKER's third give the rest.
    EXPECT_EQ((std::vector<int>{b.playerLineX, b.spawnX, b.laneTop, b.laneHeight, b.refillStep, b.fadeStep,
                                b.blockerReach, b.blockerCount}),
              (std::vector<int>{100, 900, 100, 60, 128, 64, 40, 3}));
}

TEST(TitleHooks, PictureNamesAreUpperCasedAndVariedWhateverTheLayer) {
    // The variation keys and the choice are globals shared by every test, so both are put back at
    // the end.
    const auto savedKeys = gVariationKeys;
    gVariationKeys = {{"MIO", {"MIO_A", "MIO_B"}}};
    // With choice 2, the MIO_A in a name becomes MIO_B after upper-casing, and the empty name
    // stays empty.
    gVarS[VariantChoice] = 2;
    struct Case {
        const char* name;
        const char* mapped;
    };
    // Every one of the three name kinds must map the same way.
    for (ImageNameKind kind : {kBackgroundName, kSpriteName, kFaceName})
        for (const Case& c : {Case{"", ""}, {"bg_sea", "BG_SEA"}, {"chr_mio_a_smile", "CHR_MIO_B_SMILE"}})
            EXPECT_EQ(MapImageName(c.name, kind), c.mapped) << c.name << " kind " << kind;
    gVarS[VariantChoice] = 0;
    gVariationKeys = savedKeys;
}

} // namespace
