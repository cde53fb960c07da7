/*
 * Reads the "_view" script's lines into one lazily created ViewerDefinition for a screen: first
 * the ":VIEW_0" common block, then the ":VIEW_n" header, then setCount sets that follow the
 * header's closing brace. Lines split into key and value at the first colon, and numeric fields
 * are checked, with bad ones reported and read as 0. Several keys depend on order, because a later
 * key reads fields set by an earlier one. The same line walk also builds the global CG name list
 * from gallery entries and, to unlock everything, sets CG seen bits and scene E flags.
 */
#include "screens/ViewDefinition.h"

#include <cctype>
#include <functional>
#include <optional>

#include "core/FileArchives.h"
#include "core/Global.h"
#include "core/ScreenServices.h"
#include "core/ScriptReporter.h"
#include "core/ScriptVariables.h"
#include "core/Sub.h"
#include "kit/Sjis.h"
#include "screens/Save.h"
#include "screens/View.h"
#include "script/Script.h"

// Marks that may sit inside a gallery CG field; RemoveCgMarks strips them before a name is looked
// up.
const char* const kMarkPanUp = "\x81\xAA";
const char* const kMarkPanDown = "\x81\xAB";
const char* const kMarkPanRight = "\x81\xA8";
const char* const kMarkPanLeft = "\x81\xA9";
const char* const kMarkCircle = "\x81\x9B";
const char* const kMarkZoomable = "\x81\x9D";
const char* const kMarkActualSize = "\x81\xA0";
// Appended as the last character in axis mode; the viewer does not show it as a character.
const char* const kNoCharacterName = "\x82\xC8\x82\xB5";
// Replaces a character's name and prefix when its CONDITION flag is not set.
const char* const kLockedCharacterName = "\x81\x48\x81\x48\x81\x48";

