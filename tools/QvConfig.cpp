// qvtool config: writes the game definition "_CONFIG.QVX" from a text file of "name = value"
// lines, one field a line, named as the engine names its targets ("cfg[17] = 24",
// "gWindowTitle = ...", "ConfigButton[5] = x1, y1, x2, y2"). Texts are UTF-8 in the text file
// and Shift-JIS in the definition; fields not given are 0; '#' starts a comment line.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <map>
#include <sstream>

#include "QvConfigFieldMeanings.h"
#include "QvTool.h"
#include "core/Init.h"
#include "kit/KitFiles.h"
#include "kit/Sjis.h"
#include "kit/format/ByteWriter.h"

namespace {

// Prefixes every message this command prints, such as "qvtool config: ...".
const char kName[] = "config";

// Strips spaces, tabs and '\r', so CRLF text files parse like LF ones; a blank line becomes the
// empty string.
std::string Trim(const std::string& text) {
    size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// Decimal with an optional '-', or hexadecimal after "0x".
bool ParseNumber(const std::string& text, int64_t* value) {
    std::string t = Trim(text);
    int base = 10;
    size_t start = 0;
    // Hex needs at least one digit after "0x": "0x1F" parses from index 2 as 31. "0x" alone stays
    // decimal and fails, since parsing stops at the 'x'.
    if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
        base = 16;
        start = 2;
    }
    const char* end = t.data() + t.size();
    auto [ptr, ec] = std::from_chars(t.data() + start, end, *value, base);
    // The whole trimmed text must be consumed, so "12abc" or "12 3" is refused; an empty text is
    // refused by start < t.size().
    return ec == std::errc() && ptr == end && start < t.size();
}

// The values a number field of `type` holds; a colour may be written signed or unsigned.
void NumberRange(ConfigFieldType type, int64_t* low, int64_t* high) {
    switch (type) {
    case ConfigFieldType::kU8:
        *low = 0, *high = 255;
        return;
    case ConfigFieldType::kI8:
        *low = -128, *high = 127;
        return;
    case ConfigFieldType::kU16:
        *low = 0, *high = 65535;
        return;
    case ConfigFieldType::kI16:
        *low = -32768, *high = 32767;
        return;
    // Only number types reach here (rects store as kI16), so the default is kU32. Its range lets a
    // colour be written as -1 or as 4294967295; both give the bits 0xFFFFFFFF.
    default: // kU32
        *low = INT32_MIN, *high = UINT32_MAX;
    }
}

// Builds the definition's bytes in memory. used_ marks each byte claimed by a stored field, so a
// field named twice or two fields sharing bytes are refused.
class ConfigImage {
  public:
    // Every byte starts at 0, which gives fields not named their value and gives texts their
    // terminating zero.
    ConfigImage() : bytes_(kGameConfigFileSize, 0), used_(kGameConfigFileSize, false) {}

    // Empty on success, else what is wrong with the value.
    std::string Store(const GameConfigField& field, const std::string& value) {
        // All bytes are checked before anything is stored, so a refused field claims none of them.
        for (int i = 0; i < field.width; ++i)
            if (used_[field.offset + i]) return "its bytes were already given by another field";
        std::string problem = field.type == ConfigFieldType::kText ? StoreText(field, value)
                              : field.type == ConfigFieldType::kRect
                                  ? StoreRect(field, value)
                                  : StoreNumber(field.type, field.offset, value);
        // Bytes are marked only on success. A failure still ends the run in RunConfig before
        // anything is written.
        if (problem.empty())
            for (int i = 0; i < field.width; ++i)
                used_[field.offset + i] = true;
        return problem;
    }
    const std::vector<uint8_t>& Bytes() const { return bytes_; }

  private:
    std::string StoreText(const GameConfigField& field, const std::string& value) {
        std::string sjis = Utf8ToSjis(value);
        // One byte is kept for the terminating zero: a 32-byte field holds at most 31 Shift-JIS
        // bytes, listed as "text31".
        if (sjis.size() + 1 > static_cast<size_t>(field.width))
            return "the text takes " + std::to_string(sjis.size()) + " bytes in Shift-JIS; at most " +
                   std::to_string(field.width - 1) + " fit";
        std::copy(sjis.begin(), sjis.end(), bytes_.begin() + field.offset);
        return {};
    }

    std::string StoreRect(const GameConfigField& field, const std::string& value) {
        std::stringstream parts(value);
        std::string part;
        int k = 0;
        // Stores up to four i16 values at offsets +0, +2, +4 and +6. A fifth part is refused
        // before it is stored; "1,2,3" ends with k = 3 and is refused after the loop.
        while (std::getline(parts, part, ',')) {
            if (k == 4) return "a hot spot takes four numbers: x1, y1, x2, y2";
            std::string problem = StoreNumber(ConfigFieldType::kI16, field.offset + 2 * k++, part);
            if (!problem.empty()) return problem;
        }
        return k == 4 ? std::string() : "a hot spot takes four numbers: x1, y1, x2, y2";
    }

