/*
 * Reads the system definition files into the confirmation texts, the text and auto speed options,
 * the voice filters, the mixer layout and the configuration hot spots in gConfigButtons.
 * LoadSystemDefinitions resets everything to defaults, applies "_sys_mes", then "_system", then
 * fills mixer volumes no save provided. Each line is keyed by its field 0. "_system" lines are
 * uppercased and matched first as exact keys, then as prefixes. The mixer's hot spots are laid out
 * only after all lines are read, because its sizes and channels can come in any order.
 * UpdateRevealSpeed derives the reveal speed from the speed options and the stored setting.
 */
#include "screens/SystemDefinitions.h"

#include <algorithm>
#include <cctype>

#include "core/ConfirmTexts.h"
#include "core/FilePictures.h"
#include "core/Global.h"
#include "core/ScriptVariables.h"
#include "core/Sub.h"
#include "kit/Sjis.h"
#include "scene/Text.h"
#include "scene/TextAtlas.h"
#include "script/Script.h"

int gConfirmPictureOffset[3] = {};
int gTextSpeedOptionCount = 0;
int gTextSpeedValues[kSpeedOptionCapacity] = {};
int gAutoSpeedOptionCount = 0;
int gAutoSpeedValues[kSpeedOptionCapacity] = {};
int gVolumeKnobStep = 0;
int gWindowSampleType = 0;
int gVoiceFilterLink[kVoiceFilterCount] = {};
MixerLayout gMixerLayout;

