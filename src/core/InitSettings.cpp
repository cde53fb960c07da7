#include "core/Init.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <set>

#include "kit/KitSay.h"
#include "kit/KitSettings.h"
#include "kit/Sjis.h"

namespace {

// The registry's "Software\<vendor>" key with the section as its subkey: one settings file
// per vendor, one section per title, as the original laid them out.
SettingsKey OpenGameKey() {
    return SettingsKey("Software\\" + gRegistryVendor);
}
SettingsKey OpenEngineKey() {
    return SettingsKey("Software\\Vantorel");
}
const std::string kEngineSection = "TOLV";

// Every name the engine reads or writes in the game's section.
const std::set<std::string> kKnownSettingNames = {
    "INIT_LOG",
    "CFG_SCR",
    "SOUND_GLOBAL",
    "FS_X",
    "FS_Y",
    "FONT_PRIMITIVE",
    "NAME1",
    "NAME2",
    "NAME3",
    "NAME4",
    "MOVIE_TYPE",
    "FONT_NAME",
    "FONT_BOLD",
    "FONT_ADJ",
    "FONT_Y_ADJ",
    "LATEST_SAVE",
    "LATEST_SAVE_PAGE",
};

// Past this many, the lines of a file that is not a settings file at all are counted, not shown.
constexpr int kUnknownLinesShown = 10;

std::string Where(const SettingsKey& key, int line) {
    return "\"" + key.FilePath() + "\" line " + std::to_string(line);
}

// A value of the file within low..high. Else the line is said and the run uses the nearest end,
// or the fallback for text that is no whole number; the line stays in the file as the player
// wrote it, read as that value, so that it is said once a start until the player mends it or
// the run changes the setting. A value this run wrote is never wrong. The game definition's
// default is the game's own choice, not the file's, and is taken as it is.
int ReadIntegerSetting(SettingsKey& key, const std::string& section, const std::string& name, int fallback,
                       int low, int high) {
    const int line = key.LineOf(section, name);
    if (line == 0) return key.ReadInteger(section, name, fallback);
    const std::string text = key.ReadString(section, name, "");
    int value = fallback;
    std::string problem;
    if (!ParseSettingsInteger(text, &value)) {
        problem = name + "=" + SjisToUtf8(text) + " is not a whole number; " + std::to_string(fallback) +
                  " is used";
    } else if (const int kept = std::clamp(value, low, high); kept != value && value != fallback) {
        problem = name + "=" + std::to_string(value) + " is outside " + std::to_string(low) + ".." +
                  std::to_string(high) + "; " + std::to_string(kept) + " is used";
        value = kept;
    }
    if (problem.empty()) return value;
    SayLine(Where(key, line) + ": " + problem);
    key.ReadLineAs(section, name, std::to_string(value));
    return value;
}

// The known name a misspelt one stands for: the same letters in capitals, without blanks.
std::string KnownNameLike(const std::string& name) {
    std::string plain;
    for (char c : name)
        if (c != ' ' && c != '\t')
            plain.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    return kKnownSettingNames.contains(plain) ? plain : std::string();
}

} // namespace

int ReadGameSetting(const std::string& name, int fallback) {
    return ReadGameSettingInRange(name, fallback, INT32_MIN, INT32_MAX);
}

std::string ReadGameSettingText(const std::string& name, const std::string& fallback) {
    return OpenGameKey().ReadString(gRegistrySection, name, fallback);
}

int ReadGameSettingInRange(const std::string& name, int fallback, int low, int high) {
    SettingsKey key = OpenGameKey();
    return ReadIntegerSetting(key, gRegistrySection, name, fallback, low, high);
}

// The vendor's file holds the sections of its other titles, and the engine's own when the
// vendor is the engine's maker: those are not this game's to judge. A line before the first
// section belongs to no title and nobody reads it: a file written by hand without its
// "[section]" line would otherwise change nothing, silently.
void ReportUnknownSettings() {
    const SettingsKey key = OpenGameKey();
    int unknown = 0;
    for (const SettingsLine& line : key.Lines()) {
        const bool outside = line.section.empty() && !gRegistrySection.empty();
        if (line.section != gRegistrySection && !outside) continue;
        if (!outside && line.isValue && kKnownSettingNames.contains(line.name)) continue;
        if (++unknown > kUnknownLinesShown) continue;
        const std::string name = SjisToUtf8(line.name);
        const std::string like = line.isValue ? KnownNameLike(line.name) : std::string();
        if (outside)
            SayLine(Where(key, line.number) + ": \"" +
                    SjisToUtf8(line.isValue ? line.name + "=" + line.value : line.name) +
                    "\" is outside any section; it is ignored");
        else if (!line.isValue)
            SayLine(Where(key, line.number) + ": \"" + name +
                    "\" is no setting (a setting is NAME=value); it is ignored");
        else if (!like.empty())
            SayLine(Where(key, line.number) + ": \"" + name + "\" is ignored; the setting is written " +
                    like + "=value, in capitals and with no blanks around \"=\"");
        else
            SayLine(Where(key, line.number) + ": \"" + name + "\" is no setting of this game; it is ignored");
    }
    if (unknown > kUnknownLinesShown)
        SayLine("\"" + key.FilePath() + "\": " + std::to_string(unknown - kUnknownLinesShown) +
                " more lines that the game does not read are ignored");
}

std::string GameSettingsFilePath() {
    return OpenGameKey().FilePath();
}

bool WriteGameSetting(const std::string& name, int value) {
    return OpenGameKey().WriteInteger(gRegistrySection, name, value);
}

bool WriteGameSettingText(const std::string& name, const std::string& value) {
    return OpenGameKey().WriteString(gRegistrySection, name, value);
}

int ReadEngineSetting(const std::string& name, int fallback) {
    SettingsKey key = OpenEngineKey();
    return ReadIntegerSetting(key, kEngineSection, name, fallback, INT32_MIN, INT32_MAX);
}

std::string ReadEngineSettingText(const std::string& name, const std::string& fallback) {
    return OpenEngineKey().ReadString(kEngineSection, name, fallback);
}
