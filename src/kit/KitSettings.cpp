#include "kit/KitSettings.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string_view>

#include "kit/KitFiles.h"
#include "kit/KitSay.h"
#include "kit/KitUserFolders.h"
#include "kit/Sjis.h"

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

} // namespace

// A line of the file as it stands, UTF-8 as the player wrote it, with its own end ("\r\n",
// "\n", "\r", or none on a last line without one).
struct FileLine {
    std::string text;
    std::string end;
};

struct SettingsFile {
    std::string path;
    // The file is there but could not be read: it is never written over in this run.
    bool held = false;
    bool writeFailureSaid = false;
    // What a write puts back: every line as read, but those of the settings the run changed.
    std::string byteOrderMark;
    std::vector<FileLine> text;
    std::map<std::string, std::map<std::string, StoredValue>> sections;
    std::vector<SettingsLine> lines;
};

namespace {

std::map<std::string, std::unique_ptr<SettingsFile>> gSettingsFiles;

// The open write batches (nested ones counted) and the paths of the files their writes changed.
// Process state, empty between steps: every batch ends within the step that opened it.
struct OpenBatches {
    int depth = 0;
    std::set<std::string> changed;
};
OpenBatches gOpenBatches;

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

// What a line of the file says; reading and writing take every line the same way.
struct LineMeaning {
    bool isHeader = false;
    bool isSkipped = false;
    SettingsLine setting; // neither a header nor skipped: a value or other text
};

LineMeaning ReadLineMeaning(const FileLine& line, const std::string& section, int number) {
    // The file is UTF-8 for the player to read; the engine's text is Shift-JIS.
    const std::string text = Utf8ToSjis(line.text);
    LineMeaning meaning;
    if (text.size() >= 2 && text.front() == '[' && text.back() == ']') {
        meaning.isHeader = true;
        meaning.setting.section = text.substr(1, text.size() - 2);
        return meaning;
    }
    meaning.isSkipped = IsSkippedLine(text);
    SettingsLine& read = meaning.setting;
    read.number = number;
    read.section = section;
    const size_t eq = text.find('=');
    read.isValue = eq != std::string::npos;
    read.name = read.isValue ? text.substr(0, eq) : text;
    if (read.isValue) read.value = text.substr(eq + 1);
    return meaning;
}

// Calls visit(index, meaning) for each line of the file with the section it lies in.
template <typename Visit> void WalkLines(const SettingsFile& file, Visit visit) {
    std::string section;
    for (size_t i = 0; i < file.text.size(); ++i) {
        LineMeaning meaning = ReadLineMeaning(file.text[i], section, static_cast<int>(i) + 1);
        if (meaning.isHeader) section = meaning.setting.section;
        visit(i, meaning);
    }
}

// Some editors begin a UTF-8 file with the byte-order mark; it is no part of the first line.
const char kUtf8ByteOrderMark[] = "\xEF\xBB\xBF";

// CR LF, LF or CR end a line; each line keeps the end it has.
std::vector<FileLine> SplitLines(std::string_view text) {
    std::vector<FileLine> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t stop = text.find_first_of("\r\n", start);
        if (stop == std::string_view::npos) {
            lines.push_back({std::string(text.substr(start)), ""});
            break;
        }
        const size_t endLength = text.substr(stop, 2) == "\r\n" ? 2 : 1;
        lines.push_back(
            {std::string(text.substr(start, stop - start)), std::string(text.substr(stop, endLength))});
        start = stop + endLength;
    }
    return lines;
}

