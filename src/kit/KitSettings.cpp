#include "kit/KitSettings.h"

#include <algorithm>
#include <cstdint>

#include "kit/Sjis.h"
#include "kit/KitUserFolders.h"
#include "kit/TextLineList.h"

namespace {

// Every key of the registry that this stands in for lies below "Software".
const char kRegistryRoot[] = "Software\\";

// Registry paths become folders below the settings folder:
// "Software\\Vendor" -> <settings>/Vendor.ini.
std::string KeyFilePath(const std::string& key) {
    std::string relative;
    const size_t start = key.starts_with(kRegistryRoot) ? sizeof kRegistryRoot - 1 : 0;
    for (size_t i = start; i < key.size();) {
        int n = SjisCharLength(key, i);
        if (n == 1 && (key[i] == '\\' || key[i] == '/')) {
            if (!relative.empty() && relative.back() != '/') relative.push_back('/');
        } else if (n == 1 && key[i] == '.' && (relative.empty() || relative.back() == '/')) {
            relative.push_back('_');
        } else {
            relative.append(key, i, static_cast<size_t>(n));
        }
        i += static_cast<size_t>(n);
    }
    while (!relative.empty() && relative.back() == '/') relative.pop_back();
    return UserSettingsFolder(ReadUserFolderEnvironment()) + "/" + SjisToUtf8(relative) + ".ini";
}

bool ParseDecimal(const std::string& text, int* value) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && text[i] == '-') {
        negative = true;
        ++i;
    }
    if (i == text.size()) return false;
    // A number beyond int stops at its end instead of wrapping round to some other value.
    int64_t v = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        v = std::min<int64_t>(v * 10 + (text[i] - '0'), int64_t{INT32_MAX} + 1);
    }
    *value = static_cast<int>(negative ? -v : std::min<int64_t>(v, INT32_MAX));
    return true;
}

} // namespace

SettingsKey::SettingsKey(const std::string& key) : path_(KeyFilePath(key)) {
    TextLineList lines;
    if (!lines.LoadFromFile(path_)) return;
    std::string section;
    for (const std::string& utf8Line : lines.Lines()) {
        // The file is UTF-8 for the player to read; the engine's text is Shift-JIS.
        const std::string line = Utf8ToSjis(utf8Line);
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            section = line.substr(1, line.size() - 2);
            continue;
        }
        size_t eq = line.find('=');
        if (eq != std::string::npos) sections_[section][line.substr(0, eq)] = line.substr(eq + 1);
    }
}

int SettingsKey::ReadInteger(const std::string& section, const std::string& name, int fallback) const {
    int value;
    std::string text = ReadString(section, name, "");
    return ParseDecimal(text, &value) ? value : fallback;
}

std::string SettingsKey::ReadString(const std::string& section, const std::string& name,
                                    const std::string& fallback) const {
    auto s = sections_.find(section);
    if (s == sections_.end()) return fallback;
    auto v = s->second.find(name);
    return v == s->second.end() ? fallback : v->second;
}

bool SettingsKey::WriteInteger(const std::string& section, const std::string& name, int value) {
    return WriteString(section, name, std::to_string(value));
}

bool SettingsKey::WriteString(const std::string& section, const std::string& name, const std::string& value) {
    std::string clean;
    for (char c : value)
        if (c != '\r' && c != '\n') clean.push_back(c);
    std::string& stored = sections_[section][name];
    // A value the file already holds is not written again: the start-up stores its settings
    // every time, and a synced write costs tens of milliseconds on a busy disk.
    if (stored == clean && !clean.empty()) return true;
    stored = clean;
    return Save();
}

bool SettingsKey::Save() const {
    const size_t slash = path_.rfind('/');
    if (slash != std::string::npos) MakeUserFolder(path_.substr(0, slash));
    TextLineList lines;
    for (const auto& [section, values] : sections_) {
        lines.Add(SjisToUtf8("[" + section + "]"));
        for (const auto& [name, value] : values) lines.Add(SjisToUtf8(name + "=" + value));
    }
    return lines.SaveToFile(path_);
}