namespace {

// Empty until a viewer screen is read: its storage is never touched before then.
std::optional<ViewerDefinition> gViewerRecord;

// In the order they are removed.
const char* const kCgMarks[] = {kMarkPanUp,  kMarkPanDown,  kMarkPanRight,  kMarkPanLeft,
                                kMarkCircle, kMarkZoomable, kMarkActualSize};

void ReportBadLine(const char* what, const std::string& text) {
    ReportScriptMessage(kRunTimeMessage, Utf8ToSjis(what) + text);
}

bool IsDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// A whole field that spells a number: blanks, an optional '-', decimal digits or '$' and
// hexadecimal digits, blanks. Anything else is reported, so that a typing slip in the file
// never ends the game.
bool ParseField(const std::string& field, int* number) {
    // Example: " -$1F " skips the blank and '-', sees '$', then checks '1' and 'F' as hex digits;
    // a bare "-" leaves i past end and is rejected.
    size_t i = field.find_first_not_of(' ');
    const size_t end = field.find_last_not_of(' ');
    bool ok = i != std::string::npos;
    if (ok) {
        if (field[i] == '-') ++i;
        const bool hex = i <= end && field[i] == '$';
        if (hex) ++i;
        ok = i <= end;
        for (size_t j = i; ok && j <= end; ++j)
            ok = hex ? HexDigitValue(field[j]) >= 0 : IsDigit(field[j]);
    }
    if (!ok) {
        ReportBadLine("_viewの値が数ではない: ", field);
        return false;
    }
    *number = ParseIntLiteral(field);
    return true;
}

// A field that is not a number reads 0.
int FieldNumber(const std::string& field) {
    int number = 0;
    ParseField(field, &number);
    return number;
}

int Number(const std::string& value, int n) {
    return FieldNumber(GetArgField(value, n));
}

// 1 .. limit from the field, or 0 (reported) for a number outside that range.
int IndexInRange(int number, int limit, const std::string& key) {
    // 1 to limit is kept as it is; 0 means rejected, so callers test for 0.
    if (number >= 1 && number <= limit) return number;
    ReportBadLine("_viewの番号が範囲外: ", key);
    return 0;
}

struct KeyLine {
    std::string key;
    std::string value;
};
// Splits at the first colon only, so a value may hold further colons; a line without a colon has
// an empty key and the whole line as its value.
KeyLine SplitKey(const std::string& line) {
    const size_t colon = line.find(':');
    if (colon == std::string::npos) return {"", line};
    return {line.substr(0, colon), line.substr(colon + 1)};
}

ViewerRect Rect(const std::string& value) {
    return {Number(value, 0), Number(value, 1), Number(value, 2), Number(value, 3)};
}
ViewerPoint Point(const std::string& value) {
    return {Number(value, 0), Number(value, 1)};
}

// The CG fields of a gallery entry: from field 1 when field 0 is a thumbnail, up to the first
// empty field.
void ForEachCgField(const std::string& value, bool thumbFirst,
                    const std::function<void(const std::string&)>& f) {
    // Stops at the first empty field or at kViewerCgFieldLimit, and each name reaches f with its
    // marks removed.
    for (int n = thumbFirst ? 1 : 0; n < kViewerCgFieldLimit; ++n) {
        const std::string field = GetArgField(value, n);
        if (field.empty()) return;
        f(RemoveCgMarks(field));
    }
}

// ---- The common block ----

void ResetCommon(ViewerDefinition& d) {
    d.thumbFirst = false;
    d.trackCount = 0;
    for (std::string& picture : d.trackPictures)
        picture.clear();
    for (bool& locked : d.trackLocked)
        locked = false;
    for (ViewerRect& r : d.tabs)
        r = {};
    for (ViewerRect& r : d.pageTabs)
        r = {};
    for (ViewerRect& r : d.buttons)
        r = {};
    for (ViewerPoint& p : d.slots)
        p.x = -1;
    for (int& fixed : d.chars.fixed)
        fixed = 0;
    d.chars.scrollMode = false;
    d.chars.axisMode = false;
}

void ApplyTracks(ViewerDefinition& d, const std::string& value) {
    // Fields 0 and 1 give the position; fields from 2 on give track pictures up to the first empty
    // one.
    d.trackAt = Point(value);
    d.trackCount = 0;
    for (int n = 2; n < 2 + kViewerTrackCount; ++n) {
        const std::string picture = GetArgField(value, n);
        if (picture.empty()) break;
        d.trackPictures[d.trackCount++] = picture;
    }
}

void ApplyCommonKey(ViewerDefinition& d, const std::string& key, const std::string& value) {
    if (key == "TRACKS") {
        ApplyTracks(d, value);
    } else if (key == "TR_LIMITED") {
        const int track = IndexInRange(GetArgInt(value, 0), kViewerTrackCount, key + ":" + value);
        // A track is locked while its E flag is not set.
        if (track != 0) d.trackLocked[track - 1] = TestEFlag(GetArgInt(value, 1)) == 0;
    } else if (key == "TR_PREV") {
        d.buttons[kTrackPreviousButton] = Rect(value);
    } else if (key == "TR_NEXT") {
        d.buttons[kTrackNextButton] = Rect(value);
    } else if (key == "STOP") {
        d.buttons[kStopButton] = Rect(value);
    } else if (key == "PAUSE") {
        d.buttons[kPauseButton] = Rect(value);
    } else if (key == "PLAY") {
        d.buttons[kPlayButton] = Rect(value);
    } else if (!key.empty() && key[0] == 'M') {
        if (key.size() >= 2 && IsDigit(key[1])) {
            // "M3" sets tabs[3]; only the single digit after 'M' is read.
            d.tabs[key[1] - '0'] = Rect(value);
        } else {
            ReportBadLine("_viewの番号が範囲外: ", key);
        }
    }
}

// ---- A screen's header ----

void ResetHeader(ViewerDefinition& d) {
    d.slotCount = 0;
    d.setCount = 0;
    d.type = kCgGallery;
    d.subNumberType = 0;
    d.percentAt = {0, 0};
    d.percentPictures = false;
    d.totalAt = {};
    d.captionSize = 0;
    d.caption = {0, 0, 0, 0};
    d.chars.hasDark = false;
    d.subNumberStrip.clear();
    d.chars.textWindow = {};
}

// Backgrounds come as pairs of fields, name then picture, ending at the first empty name.
void ApplyCharacterBackgrounds(CharacterViewerLayout& c, const std::string& value) {
    c.backgroundCount = 0;
    for (int i = 0; i < kViewerBackgroundCount; ++i) {
        const std::string name = GetArgField(value, 2 * i);
        if (name.empty()) break;
        c.backgrounds[c.backgroundCount++] = {name, GetArgField(value, 2 * i + 1)};
    }
}

ViewerCharacter NamedCharacter(const std::string& name, const std::string& prefix) {
    ViewerCharacter c;
    c.name = name;
    c.prefix = prefix;
    return c;
}

void ApplyCharacters(CharacterViewerLayout& c, const std::string& value) {
    c.characterCount = 0;
    for (int i = 0; i < kViewerCharacterCount; ++i) {
        const std::string name = GetArgField(value, 2 * i);
        if (name.empty()) break;
        c.characters[c.characterCount++] = NamedCharacter(name, GetArgField(value, 2 * i + 1));
    }
    // Needs AXIS_BTN before CHARA in the header, or the "none" entry is not appended.
    if (c.axisMode) c.characters[c.characterCount++] = NamedCharacter(kNoCharacterName, kNoCharacterName);
}

bool ApplyCharacterKey(CharacterViewerLayout& c, const std::string& key, const std::string& value) {
    if (key == "CHARA") {
        ApplyCharacters(c, value);
    } else if (key == "CHR_PANEL") {
        c.panel = Point(value);
    } else if (key == "CHR_TXT_OFS") {
        c.labelOffset = Number(value, 0);
    } else if (key == "CHR_DARK") {
        for (int i = 0; i < 4; ++i)
            c.dark[i] = GetArgInt(value, i);
        c.hasDark = true;
    } else if (key == "AXIS_BTN") {
        c.axisMode = true;
        for (int i = 0; i < 3; ++i)
            c.axisX[i] = Number(value, i);
        c.axisY = Number(value, 3);
        c.axisWidth = Number(value, 4);
        c.axisHeight = Number(value, 5);
    } else if (key == "SCROLL") {
        // Scroll mode is on for any non-zero first field.
        c.scrollMode = Number(value, 0) != 0;
    } else if (key == "CHR_FIX") {
        for (int i = 0; i < kCharacterRowCount; ++i)
            c.fixed[i] = Number(value, i);
    } else if (key == "TEXTWIN") {
        c.textWindow = Rect(value);

    } else if (key == "SEL_Y") {
        for (int i = 0; i < kCharacterRowCount; ++i)
            c.rowY[i] = GetArgInt(value, i);
        // Field 4 gives the shared row height used by the hit test.
        c.rowHeight = GetArgInt(value, 4);
    } else if (key == "SEL_X") {
        c.leftX = Number(value, 0);
        c.labelX = Number(value, 1);
        c.rightX = Number(value, 2);
        c.arrowWidth = Number(value, 3);
    } else {
        return false;
    }
    return true;
}

// NEXT, PREV, EXIT, PAUSE, PLAY, HIDE, BTN_SP1, BTN_SP2, STOP and HELP.
int ButtonOfKey(const std::string& key) {
    static const struct {
        const char* key;
        int button;
    } kButtons[] = {{"NEXT", kNextButton},       {"PREV", kPreviousButton},
                    {"EXIT", kExitButton},       {"PAUSE", kPauseButton},
                    {"PLAY", kPlayButton},       {"HIDE", kHideButton},
                    {"BTN_SP1", kSpecialButton}, {"BTN_SP2", kTrackPreviousButton},
                    {"STOP", kStopButton},       {"HELP", kHelpButton}};
    for (const auto& b : kButtons)
        if (key == b.key) return b.button;
    return -1;
}

// "P1".."P40" (and "P0", the first page too): the page tab's index, -1 for another key.
int PageTabOfKey(const std::string& key) {
    if (key.size() < 2 || key[0] != 'P' || !IsDigit(key[1])) return -1;
    int number = key[1] - '0';
    // Only two digits are read: "P12" gives index 11, "P123" also gives 11, and "P0" gives 0.
    if (key.size() >= 3 && IsDigit(key[2])) number = number * 10 + (key[2] - '0');
    if (number == 0) return 0;
    return IndexInRange(number, kViewerSetCount, key) - 1;
}

bool ApplyFigureKey(ViewerDefinition& d, const std::string& key, const std::string& value) {
    if (key == "CAPTION") {
        d.caption = Rect(value);
    } else if (key == "CAP_FONTSIZE") {
        d.captionSize = Number(value, 0);
    } else if (key == "PER_NUM") {
        const std::string picture = GetArgField(value, 0);
        // The picture field "100" selects the percentage pictures; any other value is kept as the
        // strip name.
        d.percentPictures = picture == "100";
        if (!d.percentPictures) d.percentStrip = picture;
    } else if (key == "PER_POS") {
        d.percentAt = Point(value);
    } else if (key == "PER_MPOS") {
        d.totalAt = Point(value);
    } else if (key == "SABUN_TYPE") {
        d.subNumberType = Number(value, 0);
        // A SABUN_FONTSIZE after this line overrides the size.
        d.subNumberSize = 0;
    } else if (key == "SABUN_FONTSIZE") {
        d.subNumberSize = Number(value, 0);
    } else if (key == "SABUN_FONT") {
        d.subNumberStrip = GetArgField(value, 0);
    } else if (key == "SABUN_POS") {
        d.subNumberOffset = Point(value);
    } else {
        return false;
    }
    return true;
}

bool ApplyLayoutKey(ViewerDefinition& d, const std::string& key, const std::string& value) {
    if (key == "TYPE") {
        d.type = Number(value, 0);
    } else if (key == "GRA") {
        // Reads d.type, so TYPE must come before GRA; galleries of types up to kStaticPages treat
        // field 0 as a thumbnail.
        if (d.type == kCharacterViewer) {
            ApplyCharacterBackgrounds(d.chars, value);
        } else {
            d.pictures = value;
            d.thumbFirst = d.type <= kStaticPages;
        }
    } else if (key == "PLATE") {
        d.lockedCover = GetArgField(value, 0);
    } else if (key == "PLATE2") {
        d.partlySeenCover = GetArgField(value, 0);
    } else if (key == "SET") {
        d.setCount = Number(value, 0);
        if (d.setCount < 0 || d.setCount > kViewerSetCount) {
            ReportBadLine("_viewの番号が範囲外: ", key + ":" + value);
            // An out-of-range count is reported and clamped: -2 gives 0, and a count above
            // kViewerSetCount gives kViewerSetCount.
            d.setCount = d.setCount < 0 ? 0 : kViewerSetCount;
        }
    } else if (key == "MUSIC") {
        d.music = Number(value, 0);
    } else if (key == "THM_SIZE") {
        d.slotWidth = Number(value, 0);
        d.slotHeight = Number(value, 1);
    } else if (key == "LOOP") {
        d.loop = Number(value, 0) != 0;
    } else if (key == "FADETYPE") {
        d.fadeAtOnce = Number(value, 0) != 0;
    } else {
        return false;
    }
    return true;
}

void ApplyHeaderKey(ViewerDefinition& d, const std::string& key, const std::string& value) {
    // A digit key places a slot: "3:100,200" sets slots[2] to (100, 200) and raises slotCount to
    // at least 3.
    if (IsDigit(key[0])) {
        int number = 0;
        if (!ParseField(key, &number) || IndexInRange(number, kViewerSlotCount, key) == 0) return;
        d.slots[number - 1] = Point(value);
        if (number > d.slotCount) d.slotCount = number;
        return;
    }
    // Layout keys are tried first, then character keys, then figure keys; the first that claims
    // the key wins.
    if (ApplyLayoutKey(d, key, value) || ApplyCharacterKey(d.chars, key, value) ||
        ApplyFigureKey(d, key, value))
        return;
    if (const int button = ButtonOfKey(key); button >= 0) {
        d.buttons[button] = Rect(value);
    } else if (const int tab = PageTabOfKey(key); tab >= 0) {
        d.pageTabs[tab] = Rect(value);
    }
}

// ---- A screen's sets ----

void ReadGalleryEntry(ViewerDefinition& d, ViewerEntry& e, const std::string& value) {
    e.value = value;
    e.thumbnail = RemoveCgMarks(GetArgField(value, 0));
    ForEachCgField(value, d.thumbFirst, [&e](const std::string& name) {
        ++e.cgCount;
        if (IsCgSeen(name)) ++e.seenCount;
    });
    // With no CG seen the entry is locked, with all seen it is complete, and otherwise it is
    // partly seen: 1 of 3 gives partly seen.
    e.state = e.seenCount == 0 ? kEntryLocked : e.seenCount == e.cgCount ? kEntryComplete : kEntryPartlySeen;
    // The totals add up over every set, for the screen's percentage.
    d.cgTotal += e.cgCount;
    d.cgSeen += e.seenCount;
}

void ReadRecollectionEntry(ViewerDefinition& d, ViewerEntry& e, const std::string& value) {
    // Field 0 is the E flag that unlocks the scene; fields 1 to 3 are value, caption and
    // thumbnail.
    e.value = GetArgField(value, 1);
    e.caption = GetArgField(value, 2);
    e.thumbnail = GetArgField(value, 3);
    e.state = TestEFlag(Number(value, 0)) != 0 ? kEntryComplete : kEntryLocked;
    ++d.cgTotal;
    if (e.state == kEntryComplete) ++d.cgSeen;
}

void ReadCharacterParts(NamedPicture* parts, int* count, const std::string& value) {
    *count = 0;
    for (int i = 0; i < kViewerPartCount; ++i) {
        const std::string name = GetArgField(value, 2 * i);
        if (name.empty()) break;
        parts[(*count)++] = {name, GetArgField(value, 2 * i + 1)};
    }
}

void ReadCharacterLine(ViewerDefinition& d, int set, const std::string& key, const std::string& value) {
    // Set n describes character n; sets beyond the character list are ignored.
    if (set >= d.chars.characterCount) return;
    ViewerCharacter& c = d.chars.characters[set];
    if (key == "BODY") {
        ReadCharacterParts(c.bodies, &c.bodyCount, value);
    } else if (key == "FACE") {
        ReadCharacterParts(c.faces, &c.faceCount, value);
    } else if (key == "CONDITION" && TestEFlag(Number(value, 0)) == 0) {
        c.name = c.prefix = kLockedCharacterName;
        c.bodyCount = c.faceCount = 0;
    }
}

void ReadEntryLine(ViewerDefinition& d, int set, int* autoSlot, const std::string& key,
                   const std::string& value) {
    int slot = 0;
    if (!ParseField(key, &slot)) return;
    // Key "0" takes the next automatic slot, so "0:a" and "0:b" fill slots 1 and 2; each "{"
    // starts the count again.
    if (slot == 0) slot = ++*autoSlot;
    if (IndexInRange(slot, kViewerSlotCount, key) == 0) return;
    ViewerEntry& e = d.sets[set].entries[slot - 1];
    // The entry is reset first, because the gallery reader counts up from 0.
    e = ViewerEntry{};
    switch (d.type) {
    case kCgGallery:
        ReadGalleryEntry(d, e, value);
        break;
    case kSceneRecollection:
        ReadRecollectionEntry(d, e, value);
        break;
    case kStaticPages:
        e.value = value;
        e.state = kEntryPartlySeen;
        break;
    default:
        break;
    }
}

// Set `set` from line *at on, up to its "}" (passed) or a line without a key (left for the
// reading to end at).
void ReadSet(ViewerDefinition& d, int set, const TextLineList& lines, int* at) {
    ViewerSet& s = d.sets[set];
    s = ViewerSet{};
    int autoSlot = 0;
    for (; *at < lines.Count(); ++*at) {
        const std::string& line = lines[*at];
        // A "{" restarts automatic numbering and is otherwise skipped.
        if (line == "{") {
            autoSlot = 0;
            continue;
        }
        if (line == "}") {
            ++*at;
            return;
        }
        const KeyLine k = SplitKey(line);
        // A line without a key ends the set without being consumed.
        if (k.key.empty()) return;
        if (d.type == kCharacterViewer) {
            ReadCharacterLine(d, set, k.key, k.value);
        } else if (k.key == "GRA") {
            s.pictures = k.value;
        } else if (IsDigit(k.key[0]) && d.type != kMusicRoom) {
            ReadEntryLine(d, set, &autoSlot, k.key, k.value);
        }
    }
}

int FindSection(const TextLineList& lines, const std::string& name) {
    // Matches a whole line, ignoring case.
    for (int i = 0; i < lines.Count(); ++i)
        if (SjisEqualNoCase(lines[i], name)) return i;
    return -1;
}

// The walk that the start-up list and the unlock share: each entry line of every screen with
// its screen's type and whether its field 0 is a thumbnail.
void ForEachEntryLine(const TextLineList& lines,
                      const std::function<void(int type, bool thumbFirst, const std::string& value)>& f) {
    // type -1 means the walk is outside any screen, so digit lines there are not entries.
    int type = -1;
    bool headerOpen = false;
    bool thumbFirst = false;
    int setsLeft = 0;
    for (const std::string& line : lines.Lines()) {
        // Section names and lines starting with '#' are skipped.
        if (line.empty() || line == "{" || line[0] == ':' || line[0] == '#') continue;
        if (line == "}") {
            // The first "}" after TYPE closes the header; each later one closes a set, and after
            // the last set the screen ends.
            if (headerOpen) {
                headerOpen = false;
            } else {
                if (setsLeft > 0) --setsLeft;
                if (setsLeft == 0) type = -1;
            }
            continue;
        }
        const KeyLine k = SplitKey(line);
        if (k.key.empty()) continue;
        if (k.key == "SET") {
            setsLeft = GetArgInt(k.value, 0);
        } else if (k.key == "TYPE") {
            type = GetArgInt(k.value, 0);
            headerOpen = true;
            // Each screen says for itself whether its entries start with a thumbnail.
            thumbFirst = false;
        } else if (k.key == "GRA" && headerOpen && type <= kStaticPages) {
            thumbFirst = true;
        } else if (IsDigit(k.key[0]) && !headerOpen && type >= 0) {
            f(type, thumbFirst, k.value);
        }
    }
}

// Sets the seen bit of a CG of the list (and E flag 998); true when it was not set before.
bool SetCgSeen(const std::string& name) {
    const int index = gCgNameList.IndexOf(name);
    if (index < 0) return false;
    // The any-CG flag is set even when the CG was already seen.
    SetEFlag(kAnyCgSeenFlag);
    if (TestSeenFlag(index) != 0) return false;
    SetSeenFlag(index);
    return true;
}

} // namespace