namespace {

// The hot spots "_system" lays out.
constexpr int kVoiceVolumeSlider = 100;
// Blocks per voice filter n: slider at 100 + n, test at 132 + n, and two spots at 164 + 2n and 164
// + 2n + 1.
constexpr int kVoiceTestButton = 132;
constexpr int kVoiceUnmuteButton = 164;
constexpr int kVoicePageSwitch = 89;
constexpr int kTextSpeedOption = 90;
constexpr int kAutoSpeedOption = 95;
constexpr int kMixerBar = 240;
constexpr int kMixerMuteButton = 250;
constexpr int kMixerTestButton = 270;
constexpr int kMixerPlusButton = 280;
constexpr int kMixerMinusButton = 290;

// Index i of the keys, the defaults and gConfirmTexts names the same text.
const char* const kConfirmKeys[kConfirmTextCount] = {
    "CONFIRM_SAVED",       "CONFIRM_EXIT",     "CONFIRM_KAISO",    "CONFIRM_TITLE",
    "CONFIRM_LOAD",        "CONFIRM_DELETE",   "CONFIRM_OVERCOPY", "CONFIRM_OVERSAVE",
    "CONFIRM_CHANGE_NAME", "CONFIRM_CANTSAVE", "CONFIRM_QL",       "CONFIRM_QS",
};
const char* const kConfirmDefaults[kConfirmTextCount] = {
    "セーブしました",       "ゲームを終了しますか？",   "回想を終了しますか？",   "タイトルに戻りますか？",
    "ロードしますか？",     "削除しますか？",           "上書きコピーしますか？", "上書きしますか？",
    "名前を変更しますか？", "通常セーブ不可ページです", "Ｑロードしますか？",     "クイックセーブしました",
};
const char* const kMixerTestDefaultNames[kMixerTestCount] = {"TEST_CV", "TEST_SE", "TEST_LPSE", "",
                                                             "TEST_BGCV"};

// An index outside gConfigButtons is ignored. The rectangle is stored by corners: x 10 with width
// 30 gives x1 10 and x2 40.
void SetHotSpot(int index, int x, int y, int width, int height, int type) {
    if (index < 0 || index >= kConfigButtonCount) return;
    ConfigButton& b = gConfigButtons[index];
    b.x1 = x;
    b.y1 = y;
    b.x2 = x + width;
    b.y2 = y + height;
    b.type = type;
}

void SetHotSpotType(int index, int type) {
    if (index >= 0 && index < kConfigButtonCount) gConfigButtons[index].type = type;
}

// Reads fields 1 to count, since field 0 is the key.
void StoreFields(const std::string& line, int* first, int count) {
    for (int i = 0; i < count; ++i)
        first[i] = GetArgInt(line, i + 1);
}

// TEXT_SPD and AUTO_SPD: count, default, width, height, then count triples x, y, speed.
void ApplySpeedOptions(const std::string& line, int* optionCount, int defaultIndex, int firstHotSpot,
                       int* values) {
    // The count is clamped to 0 to 5. For "TEXT_SPD,3,1,40,20,...", options 0 to 2 read fields 5
    // to 7, 8 to 10 and 11 to 13, and take hot spots 90 to 92, each 40 by 20. Values past the
    // count keep what they held.
    const int count = std::clamp(GetArgInt(line, 1), 0, kSpeedOptionCapacity);
    *optionCount = count;
    gGameConfig[defaultIndex] = GetArgInt(line, 2);
    const int width = GetArgInt(line, 3);
    const int height = GetArgInt(line, 4);
    for (int i = 0; i < count; ++i) {
        const int field = 5 + 3 * i;
        SetHotSpot(firstHotSpot + i, GetArgInt(line, field), GetArgInt(line, field + 1), width, height, 1);
        values[i] = GetArgInt(line, field + 2);
    }
}

// Only the two-byte characters name pictures; keeping them alone keeps the picture of
// character k at byte 2k, where the glyph atlas looks for it.
void ApplyGaiji(const std::string& line) {
    const std::string text = GetArgField(line, 1);
    gGaijiChars.clear();
    int k = 0;
    // Single-byte characters are skipped without taking a slot. One single-byte and two two-byte
    // characters leave k at 2 and gGaijiChars 4 bytes long. At most kGaijiCapacity characters are
    // kept.
    for (size_t i = 0; i < text.size() && k < kGaijiCapacity;) {
        const int length = SjisCharLength(text, i);
        if (length == 2) {
            const std::string character = text.substr(i, 2);
            gGaijiChars += character;
            gGaijiImages[k++] = LoadImageFromArchives(character);
        }
        i += static_cast<size_t>(length);
    }
}

// Fields: first hot spot, count, hint, and hint offsets dx and dy. First 10 with count 5 sets 10
// to 14. A negative count gives an empty range, and both ends stay within gConfigButtons.
void ApplyHints(const std::string& line) {
    const int first = std::clamp(GetArgInt(line, 1), 0, kConfigButtonCount);
    const int last = std::clamp(first + GetArgInt(line, 2), first, kConfigButtonCount);
    for (int i = first; i < last; ++i) {
        gConfigButtons[i].hint = GetArgInt(line, 3);
        gConfigButtons[i].hintDx = GetArgInt(line, 4);
        gConfigButtons[i].hintDy = GetArgInt(line, 5);
    }
}

// "FLTnn": a key whose two characters after FLT are not a number names no entry.
int VoiceFilterNumber(const std::string& key) {
    const std::string digits = key.substr(3, 2);
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(),
                                       [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
        return -1;
    return std::stoi(digits);
}

// Fields: 1 name, 2 x, 3 y, 4 default volume. The stored volume is replaced only when it is 0. The
// FILTER_BUTTON, FILTER_VOLUME and FILTER_TEST layouts are read now, so only those lines that come
// before an FLT line shape its hot spots.
void ApplyVoiceFilter(const std::string& key, const std::string& line) {
    const int n = VoiceFilterNumber(key);
    if (n < 0 || n >= kVoiceFilterCount) return;
    const int x = GetArgInt(line, 2);
    const int y = GetArgInt(line, 3);
    const int defaultVolume = GetArgInt(line, 4);
    gVoiceFilterLink[n] = 0;
    gVoiceFilterNames[n] = GetArgField(line, 1);
    gVoiceFilterX[n] = x;
    gSystemLayout[n] = y;
    gGameConfig[kCfgDefaultVoiceVolumes + n] = defaultVolume;
    if (gVarG[CharacterVoiceVolume + n] == 0) gVarG[CharacterVoiceVolume + n] = defaultVolume;
    const int* button = &gSystemLayout[64];
    if (button[0] != 0) {
        SetHotSpot(kVoiceUnmuteButton + 2 * n, x + button[2], y + button[3], button[0], button[1], 1);
        // The second button's position (fields 5 and 6 of FILTER_BUTTON) is compared with the
        // first's. When they are equal, the second spot is kept but disabled, leaving one toggle.
        const bool oneToggle = button[2] == button[5] && button[3] == button[4];
        SetHotSpot(kVoiceUnmuteButton + 2 * n + 1, x + button[5], y + button[4], button[0], button[1],
                   oneToggle ? 0 : 1);
    }
    const int* volume = &gSystemLayout[70];
    if (volume[0] != 0)
        SetHotSpot(kVoiceVolumeSlider + n, x + volume[2], y + volume[3], volume[0], volume[1], 2);
    const int* test = &gSystemLayout[74];
    if (test[0] != 0) SetHotSpot(kVoiceTestButton + n, x + test[2], y + test[3], test[0], test[1], 1);
    // x = -1 links the filter to another: its four hot spots are disabled and y names the filter,
    // clamped to range. "FLT03,NAME,-1,1" links filter 3 to filter 1.
    if (x == -1) {
        for (int index : {kVoiceVolumeSlider + n, kVoiceTestButton + n, kVoiceUnmuteButton + 2 * n,
                          kVoiceUnmuteButton + 2 * n + 1})
            SetHotSpotType(index, 0);
        gVoiceFilterLink[n] = std::clamp(y, 0, kVoiceFilterCount - 1);
    }
}

void ApplyPoint(const std::string& line, MixerPoint& point) {
    point = {GetArgInt(line, 1), GetArgInt(line, 2)};
}

// Fields 1 to 10 land in f[0] to f[9]: f[0] is the channel, and f[3] is its default volume, where
// 0 means 255. A channel out of range drops the line.
void ApplyMixerChannel(const std::string& line) {
    const int c = GetArgInt(line, 1);
    if (c < 0 || c >= kMixerChannelCount) return;
    int f[10];
    StoreFields(line, f, 10);
    gMixerLayout.channels[c] = {f[1], f[2], f[4], f[5], f[6], f[7], f[8], f[9]};
    gMixerDefaultVolume[c] = f[3] == 0 ? 255 : f[3];
}

// Position from fields 1 and 2. The name from field 3 is stored for every test except the system
// sound's, and an empty one falls back to the default.
void ApplyMixerTest(const std::string& line, int i) {
    gMixerLayout.tests[i] = {GetArgInt(line, 1), GetArgInt(line, 2)};
    const std::string name = GetArgField(line, 3);
    if (i != kMixerTestSystemSound)
        gMixerLayout.testNames[i] = name.empty() ? kMixerTestDefaultNames[i] : name;
}

// Keys that match when the key begins with them, in the order that lets VOL_SET win over VOL_SE.
bool ApplyPrefixKey(const std::string& key, const std::string& line) {
    static const char* const kRoles[kSoundCategoryCount] = {"VOL_MASTER", "VOL_BGM", "VOL_CV",  "VOL_SE",
                                                            "VOL_LPSE",   "VOL_SYS", "VOL_BGCV"};
    static const char* const kTests[kMixerTestCount] = {"VOL_TEST_CV", "VOL_TEST_SE", "VOL_TEST_LPSE",
                                                        "VOL_TEST_SYS", "VOL_TEST_BGCV"};
    // The comma expressions below apply the line and then return true.
    auto startsWith = [&key](const char* prefix) { return key.rfind(prefix, 0) == 0; };
    MixerLayout& m = gMixerLayout;
    if (startsWith("VOL_BAR_SIZE")) return ApplyPoint(line, m.barSize), true;
    if (startsWith("VOL_MUTE_SIZE")) return ApplyPoint(line, m.muteSize), true;
    if (startsWith("VOL_BTN_SIZE")) return ApplyPoint(line, m.buttonSize), true;
    if (startsWith("VOL_BTN+")) return ApplyPoint(line, m.plusOffset), true;
    if (startsWith("VOL_BTN-")) return ApplyPoint(line, m.minusOffset), true;
    if (startsWith("VOL_SET")) return ApplyMixerChannel(line), true;
    // A role key maps that sound category to a mixer channel, clamped to the channels there are.
    for (int i = 0; i < kSoundCategoryCount; ++i) {
        if (startsWith(kRoles[i])) {
            gMixerChannelOf[i] = std::clamp(GetArgInt(line, 1), 0, kMixerChannelCount - 1);
            return true;
        }
    }
    // "VOL_TEST_SIZE" is tested before the VOL_TEST_ names.
    if (startsWith("VOL_TEST_SIZE")) return ApplyPoint(line, m.testSize), true;
    for (int i = 0; i < kMixerTestCount; ++i) {
        if (startsWith(kTests[i])) return ApplyMixerTest(line, i), true;
    }
    if (startsWith("FLT")) return ApplyVoiceFilter(key, line), true;
    // false marks an unknown key; ApplySystemLine ignores it, so the line has no effect.
    return false;
}

void ApplySystemLine(const std::string& line) {
    const std::string key = GetArgField(line, 0);
    int* layout = gSystemLayout;
    if (key == "VOLUME_KNOB")
        gVolumeKnobStep = GetArgInt(line, 1);
    else if (key == "TW_SAMPLE_TYPE")
        gWindowSampleType = GetArgInt(line, 1);
    else if (key == "QB_TYPE")
        layout[88] = GetArgInt(line, 1);
    else if (key == "FILTER_REVERSE")
        layout[82] = GetArgInt(line, 1);
    else if (key == "FILTER_MATCH")
        layout[83] = GetArgInt(line, 1);
    else if (key == "BLOG_TYPE")
        layout[96] = GetArgInt(line, 1);
    else if (key == "SAVE_DEL_RECT") {
        layout[84] = GetArgInt(line, 1);
        layout[85] = GetArgInt(line, 2);
        layout[87] = GetArgInt(line, 3);
        layout[86] = GetArgInt(line, 4);
    } else if (key == "QB_OM_OFS")
        StoreFields(line, &layout[89], 2);
    else if (key == "BLOG_DARK")
        StoreFields(line, &layout[92], 4);
    else if (key == "BLOG_EXIT")
        StoreFields(line, &layout[97], 4);
    else if (key == "FILTER_VOLUME")
        StoreFields(line, &layout[70], 4);
    else if (key == "FILTER_TEST")
        StoreFields(line, &layout[74], 4);
    else if (key == "FILTER_BUTTON") {
        StoreFields(line, &layout[64], 4);
        layout[69] = GetArgInt(line, 5);
        layout[68] = GetArgInt(line, 6);
    } else if (key == "FILTER_PAGE") {
        // FILTER_PAGE gives corners: 10, 20, 110, 60 becomes a 100 by 40 spot at (10, 20).
        const int x1 = GetArgInt(line, 1), y1 = GetArgInt(line, 2);
        SetHotSpot(kVoicePageSwitch, x1, y1, GetArgInt(line, 3) - x1, GetArgInt(line, 4) - y1, 1);
    } else if (key == "TEXT_SPD") {
        ApplySpeedOptions(line, &gTextSpeedOptionCount, kCfgDefaultTextSpeed, kTextSpeedOption,
                          gTextSpeedValues);
        // The reveal speed is recomputed at once against the new options.
        UpdateRevealSpeed();
    } else if (key == "AUTO_SPD") {
        ApplySpeedOptions(line, &gAutoSpeedOptionCount, kCfgDefaultAutoSpeed, kAutoSpeedOption,
                          gAutoSpeedValues);
    } else if (key == "GAIJI")
        ApplyGaiji(line);
    else if (key == "CFG_OM")
        ApplyHints(line);
    else
        ApplyPrefixKey(key, line);
}

void LayOutMixer() {
    const MixerLayout& m = gMixerLayout;
    for (int c = 0; c < kMixerChannelCount; ++c) {
        const MixerChannelLayout& ch = m.channels[c];
        // A channel at (0, 0) gets no bar spot.
        if (ch.x != 0 || ch.y != 0) SetHotSpot(kMixerBar + c, ch.x, ch.y, m.barSize.x, m.barSize.y, 1);
        if (ch.muteX != 0 || ch.muteY != 0) {
            // A nonzero unmute width gives both spots that size. Otherwise only the mute spot is
            // set, at muteSize.
            const bool sized = ch.unmuteWidth != 0;
            SetHotSpot(kMixerMuteButton + 2 * c, ch.muteX, ch.muteY, sized ? ch.unmuteWidth : m.muteSize.x,
                       sized ? ch.unmuteHeight : m.muteSize.y, 1);
            if (sized)
                SetHotSpot(kMixerMuteButton + 2 * c + 1, ch.unmuteX, ch.unmuteY, ch.unmuteWidth,
                           ch.unmuteHeight, 1);
        }
        // The plus and minus buttons are set for every channel once a button size is given, placed
        // by offset from the channel's position.
        if (m.buttonSize.x != 0 && m.buttonSize.y != 0) {
            SetHotSpot(kMixerPlusButton + c, ch.x + m.plusOffset.x, ch.y + m.plusOffset.y, m.buttonSize.x,
                       m.buttonSize.y, 1);
            SetHotSpot(kMixerMinusButton + c, ch.x + m.minusOffset.x, ch.y + m.minusOffset.y, m.buttonSize.x,
                       m.buttonSize.y, 1);
        }
    }
    for (int i = 0; i < kMixerTestCount; ++i) {
        const MixerPoint& p = m.tests[i];
        if (p.x != 0 || p.y != 0) SetHotSpot(kMixerTestButton + i, p.x, p.y, m.testSize.x, m.testSize.y, 1);
    }
    // These hot spots are disabled whenever the mixer style is laid out.
    for (int index = 19; index <= 28; ++index)
        SetHotSpotType(index, 0);
    for (int index : {87, 88, 230})
        SetHotSpotType(index, 0);
}

// The configuration button of the text speed: without one the speed follows InstantText.
constexpr int kTextSpeedSlider = 81;

} // namespace

void ResetSystemDefinitions() {
    for (int i = 0; i < kConfirmTextCount; ++i)
        gConfirmTexts[i] = Utf8ToSjis(kConfirmDefaults[i]);
    std::fill_n(gConfirmPictureOffset, 3, 0);
    gTextSpeedOptionCount = 0;
    gAutoSpeedOptionCount = 0;
    std::fill_n(gTextSpeedValues, kSpeedOptionCapacity, 0);
    std::fill_n(gAutoSpeedValues, kSpeedOptionCapacity, 0);
    gVolumeKnobStep = 0;
    gWindowSampleType = 0;
    std::fill_n(gVoiceFilterNames, kVoiceFilterCount, std::string());
    std::fill_n(gVoiceFilterX, kVoiceFilterCount, 0);
    std::fill_n(gVoiceFilterLink, kVoiceFilterCount, 0);
    // Each category plays on its own channel until a role key maps it elsewhere.
    for (int category = 0; category < kSoundCategoryCount; ++category)
        gMixerChannelOf[category] = category;
    std::fill_n(gMixerDefaultVolume, kMixerChannelCount, 255);
    gMixerLayout = MixerLayout{};
    for (int i = 0; i < kMixerTestCount; ++i)
        gMixerLayout.testNames[i] = kMixerTestDefaultNames[i];
}

// These lines are not uppercased, so keys match only as written. Unknown keys are ignored, and
// CONFIRM_GRA stores three fields.
void ApplySystemMessageLines(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        if (line.empty()) continue;
        const std::string key = GetArgField(line, 0);
        if (key == "CONFIRM_GRA") {
            StoreFields(line, gConfirmPictureOffset, 3);
            continue;
        }
        const auto* found = std::find_if(std::begin(kConfirmKeys), std::end(kConfirmKeys),
                                         [&key](const char* k) { return key == k; });
        if (found != std::end(kConfirmKeys))
            gConfirmTexts[found - std::begin(kConfirmKeys)] = GetArgField(line, 1);
    }
}