void ParseSettingsText(std::string_view text, SettingsFile* file) {
    if (text.starts_with(kUtf8ByteOrderMark)) {
        file->byteOrderMark = kUtf8ByteOrderMark;
        text.remove_prefix(sizeof kUtf8ByteOrderMark - 1);
    }
    file->text = SplitLines(text);
    WalkLines(*file, [file](size_t, const LineMeaning& meaning) {
        if (meaning.isHeader || meaning.isSkipped) return;
        const SettingsLine& read = meaning.setting;
        if (read.isValue) file->sections[read.section][read.name] = {read.value, read.number, {}};
        file->lines.push_back(read);
    });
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
        SayLine("the settings file \"" + path + "\" cannot be read (" + problem +
                "): the game uses its defaults and leaves the file as it is");
    }
    ParseSettingsText(std::string(bytes.begin(), bytes.end()), known.get());
    return known.get();
}

// The end the file's lines have (its first), for the lines a write adds.
std::string LineEndOf(const SettingsFile& file) {
    for (const FileLine& line : file.text)
        if (!line.end.empty()) return line.end;
    return "\r\n";
}

// The value's line takes the new value; a name the section does not have yet goes after its
// last setting (comments and blank lines before the next section stay with that one), and a
// section the file does not have yet goes at its end. Reads take the last line of a name, so
// that is the line changed.
void PlaceValue(SettingsFile& file, const std::string& section, const std::string& name,
                const std::string& value) {
    constexpr size_t kNone = SIZE_MAX;
    size_t valueLine = kNone;
    size_t lastInSection = kNone;
    WalkLines(file, [&](size_t i, const LineMeaning& meaning) {
        if (meaning.isHeader) {
            if (meaning.setting.section == section) lastInSection = i;
            return;
        }
        if (meaning.isSkipped || meaning.setting.section != section) return;
        lastInSection = i;
        if (meaning.setting.isValue && meaning.setting.name == name) valueLine = i;
    });
    if (valueLine != kNone) {
        // The name stays as the player spelt it; only what follows "=" changes.
        std::string& text = file.text[valueLine].text;
        text = text.substr(0, text.find('=') + 1) + SjisToUtf8(value);
        return;
    }
    const std::string end = LineEndOf(file);
    std::vector<FileLine> added;
    const size_t at = lastInSection == kNone ? file.text.size() : lastInSection + 1;
    if (lastInSection == kNone) added.push_back({SjisToUtf8("[" + section + "]"), end});
    added.push_back({SjisToUtf8(name + "=" + value), end});
    if (at > 0 && file.text[at - 1].end.empty()) file.text[at - 1].end = end;
    file.text.insert(file.text.begin() + static_cast<std::ptrdiff_t>(at), added.begin(), added.end());
}

bool Save(SettingsFile& file) {
    const size_t slash = file.path.rfind('/');
    if (slash != std::string::npos) MakeUserFolder(file.path.substr(0, slash));
    std::string bytes = file.byteOrderMark;
    for (const FileLine& line : file.text)
        bytes += line.text + line.end;
    const FileResult written = WriteFileAtomically(file.path, bytes.data(), bytes.size());
    if (written) return true;
    if (!file.writeFailureSaid) {
        file.writeFailureSaid = true;
        SayLine("the settings could not be written to \"" + file.path + "\" (" + written.Reason() +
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

SettingsWriteBatch::SettingsWriteBatch() {
    ++gOpenBatches.depth;
}

SettingsWriteBatch::~SettingsWriteBatch() {
    if (--gOpenBatches.depth > 0) return;
    const std::set<std::string> changed = std::move(gOpenBatches.changed);
    gOpenBatches.changed.clear();
    for (const std::string& path : changed)
        Save(*gSettingsFiles.at(path));
}

void ForgetSettingsFiles() {
    // The changes of an open batch go with their files.
    gOpenBatches.changed.clear();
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
    PlaceValue(*file_, section, name, clean);
    if (gOpenBatches.depth > 0) {
        gOpenBatches.changed.insert(file_->path);
        return true;
    }
    return Save(*file_);
}

const std::string& SettingsKey::FilePath() const {
    return file_->path;
}

const std::vector<SettingsLine>& SettingsKey::Lines() const {
    return file_->lines;
}