ViewerDefinition& ViewerRecord() {
    // Created on first use, so storage exists only once a viewer asks for it; after
    // ForgetViewerRecord, the next call makes a fresh default record.
    if (!gViewerRecord) gViewerRecord.emplace();
    return *gViewerRecord;
}

void ForgetViewerRecord() {
    gViewerRecord.reset();
}

std::string RemoveCgMarks(const std::string& name) {
    std::string out = name;
    // Removes only the first occurrence of each mark, two bytes each, in the order of kCgMarks.
    for (const char* mark : kCgMarks) {
        const size_t at = SjisFind(out, mark);
        if (at != std::string::npos) out.erase(at, 2);
    }
    return out;
}

bool IsCgSeen(const std::string& name) {
    const int index = gCgNameList.IndexOf(RemoveCgMarks(name));
    return index >= 0 && TestSeenFlag(index) != 0;
}

// Returns false when ":VIEW_0" or the screen's section is missing, or when the header runs to the
// end without "}"; the common block is applied before either of the last two checks.
bool ReadViewerDefinition(const TextLineList& lines, int screen) {
    ViewerDefinition& d = ViewerRecord();
    d.screen = screen;
    ResetCommon(d);
    int at = FindSection(lines, ":VIEW_0");
    if (at < 0) return false;
    for (++at; at < lines.Count() && lines[at] != "}"; ++at) {
        if (lines[at] == "{") continue;
        const KeyLine k = SplitKey(lines[at]);
        ApplyCommonKey(d, k.key, k.value);
    }
    at = FindSection(lines, ":VIEW_" + std::to_string(screen));
    if (at < 0) return false;
    ResetHeader(d);
    for (++at; at < lines.Count() && lines[at] != "}"; ++at) {
        if (lines[at] == "{") continue;
        const KeyLine k = SplitKey(lines[at]);
        if (!k.key.empty()) ApplyHeaderKey(d, k.key, k.value);
    }
    if (at >= lines.Count()) return false;
    ++at;
    // The totals start at 0 here, so every set read after this point adds to the same count.
    d.cgTotal = d.cgSeen = 0;
    for (int set = 0; set < d.setCount; ++set)
        ReadSet(d, set, lines, &at);
    return true;
}

