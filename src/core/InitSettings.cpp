#include "core/Init.h"

#include <algorithm>
#include <iostream>

#include "kit/KitSettings.h"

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

// Settings that cannot be written are lost at exit; the player hears it once, not at every
// write.
bool NoteSettingsWrite(const SettingsKey& key, bool written) {
    static bool warned = false;
    if (!written && !warned) {
        warned = true;
        std::cerr << "tolv: the settings cannot be written to \"" << key.FilePath()
                  << "\": changed settings last only until the game ends\n";
    }
    return written;
}

} // namespace

int ReadGameSetting(const std::string& name, int fallback) {
    return OpenGameKey().ReadInteger(gRegistrySection, name, fallback);
}

std::string ReadGameSettingText(const std::string& name, const std::string& fallback) {
    return OpenGameKey().ReadString(gRegistrySection, name, fallback);
}

int ReadGameSettingInRange(const std::string& name, int fallback, int low, int high) {
    const int value = ReadGameSetting(name, fallback);
    const int kept = std::clamp(value, low, high);
    // The game definition's default is the game's own choice, not the file's.
    if (kept != value && value != fallback) {
        std::cerr << "tolv: the setting " << name << " = " << value << " in \"" << OpenGameKey().FilePath()
                  << "\" is outside " << low << ".." << high << "; " << kept << " is used\n";
        WriteGameSetting(name, kept);
        return kept;
    }
    return value;
}

bool WriteGameSetting(const std::string& name, int value) {
    SettingsKey key = OpenGameKey();
    return NoteSettingsWrite(key, key.WriteInteger(gRegistrySection, name, value));
}

bool WriteGameSettingText(const std::string& name, const std::string& value) {
    SettingsKey key = OpenGameKey();
    return NoteSettingsWrite(key, key.WriteString(gRegistrySection, name, value));
}

int ReadEngineSetting(const std::string& name, int fallback) {
    return OpenEngineKey().ReadInteger(kEngineSection, name, fallback);
}

std::string ReadEngineSettingText(const std::string& name, const std::string& fallback) {
    return OpenEngineKey().ReadString(kEngineSection, name, fallback);
}