void ApplySystemLines(const std::vector<std::string>& lines) {
    // The counts are cleared, so a file without TEXT_SPD leaves the configuration screen its
    // slider.
    gTextSpeedOptionCount = 0;
    gAutoSpeedOptionCount = 0;
    for (const std::string& line : lines) {
        if (!line.empty()) ApplySystemLine(SjisUpper(line));
    }
    // The mixer is laid out only after every line is read, so VOL_SET and the size lines may come
    // in any order.
    if (gSystemLayout[kLayoutMixerStyle] != 0) LayOutMixer();
}

void LoadSystemDefinitions() {
    ResetSystemDefinitions();
    // A file that cannot be loaded leaves the defaults from the reset.
    if (LoadScriptIntoSlot("_sys_mes", 1) == 0) ApplySystemMessageLines(gScriptSlots[1].strings.Lines());
    if (LoadScriptIntoSlot("_system", 1) == 0) ApplySystemLines(gScriptSlots[1].strings.Lines());
    // The mixer's volumes that no system save gave take the game's VOL_SET defaults, known only
    // now: the start's sound reset, which fills the other volume groups, runs before this.
    if (std::all_of(gVarG + ChannelVolume, gVarG + ChannelVolume + kMixerChannelCount,
                    [](int v) { return v == 0; }))
        std::copy_n(gMixerDefaultVolume, kMixerChannelCount, gVarG + ChannelVolume);
}

void UpdateRevealSpeed() {
    // Without a text speed button, only InstantText decides: 255 when set, else 180.
    if (gConfigButtons[kTextSpeedSlider].type == 0) {
        gRevealSpeed = gVarG[InstantText] != 0 ? 255 : 180;
        return;
    }
    // Without options, G[58] is the speed itself.
    if (gTextSpeedOptionCount == 0) {
        gRevealSpeed = gVarG[TextSpeed];
        return;
    }
    // With options G[58] is an option index; a stored value from another version of the
    // game's definitions must not index past the table.
    const int options = std::min(gTextSpeedOptionCount, kSpeedOptionCapacity);
    // With 3 options, a stored 4 becomes 2, and the speed is gTextSpeedValues[2].
    gVarG[TextSpeed] = std::clamp(gVarG[TextSpeed], 0, options - 1);
    gRevealSpeed = gTextSpeedValues[gVarG[TextSpeed]];
}
