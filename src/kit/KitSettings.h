// Settings in place of the registry: one INI-style UTF-8 text file per key in the settings
// folder ($XDG_CONFIG_HOME/tolv), values as text, every write atomic. Names and values are
// Shift-JIS on this side, as all of the engine's text.
//
// Each file is read once, at its first use after ForgetSettingsFiles (the start calls it),
// through the regular-file reader, and kept as a table that the writes update. A file that is
// there but cannot be read (not a regular file, over 1 MB, no permission) is said once on
// stderr; its values read as their defaults and it is never written in that run, so that the
// player's settings are not replaced by a file of defaults. A write that fails is said once per
// file. A UTF-8 byte-order mark at the start of the file is read past.
//
// The file is the player's to edit: a write changes the one line of the setting it sets (a
// name the file lacks is added to its section, a section it lacks at its end) and keeps every
// other line byte for byte, with its comments, blank lines, order, other sections and line
// ends. Writing a value that the file already gives changes nothing.
#pragma once

#include <string>
#include <vector>

struct SettingsFile;

// A line of a settings file as read: a value ("name=value" in a section), or any other text
// that is not a section header, a blank line or a comment (";" or "#").
struct SettingsLine {
    int number = 0;
    std::string section;
    bool isValue = false;
    std::string name; // the text before "=", or the whole line when it is no value
    std::string value;
};

class SettingsKey {
  public:
    // key is the registry path below the user's hive, e.g. "Software\\Vendor": the file
    // <settings folder>/Vendor.ini.
    explicit SettingsKey(const std::string& key);

    // The default when the value is absent or not a number (optional "-" and decimal digits).
    int ReadInteger(const std::string& section, const std::string& name, int fallback) const;
    std::string ReadString(const std::string& section, const std::string& name,
                           const std::string& fallback) const;
    // The line of the file a value was read from; 0 when it is absent or was written since.
    int LineOf(const std::string& section, const std::string& name) const;
    // The value the run uses for a line it cannot take as written (a number out of range, text
    // that is no number): reads give it from now on, writing it again leaves the line as it is.
    void ReadLineAs(const std::string& section, const std::string& name, const std::string& value);
    bool WriteInteger(const std::string& section, const std::string& name, int value);
    bool WriteString(const std::string& section, const std::string& name, const std::string& value);

    const std::string& FilePath() const;
    // The lines of the file as it was read; none when it was missing or could not be read.
    const std::vector<SettingsLine>& Lines() const;

  private:
    SettingsFile* file_;
};

// Settings that one step changes together are one write of their file: while a batch is open,
// writes change what reads give at once, and each file they changed is written once, when the
// outermost open batch ends (a failure then is said as any write's). A write inside a batch is
// true unless the file is held.
class SettingsWriteBatch {
  public:
    SettingsWriteBatch();
    ~SettingsWriteBatch();
    SettingsWriteBatch(const SettingsWriteBatch&) = delete;
    SettingsWriteBatch& operator=(const SettingsWriteBatch&) = delete;
};

// The next use of each settings file reads it again, and its problems are said again.
void ForgetSettingsFiles();

// "-" and decimal digits, nothing else; a number beyond int stops at its end.
bool ParseSettingsInteger(const std::string& text, int* value);
