// Settings in place of the registry: one INI-style UTF-8 text file per key in the settings
// folder ($XDG_CONFIG_HOME/tolv), values as text, every write atomic. Names and values are
// Shift-JIS on this side, as all of the engine's text.
#pragma once

#include <map>
#include <string>

class SettingsKey {
  public:
    // key is the registry path below the user's hive, e.g. "Software\\Vendor": the file
    // <settings folder>/Vendor.ini.
    explicit SettingsKey(const std::string& key);

    // The default when the value is absent or not a number (optional "-" and decimal digits).
    int ReadInteger(const std::string& section, const std::string& name, int fallback) const;
    std::string ReadString(const std::string& section, const std::string& name,
                           const std::string& fallback) const;
    bool WriteInteger(const std::string& section, const std::string& name, int value);
    bool WriteString(const std::string& section, const std::string& name, const std::string& value);

    const std::string& FilePath() const { return path_; }

  private:
    bool Save() const;
    std::string path_;
    std::map<std::string, std::map<std::string, std::string>> sections_;
};
