#include "kit/KitSettings.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string_view>

#include "kit/KitFiles.h"
#include "kit/KitUserFolders.h"
#include "kit/Sjis.h"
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
    while (!relative.empty() && relative.back() == '/')
        relative.pop_back();
    return UserSettingsFolder(ReadUserFolderEnvironment()) + "/" + SjisToUtf8(relative) + ".ini";
}

// Far beyond any settings file the engine writes; a larger one is not the player's settings.
constexpr size_t kMaxSettingsFileBytes = size_t{1} << 20;

struct StoredValue {
    std::string text;
    int line = 0;
    // What the run uses for a line it could not take as written; empty: the text itself.
    std::string readAs;

    const std::string& InUse() const { return readAs.empty() ? text : readAs; }
};

void Say(const std::string& utf8Line) {
    std::fputs(("tolv: " + utf8Line + "\n").c_str(), stderr);
}

} // namespace

struct SettingsFile {
    std::string path;
    // The file is there but could not be read: it is never written over in this run.
    bool held = false;
    bool writeFailureSaid = false;
    std::map<std::string, std::map<std::string, StoredValue>> sections;
    std::vector<SettingsLine> lines;
};

namespace {

std::map<std::string, std::unique_ptr<SettingsFile>> gSettingsFiles;

StoredValue* FindValue(SettingsFile& file, const std::string& section, const std::string& name) {
    auto s = file.sections.find(section);
    if (s == file.sections.end()) return nullptr;
    auto v = s->second.find(name);
    return v == s->second.end() ? nullptr : &v->second;
}

bool IsSkippedLine(const std::string& line) {
    const size_t first = line.find_first_not_of(" \t");
    return first == std::string::npos || line[first] == ';' || line[first] == '#';
}

// Some editors begin a UTF-8 file with the byte-order mark; it is no part of the first line.
const char kUtf8ByteOrderMark[] = "\xEF\xBB\xBF";

void ParseSettingsText(std::string_view text, SettingsFile* file) {
    if (text.starts_with(kUtf8ByteOrderMark)) text.remove_prefix(sizeof kUtf8ByteOrderMark - 1);
    TextLineList lines;
    lines.SetText(std::string(text));
    std::string section;
    for (int i = 0; i < lines.Count(); ++i) {
        // The file is UTF-8 for the player to read; the engine's text is Shift-JIS.
        const std::string line = Utf8ToSjis(lines[i]);
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            section = line.substr(1, line.size() - 2);
            continue;
        }
        if (IsSkippedLine(line)) continue;
        SettingsLine read;
        read.number = i + 1;
        read.section = section;
        const size_t eq = line.find('=');
        read.isValue = eq != std::string::npos;
        read.name = read.isValue ? line.substr(0, eq) : line;
        if (read.isValue) {
            read.value = line.substr(eq + 1);
            file->sections[section][read.name] = {read.value, read.number, {}};
        }
        file->lines.push_back(std::move(read));
    }
}

SettingsFile* OpenSettingsFile(const std::string& path) {
    std::unique_ptr<SettingsFile>& known = gSettingsFiles[path];
    if (known) return known.get();
    known = std::make_unique<SettingsFile>();
    known->path = path;
    std::vector<uint8_t> bytes;
    std::string problem;
    const FileRead read =
        ReadRegularFile(path, kMaxSettingsFileBytes, SizeAtMost(kMaxSettingsFileBytes), &bytes, &problem);
    if (read == FileRead::kRefused) {
        known->held = true;
        Say("the settings file \"" + path + "\" cannot be read (" + problem +
            "): the game uses its defaults and leaves the file as it is");
    }
    ParseSettingsText(std::string(bytes.begin(), bytes.end()), known.get());
    return known.get();
}

bool Save(SettingsFile& file) {
    const size_t slash = file.path.rfind('/');
    if (slash != std::string::npos) MakeUserFolder(file.path.substr(0, slash));
    TextLineList lines;
    for (const auto& [section, values] : file.sections) {
        lines.Add(SjisToUtf8("[" + section + "]"));
        for (const auto& [name, value] : values)
            lines.Add(SjisToUtf8(name + "=" + value.text));
    }
    std::string problem;
    if (lines.SaveToFile(file.path, &problem)) return true;
    if (!file.writeFailureSaid) {
        file.writeFailureSaid = true;
        Say("the settings could not be written to \"" + file.path + "\" (" + problem +
            "): changed settings last only until the game ends");
    }
    return false;
}

} // namespace

bool ParseSettingsInteger(const std::string& text, int* value) {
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

void ForgetSettingsFiles() {
    gSettingsFiles.clear();
}

SettingsKey::SettingsKey(const std::string& key) : file_(OpenSettingsFile(KeyFilePath(key))) {}

int SettingsKey::ReadInteger(const std::string& section, const std::string& name, int fallback) const {
    int value;
    std::string text = ReadString(section, name, "");
    return ParseSettingsInteger(text, &value) ? value : fallback;
}

std::string SettingsKey::ReadString(const std::string& section, const std::string& name,
                                    const std::string& fallback) const {
    const StoredValue* stored = FindValue(*file_, section, name);
    return stored ? stored->InUse() : fallback;
}

int SettingsKey::LineOf(const std::string& section, const std::string& name) const {
    const StoredValue* stored = FindValue(*file_, section, name);
    return stored ? stored->line : 0;
}

void SettingsKey::ReadLineAs(const std::string& section, const std::string& name, const std::string& value) {
    StoredValue* stored = FindValue(*file_, section, name);
    if (stored) stored->readAs = value;
}

bool SettingsKey::WriteInteger(const std::string& section, const std::string& name, int value) {
    // However the player wrote the number the run uses ("007", or a line read as its default),
    // writing that number again leaves the line as it is.
    int current;
    if (ParseSettingsInteger(ReadString(section, name, ""), &current) && current == value) return true;
    return WriteString(section, name, std::to_string(value));
}

bool SettingsKey::WriteString(const std::string& section, const std::string& name, const std::string& value) {
    std::string clean;
    for (char c : value)
        if (c != '\r' && c != '\n') clean.push_back(c);
    StoredValue& stored = file_->sections[section][name];
    // A value the file already holds is not written again: the start-up stores its settings
    // every time, and a synced write costs tens of milliseconds on a busy disk.
    if (stored.InUse() == clean && !clean.empty()) return true;
    stored = {clean, 0, {}};
    // The run goes on with the value; the file that could not be read keeps the player's.
    if (file_->held) return false;
    return Save(*file_);
}

const std::string& SettingsKey::FilePath() const {
    return file_->path;
}

const std::vector<SettingsLine>& SettingsKey::Lines() const {
    return file_->lines;
}
