/*
 * Turns definition-list sources into plain string lists. A marker line, matched exactly against
 * the table, sets the mode. After that, lines starting with ";" are dropped; every other line has
 * its tabs removed, is upper-cased unless the mode is 8, and is cut at ";;" and "//" before being
 * kept. MakeDefinitionListImage wraps the collected strings in an image with one code byte.
 */
#include "script/DefinitionList.h"

#include "kit/Sjis.h"

namespace {

struct Marker {
    const char* line;
    int mode;
    bool stored;
};

// Matching is exact, so "#RULE_SPR2" never matches "#RULE_SPR". Stored markers are cleaned and
// kept as strings like any other line, while "#RULE_SPR" and "#RULE_BG" only set mode 6.
constexpr Marker kMarkers[] = {
    {"#RULE_MAP_OLD", 3, true}, {"#RULE_ETC", 4, true}, {"#RULE_VIEWER", 5, true},
    {"#RULE_SPR2", 6, true},    {"#RULE_BG2", 6, true}, {"#RULE_SPR", 6, false},
    {"#RULE_BG", 6, false},     {"#RULE_DIC", 7, true}, {"#RULE_ETC2", 8, true},
};
constexpr int kDictionaryMode = 7;
constexpr int kKeepCaseMode = 8;

const Marker* FindMarker(const std::string& line) {
    for (const Marker& m : kMarkers)
        if (line == m.line) return &m;
    return nullptr;
}

// The characters searched for here are all below 0x40, where no Shift-JIS trail byte lies,
// so a plain byte search cannot land inside a double-byte character.
std::string CleanLine(const std::string& line, int mode) {
    std::string clean;
    for (char c : mode == kKeepCaseMode ? line : SjisUpper(line))
        if (c != '\t') clean.push_back(c);
    size_t cut = clean.find(";;");
    if (cut != std::string::npos) clean.erase(cut);
    cut = clean.find("//");
    if (cut != std::string::npos) clean.erase(cut);
    return clean;
}

} // namespace

int DefinitionMarkerMode(const std::string& line) {
    const Marker* m = FindMarker(line);
    return m ? m->mode : 0;
}

bool DefinitionListBuilder::AddLine(const std::string& line) {
    const Marker* marker = FindMarker(line);
    if (marker) {
        mode_ = marker->mode;
        if (!marker->stored) return true;
    }
    if (mode_ == 0) return false;
    if (line.empty()) {
        // Only the dictionary mode keeps blank lines, as empty strings. In every mode, a line that
        // cleans to nothing, such as "// x", is dropped.
        if (mode_ == kDictionaryMode) strings_.emplace_back();
        return true;
    }
    if (line[0] == ';') return true;
    std::string clean = CleanLine(line, mode_);
    if (!clean.empty()) strings_.push_back(std::move(clean));
    return true;
}

CompiledScript MakeDefinitionListImage(const std::vector<std::string>& strings) {
    CompiledScript image;
    image.code = {0};
    image.strings = strings;
    return image;
}