void BuildCgNameList(const TextLineList& lines) {
    gCgNameList.Clear();
    bool full = false;
    // Only gallery screens add names; the first name past kCgNameCapacity is reported and later
    // ones are dropped without a report.
    ForEachEntryLine(lines, [&full](int type, bool thumbFirst, const std::string& value) {
        if (type != kCgGallery) return;
        ForEachCgField(value, thumbFirst, [&full](const std::string& name) {
            if (gCgNameList.Count() < kCgNameCapacity) {
                gCgNameList.Add(name);
            } else if (!full) {
                full = true;
                ReportBadLine("_viewのCGが多すぎる: ", name);
            }
        });
    });
}

void UnlockViewerExtras(const TextLineList& lines) {
    ForEachEntryLine(lines, [](int type, bool thumbFirst, const std::string& value) {
        if (type == kCgGallery) {
            ForEachCgField(value, thumbFirst, [](const std::string& name) { SetCgSeen(name); });
        } else if (type == kSceneRecollection) {
            // Field 0 of a recollection entry is its unlocking E flag.
            SetEFlag(GetArgInt(value, 0));
        }
    });
}

void BuildCgAndSceneLists() {
    // The list is cleared first, so a game without "_VIEW" ends with an empty list.
    gCgNameList.Clear();
    // A game without a gallery has no "_view"; that is no fault to report.
    int record = -1;
    if (FindArchiveInFamily(gScriptArchives, kScriptArchiveCount, "_VIEW", &record) < 0) return;
    // A non-zero load result leaves the list empty.
    if (LoadScriptIntoSlot("_VIEW", 1) == 0) BuildCgNameList(gScriptSlots[1].strings);
}

void MarkCgSeen(const std::string& name) {
    // Written at once, so that a CG once shown stays seen even if the game never ends cleanly.
    if (SetCgSeen(SjisUpper(name))) SaveSystemData();
}

void UnlockAllExtras() {
    // Unlocks nothing when the script cannot be loaded into slot 1.
    if (LoadScriptIntoSlot("_VIEW", 1) == 0) UnlockViewerExtras(gScriptSlots[1].strings);
}