    std::string StoreNumber(ConfigFieldType type, int offset, const std::string& text) {
        int64_t value = 0, low, high;
        NumberRange(type, &low, &high);
        if (!ParseNumber(text, &value)) return "\"" + Trim(text) + "\" is not a number";
        // The range is checked before the cast, so -1 is refused for u8 but accepted for i8, where
        // it stores as the byte 0xFF.
        if (value < low || value > high)
            return std::to_string(value) + " is outside " + std::to_string(low) + ".." + std::to_string(high);
        uint32_t v = static_cast<uint32_t>(value);
        if (type == ConfigFieldType::kU8 || type == ConfigFieldType::kI8)
            bytes_[offset] = static_cast<uint8_t>(v);
        else if (type == ConfigFieldType::kU32)
            ByteWriter(&bytes_).PutU32(offset, v);
        else
            ByteWriter(&bytes_).PutU16(offset, static_cast<uint16_t>(v));
        return {};
    }

    std::vector<uint8_t> bytes_;
    std::vector<bool> used_;
};

std::string TypeName(const GameConfigField& field) {
    switch (field.type) {
    case ConfigFieldType::kU8:
        return "u8";
    case ConfigFieldType::kI8:
        return "i8";
    case ConfigFieldType::kU16:
        return "u16";
    case ConfigFieldType::kI16:
        return "i16";
    case ConfigFieldType::kU32:
        return "u32";
    case ConfigFieldType::kText:
        // Shows the text capacity, the width less the terminating zero.
        return "text" + std::to_string(field.width - 1);
    default:
        return "x1,y1,x2,y2";
    }
}

// Every field the text file may name, in the order of the bytes.
int ListFields() {
    std::vector<const GameConfigField*> fields;
    for (const GameConfigField& field : GameConfigFields())
        fields.push_back(&field);
    // Sorts pointers, so the fields are not copied; stable_sort keeps fields at the same offset in
    // the order GameConfigFields gives them.
    std::stable_sort(fields.begin(), fields.end(), [](const GameConfigField* a, const GameConfigField* b) {
        return a->offset < b->offset;
    });
    // Columns of 6, 12 and 28 characters put every meaning at position 49, which the listing test
    // depends on.
    std::printf("%-6s %-12s %-28s %s\n", "offset", "type", "name", "meaning");
    for (const GameConfigField* field : fields) {
        std::printf("%-6d %-12s %-28s %s\n", field->offset, TypeName(*field).c_str(), field->name.c_str(),
                    GameConfigFieldMeaning(field->offset));
    }
    return 0;
}

int RunConfig(const QvToolArgs& args) {
    if (args.Has("--list-fields")) {
        // Operands with --list-fields are a usage error (status 2), not ignored.
        if (!args.operands.empty()) return QvToolUsageError(kName, "--list-fields takes no files");
        return ListFields();
    }
    if (args.operands.size() != 2) return QvToolUsageError(kName, "usage: qvtool config TEXT_FILE OUTPUT");
    const std::string& source = args.operands[0];
    const std::string& output = args.operands[1];
    std::vector<uint8_t> text;
    if (!ReadToolInput(kName, source, &text)) return 1;
    std::istringstream in(std::string(text.begin(), text.end()));
    // Lookup is by the exact name left after trimming, so names are case-sensitive.
    std::map<std::string, const GameConfigField*> fields;
    for (const GameConfigField& field : GameConfigFields())
        fields[field.name] = &field;

    ConfigImage image;
    std::string line;
    // Numbers start at 1 so that messages read "FILE:LINE: ..." like a text editor's.
    for (int number = 1; std::getline(in, line); ++number) {
        std::string where = source + ":" + std::to_string(number) + ": ";
        line = Trim(line);
        // A '#' counts only at the start of a trimmed line; after a value it is part of that
        // value.
        if (line.empty() || line[0] == '#') continue;
        // The first '=' splits the line, so a text value may itself contain '='.
        size_t eq = line.find('=');
        // The first bad line ends the run; since writing comes after the loop, a refused file
        // writes no output.
        if (eq == std::string::npos) return QvToolFail(kName, where + "expected \"name = value\"");
        std::string name = Trim(line.substr(0, eq));
        auto field = fields.find(name);
        if (field == fields.end()) return QvToolFail(kName, where + "no field is named \"" + name + "\"");
        std::string problem = image.Store(*field->second, Trim(line.substr(eq + 1)));
        if (!problem.empty()) return QvToolFail(kName, where + name + ": " + problem);
    }
    // The engine plays such a definition at a size of its own, so it is written all the same;
    // the author hears it now rather than at the game's first start.
    ReadGameConfigImage(image.Bytes().data(), image.Bytes().size());
    const std::string problem = ScreenSizeProblem(gScreenSize);
    // Only a warning on stderr: the status stays 0 and the definition is still written.
    if (!problem.empty()) QvToolSay(kName, source + ": " + problem);
    if (!WriteFileAtomically(output, image.Bytes().data(), image.Bytes().size()))
        return QvToolFail(kName, "cannot write " + output);
    return 0;
}

// Operands may number 0 to 2, so --list-fields can run alone; RunConfig checks the exact count for
// each form.
const QvToolCommand
    kCommand(kName, "TEXT_FILE OUTPUT", "write the game definition _CONFIG.QVX from \"name = value\" lines",
             {{"--list-fields", nullptr, "print every field with its offset, type and meaning"}}, 0, 2,
             RunConfig);

} // namespace
