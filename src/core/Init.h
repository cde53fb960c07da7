// Start-up data: the game definition "_CONFIG.QVX" and the two settings keys that stand in
// for the registry.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "core/Global.h"

constexpr int kGameConfigFileSize = 4096;
// The player names: cfg[0..3] (kCfgPlayerNames), their defaults cfg[10..13].
constexpr int kPlayerNameCount = 4;

// Makes the data folder current, reads "_CONFIG.QVX" into cfg[n] and the named globals, then
// the game settings key, and gives the user settings G[n] the definition's defaults. 0 when
// read; 1 when the file is missing or cannot be read (reported).
int LoadGameConfig();
// Gives the user settings G[n] that the definition has defaults for those defaults.
void TakeSettingDefaults();

// Stores the fields of a definition image (steps that need no file and no settings). Bytes
// short of kGameConfigFileSize read as 0; bytes past it are ignored.
void ReadGameConfigImage(const uint8_t* data, size_t size);
// No magic marks a definition, but its writers make it 4096 bytes and leave every byte that no
// field owns 0: a file of another size, or with such a byte set, is most likely another file
// in its place. Says so ("is 32 bytes long ..."); empty when the file looks like a definition.
std::string GameConfigDoubt(const std::vector<uint8_t>& bytes);
// Why the screen size a definition gives cannot be used ("the game definition's screen size
// 0 x 0 is unusable ..."); empty when it can.
std::string ScreenSizeProblem(ScreenSize size);

// One field of the definition file. The same table drives the reader and the writer of
// "qvtool config", so the two cannot drift apart.
enum class ConfigFieldType { kU8, kI8, kU16, kI16, kU32, kText, kRect };
struct GameConfigField {
    std::string name; // as the game's data tools spell it: "cfg[17]", "gWindowTitle", ...
    int offset;
    ConfigFieldType type;
    int width; // bytes in the file
    std::variant<int*, std::string*, ConfigButton*> target;
};
const std::vector<GameConfigField>& GameConfigFields();

// The game key "Software\<gRegistryVendor>\<gRegistrySection>" and the engine key
// "Software\Vantorel\TOLV". The settings files are read once a start (LoadGameConfig reads them afresh)
// and kept; an absent value, or one that is not a number, reads as the fallback.
int ReadGameSetting(const std::string& name, int fallback);
std::string ReadGameSettingText(const std::string& name, const std::string& fallback);
// The same kept within low..high: a value of the file that is outside, or no whole number, is
// said in one line with its line number, once a start, and the nearest end (or the fallback) is
// used; the file keeps the line as the player wrote it until the run sets that setting.
int ReadGameSettingInRange(const std::string& name, int fallback, int low, int high);
// Each line of the game's section of its key's file that the engine does not read (an unknown
// or misspelt name, or text that is no setting), said once with its line number.
void ReportUnknownSettings();
// The file that the game's settings are written to (UTF-8 file-system path).
std::string GameSettingsFilePath();
bool WriteGameSetting(const std::string& name, int value);
bool WriteGameSettingText(const std::string& name, const std::string& value);
int ReadEngineSetting(const std::string& name, int fallback);
std::string ReadEngineSettingText(const std::string& name, const std::string& fallback);
