// The battle definition "mapctrl": a common section shared by all battles, then one section per
// battle, each a list of KEY,field,field... lines.
#include <algorithm>
#include <climits>
#include <cstdint>

#include "core/ScriptReporter.h"
#include "core/Sub.h"
#include "kit/Sjis.h"
#include "title/Battle.h"
#include "title/BattleState.h"

namespace {

// "がない" ("is missing") in Shift-JIS, after the battle's name.
constexpr const char* kMissingSuffix = "\x82\xaa\x82\xc8\x82\xa2";

BattleRect CornerRect(const std::string& line) {
    // Fields 1 to 4 are taken as corners x1, y1, x2, y2.
    return {GetArgInt(line, 1), GetArgInt(line, 2), GetArgInt(line, 3), GetArgInt(line, 4)};
}

BattleRect SizedRect(int x, int y, int w, int h) {
    // Width and height become corners: (10, 20, 30, 40) gives {10, 20, 40, 60}.
    return {x, y, x + w, y + h};
}

bool StartsSection(const std::string& line) {
    return !line.empty() && line[0] == ':';
}

// The first line after the section's own line, or -1 when the list has no such section.
int SectionStart(const std::vector<std::string>& lines, const std::string& section) {
    // The whole line must equal the section name, with case ignored; a line with anything after
    // the name does not match.
    const std::string wanted = SjisUpper(section);
    for (size_t i = 0; i < lines.size(); ++i)
        if (SjisUpper(lines[i]) == wanted) return static_cast<int>(i) + 1;
    return -1;
}

void ReadCommonLine(const std::string& line) {
    BattleState& b = gBattle;
    const std::string key = GetArgField(line, 0);
    if (key == "HP") {
        // Sets both the current and the maximum hit points.
        b.playerHp = b.playerMaxHp = GetArgInt(line, 1);
    } else if (key == "CHG_MAX") {
        b.chargeMax = GetArgInt(line, 1);
    } else if (key == "POW") {
        b.playerPower = GetArgInt(line, 1);
    } else if (key == "BULLET") {
        b.playerLineX = GetArgInt(line, 1);
        b.spawnX = GetArgInt(line, 2);
        b.laneTop = GetArgInt(line, 3);
        b.laneHeight = GetArgInt(line, 4);
    } else if (key == "BTN_GD") {
        // Button 0 is guard, 4 is special, and 1 to 3 are the attacks.
        b.buttons[0] =
            SizedRect(GetArgInt(line, 1), GetArgInt(line, 2), GetArgInt(line, 3), GetArgInt(line, 4));
    } else if (key == "BTN_SP") {
        b.buttons[4] =
            SizedRect(GetArgInt(line, 1), GetArgInt(line, 2), GetArgInt(line, 3), GetArgInt(line, 4));
    } else if (key == "BTN_ATK") {
        // The three attack buttons share y (field 3), width (field 1) and height (field 2); their
        // x values come from fields 4 to 6.
        for (int i = 0; i < 3; ++i)
            b.buttons[1 + i] =
                SizedRect(GetArgInt(line, 4 + i), GetArgInt(line, 3), GetArgInt(line, 1), GetArgInt(line, 2));
    } else if (key == "BLOCKER") {
        // More blockers than there are places for would overrun them.
        b.blockerCount = std::clamp(GetArgInt(line, 3), 0, kBattleBlockerCount);
    } else if (key == "BLOCKER_CHARGE") {
        b.refillStep = GetArgInt(line, 1);
        b.fadeStep = GetArgInt(line, 2);
        b.blockerReach = GetArgInt(line, 3);
    } else if (key == "CHG_ERASE") {
        b.chargeGain = GetArgInt(line, 1);
    } else if (key == "ENEMY_RECT") {
        b.enemyRect = CornerRect(line);
    } else if (key == "CHG_RECT") {
        b.chargeRect = CornerRect(line);
    }
}

// Pairs of a picture name and a percentage, up to the first pair whose percentage is 0.
int ReadLevels(const std::string& line, BattleLevel* levels) {
    int count = 0;
    // At most kBattleLevelLimit pairs are read. The zero-percent pair is counted too, as the last
    // level: "a,70,b,30,c,0" gives 3 levels.
    while (count < kBattleLevelLimit) {
        BattleLevel& level = levels[count];
        level.name = GetArgField(line, 1 + 2 * count);
        level.percent = GetArgInt(line, 2 + 2 * count);
        ++count;
        if (level.percent == 0) break;
    }
    return count;
}

// A line past a limit is refused, so that it cannot overrun the list it belongs to.
bool Refused(int count, int limit, const char* key) {
    // Refusal comes once the count reaches the limit, and is reported.
    if (count < limit) return false;
    ReportScriptMessage(kRunTimeMessage, std::string("mapctrl: ") + key + " > " + std::to_string(limit));
    return true;
}

void ReadBattleLine(const std::string& stored) {
    BattleState& b = gBattle;
    // Keys are matched in upper case, but NAME and NAME2 read the stored line to keep its case.
    const std::string line = SjisUpper(stored);
    const std::string key = GetArgField(line, 0);
    if (key == "BG") {
        b.backgroundName = GetArgField(line, 1);
    } else if (key == "CHR_L") {
        b.playerLevelCount = ReadLevels(line, b.playerLevels);
        // Level 0's picture is the one the battle starts with.
        b.playerPicture = b.playerLevels[0].name;
    } else if (key == "CHR_R") {
        b.enemyLevelCount = ReadLevels(line, b.enemyLevels);
        b.enemyPicture = b.enemyLevels[0].name;
    } else if (key == "BTL_CALL") {
        b.startEffect = GetArgField(line, 1);
        b.winEffect = GetArgField(line, 2);
        b.loseEffect = GetArgField(line, 3);
    } else if (key == "DAM_LVL_EFX") {
        for (int i = 0; i < kBattleLevelLimit; ++i) {
            // The list ends at the first empty field.
            b.levelEffects[i] = GetArgField(line, 1 + i);
            if (b.levelEffects[i].empty()) break;
        }
    } else if (key == "ENEMY_DAM_VOICE") {
        // Every voice slot is overwritten, empty ones too.
        for (int i = 0; i < kBattleLevelLimit; ++i)
            b.enemyVoices[i] = GetArgField(line, 1 + i);
    } else if (key == "HP") {
        b.enemyHp = b.enemyMaxHp = GetArgInt(line, 1);
    } else if (key == "POW") {
        b.enemyPower = GetArgInt(line, 1);
    } else if (key == "NAME") {
        b.rightName = GetArgField(stored, 1);
    } else if (key == "NAME2") {
        b.leftName = GetArgField(stored, 1);
    } else if (key == "PLAYER") {
        b.playerType = GetArgInt(line, 1);
    } else if (key == "CHR_OFS_L") {
        b.playerOffset = {GetArgInt(line, 1), GetArgInt(line, 2)};
    } else if (key == "CHR_OFS_R") {
        b.enemyOffset = {GetArgInt(line, 1), GetArgInt(line, 2)};
    } else if (key == "FINISH") {
        b.finish = GetArgInt(line, 1);
    } else if (key == "START") {
        b.delay = GetArgInt(line, 1);
    } else if (key == "LOOP") {
        // LOOP marks the index of the next ATK line.
        b.loopStart = static_cast<int>(b.attacks.size());
    } else if (key == "PENALTY") {
        b.penalty = GetArgInt(line, 1);
    } else if (key == "PLAY_HP") {
        b.playerHp = b.playerMaxHp = GetArgInt(line, 1);
    } else if (key == "PLAY_POW") {
        b.playerPower = GetArgInt(line, 1);
    } else if (key == "PLAY_ATK_TYPE") {
        b.blockerStyle = GetArgInt(line, 1);
    } else if (key == "CHG_MAX") {
        b.chargeMax = GetArgInt(line, 1);
    } else if (key == "CHG_ERASE") {
        b.chargeGain = GetArgInt(line, 1);
    } else if (key == "PLAY_ATK_CV") {
        b.throwVoiceCount = 0;
        for (int i = 0; i < kBattleThrowVoiceLimit; ++i) {
            // Fields come as weight, name pairs, and reading stops at the first empty name, so the
            // count covers only named voices.
            b.throwVoiceNames[i] = GetArgField(line, 2 + 2 * i);
            if (b.throwVoiceNames[i].empty()) break;
            b.throwVoiceWeights[i] = GetArgInt(line, 1 + 2 * i);
            b.throwVoiceCount = i + 1;
        }
    } else if (key == "SP_ATK") {
        if (Refused(b.specialCount, kBattleSpecialLimit, "SP_ATK")) return;
        // A special is marked defined so that FindSpecialSlotByType can see it.
        BattleSpecial& s = b.specials[b.specialCount++];
        s.type = GetArgInt(line, 1);
        s.chargeNeeded = GetArgInt(line, 2);
        s.chargeCost = GetArgInt(line, 3);
        s.damage = GetArgInt(line, 4);
        s.duration = GetArgInt(line, 5);
        s.effect = GetArgField(line, 6);
        s.defined = true;
    } else if (key == "ATK") {
        if (Refused(static_cast<int>(b.attacks.size()), kBattleAttackLimit, "ATK")) return;
        // Fields 3, 4 and 7 are decimals held in hundredths.
        b.attacks.push_back({GetArgInt(line, 1), GetArgInt(line, 2), ParseFixed100(GetArgField(line, 3)),
                             ParseFixed100(GetArgField(line, 4)), GetArgInt(line, 5), GetArgInt(line, 6),
                             ParseFixed100(GetArgField(line, 7))});
    } else if (key == "BERSERK") {
        if (Refused(b.berserkCount, kBattleBerserkLimit, "BERSERK")) return;
        // A berserk phase starts at the number of ATK lines read so far.
        b.berserk[b.berserkCount++] = {static_cast<int>(b.attacks.size()), GetArgInt(line, 1),
                                       GetArgField(line, 2)};
    }
}

// What every start sets before the battle's own section is read.
void SetStartDefaults() {
    BattleState& b = gBattle;
    // Enemy voices are cleared so that none carries over from the last battle.
    for (std::string& voice : b.enemyVoices)
        voice.clear();
    b.backgroundName = "brt_bg2";
    b.playerPicture.clear();
    b.enemyPicture.clear();
    b.finish = 0;
    b.playerType = 0;
    b.loopStart = b.berserkCount = b.berserkPhase = 0;
    b.attacks.clear();
    for (BattleBerserk& phase : b.berserk)
        phase = BattleBerserk{};
    b.startEffect = "BATTLE_START";
    b.winEffect = "BATTLE_WIN";
    b.loseEffect = "BATTLE_LOSE";
    b.delay = 1000;
    // The specials keep what the last battle gave them; its SP_ATK lines replace them from the
    // first.
    b.specialCount = 0;
    // The throw voices of the last battle are let go at every start: without a PLAY_ATK_CV line
    // a throw is silent.
    b.throwVoiceCount = 0;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

} // namespace

int ParseFixed100(const std::string& text) {
    // Blanks around the field are no part of the number: read as zeros they would multiply a
    // field with a trailing blank by ten.
    size_t begin = 0, end = text.size();
    // Only spaces and tabs are trimmed, from both ends.
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    bool negative = false;
    // Only a leading minus counts.
    if (begin < end && text[begin] == '-') {
        negative = true;
        ++begin;
    }
    // The digits are gathered in 64 bits and held below a bound, so a long text cannot wrap.
    constexpr int64_t kBound = int64_t{1} << 40;
    int64_t value = 0;
    int64_t afterPoint = -1;
    for (size_t i = begin; i < end; ++i) {
        if (text[i] == '.') {
            afterPoint = 0;
            continue;
        }
        // A character other than a digit adds a zero digit. The bound stops growth at 2^40, so
        // long text cannot overflow.
        value = std::min(kBound, value * 10 + (IsDigit(text[i]) ? text[i] - '0' : 0));
        if (afterPoint >= 0) ++afterPoint;
    }
    // The scale turns the digits into hundredths: "1.5" gives 15 with one digit after the point,
    // times 10 is 150; "3." has no digit after it, so 3 times 100 is 300; "1.234" has three, so
    // its 1234 stays as is.
    const int64_t scale = afterPoint <= 0 ? 100 : afterPoint == 1 ? 10 : 1;
    // The result is capped at INT_MAX before the sign is applied.
    const int64_t result = std::min<int64_t>(value * scale, INT_MAX);
    return static_cast<int>(negative ? -result : result);
}

int ReadBattleDefinition(const std::vector<std::string>& lines, const std::string& name) {
    // Without a :COMMON section, common lines are read from the first line up to the first section
    // line.
    const int common = SectionStart(lines, ":COMMON");
    for (size_t i = common < 0 ? 0 : static_cast<size_t>(common);
         i < lines.size() && !StartsSection(lines[i]); ++i)
        ReadCommonLine(SjisUpper(lines[i]));
    // Defaults are set after the common lines and before the battle's own, so the battle's lines
    // override them.
    SetStartDefaults();
    const int section = SectionStart(lines, ":" + SjisUpper(name));
    if (section < 0) {
        // The message is the battle's name followed by the Shift-JIS suffix.
        ReportScriptMessage(kRunTimeMessage, name + kMissingSuffix);
        return 1;
    }
    for (size_t i = static_cast<size_t>(section); i < lines.size() && !StartsSection(lines[i]); ++i)
        ReadBattleLine(lines[i]);
    // The entry after the last phase gets the total number of attacks, which marks where the last
    // phase ends.
    gBattle.berserk[gBattle.berserkCount].firstAttack = static_cast<int>(gBattle.attacks.size());
    return 0;
}

int FindSpecialSlotByType(int type) {
    // Only slots below kFinisherSpecial are searched, and the first defined one of the type wins.
    for (int s = 0; s < kFinisherSpecial; ++s)
        if (gBattle.specials[s].defined && gBattle.specials[s].type == type) return s;
    return -1;
}
