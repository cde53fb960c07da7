/*
 * Builds one table of every field in the game definition, fills the configuration globals from a
 * 4096-byte image through it, and then reads the game settings key over the definition's values.
 * BuildFields lays the table out once through FieldTable; GameConfigFields keeps it, and both
 * StoreField (through ReadGameConfigImage) and GameConfigDoubt walk it. LoadGameConfig fixes the
 * order: read the file, check it, store the image, re-read the settings files, apply the key, then
 * give the user settings their defaults. ReadGameConfigImage clears the tables before storing, and
 * AssignConfigButtonTypes relies on that because it only ever sets a button's type to 1.
 */
#include <algorithm>

#include "core/Init.h"
#include "core/ScreenModeSetting.h"
#include "core/ScriptReporter.h"
#include "core/ScriptVariables.h"
#include "kit/KitFiles.h"
#include "kit/KitSettings.h"
#include "kit/KitWindow.h"
#include "kit/Sjis.h"
#include "kit/format/ByteReader.h"

namespace {

// Fields that only steer the reader and land in no global of their own.
std::string gFallbackVendor;
// Index into the table of four sizes in ApplyScreenSizePreset; read from byte 520.
int gScreenSizePreset = 0;

// Collects GameConfigField entries in the order they are added; that order is the order StoreField
// runs in.
class FieldTable {
  public:
    // kWidths follows the enum order kU8, kI8, kU16, kI16, kU32, so only those five types may be
    // passed here; text and rectangles go through Text and Rect.
    void Int(const std::string& name, int offset, ConfigFieldType type, int* target) {
        static const int kWidths[] = {1, 1, 2, 2, 4};
        fields_.push_back({name, offset, type, kWidths[static_cast<int>(type)], target});
    }
    void Text(const std::string& name, int offset, int width, std::string* target) {
        fields_.push_back({name, offset, ConfigFieldType::kText, width, target});
    }
    // A rectangle is four 16-bit values, x1 y1 x2 y2, in 8 bytes; entry indexes gConfigButtons.
    void Rect(int entry, int offset) {
        fields_.push_back(
            {Indexed("ConfigButton", entry), offset, ConfigFieldType::kRect, 8, &gConfigButtons[entry]});
    }
    // Example: CfgRun(kCfgWindowType0, 12, 528, 2, kI16) gives cfg numbers kCfgWindowType0 to
    // kCfgWindowType0 + 11 at offsets 528, 530, ..., 550.
    void Cfg(int n, int offset, ConfigFieldType type) { Int(CfgName(n), offset, type, &gGameConfig[n]); }
    // count fields of one type, offsets step apart, cfg numbers from first on.
    void CfgRun(int first, int count, int offset, int step, ConfigFieldType type) {
        for (int k = 0; k < count; ++k)
            Cfg(first + k, offset + step * k, type);
    }
    void IntRun(const std::string& name, int* array, int count, int offset, int step, ConfigFieldType type) {
        for (int k = 0; k < count; ++k)
            Int(Indexed(name, k), offset + step * k, type, &array[k]);
    }
    // Moves the entries out, so the table is meant to be taken once.
    std::vector<GameConfigField> Take() { return std::move(fields_); }

    static std::string CfgName(int n) { return Indexed("cfg", n); }
    static std::string Indexed(const std::string& name, int i) {
        return name + "[" + std::to_string(i) + "]";
    }

  private:
    std::vector<GameConfigField> fields_;
};

// Every field ends below byte 2048, inside kGameConfigFileSize, which GameConfigDoubt needs when
// it marks the bytes each field owns.
std::vector<GameConfigField> BuildFields() {
    using T = ConfigFieldType;
    FieldTable t;
    // Texts and keys.
    t.Text("FallbackVendorKey", 0, 64, &gFallbackVendor);
    t.Text("gWindowTitle", 64, 64, &gWindowTitle);
    t.Text("gRegistryVendor", 128, 32, &gRegistryVendor);
    t.Text("gRegistrySection", 160, 32, &gRegistrySection);
    // Four 16-byte default names at 192, 208, 224 and 240.
    for (int i = 0; i < 4; ++i)
        t.Text(FieldTable::CfgName(kCfgDefaultNames + i), 192 + 16 * i, 16,
               &gGameConfigText[kCfgDefaultNames + i]);
    // Thirty-two 16-bit loop points at 384 to 446.
    t.IntRun("gBgmLoopPoints", gBgmLoopPoints, 32, 384, 2, T::kU16);

    // Screen, fonts, text layout.
    t.Int("gScreenSize.width", 512, T::kI16, &gScreenSize.width);
    t.Int("gScreenSize.height", 514, T::kI16, &gScreenSize.height);
    t.CfgRun(kCfgDefaultFontFace, 3, 516, 1, T::kU8);
    // Read after width and height; ApplyScreenSizePreset later lets a preset of 0 to 3 replace
    // them.
    t.Int("gScreenSize.preset", 520, T::kU8, &gScreenSizePreset);
    const int kLayoutBytes[][2] = {
        {522, kCfgWrapIndent},          {523, kCfgDerivedLineCounts},  {524, kCfgPagingMode},
        {525, kCfgSpeakerNameCentred},  {526, kCfgNameLineMode},       {527, kCfgResizeMode},
        {552, kCfgSpriteAnchor},        {553, kCfgSpriteAbovePercent}, {554, kCfgSpriteBaseline},
        {588, kCfgClickIconPingPong},   {589, kCfgClickIconCells},     {590, kCfgClickIconDelay},
        {591, kCfgNamePlateStyle},      {612, kCfgDiamondFromBitmap},  {615, kCfgPreWrap},
        {623, kCfgQuickButtonsAbsolute}};
    for (const auto& [offset, n] : kLayoutBytes)
        t.Cfg(n, offset, T::kU8);
    // Two runs of twelve 16-bit words, at 528 to 550 and at 560 to 582.
    t.CfgRun(kCfgWindowType0, 12, 528, 2, T::kI16);
    t.CfgRun(kCfgWindowType1, 12, 560, 2, T::kI16);
    t.Int("gFace[11]", 555, T::kU8, &gFace[kFaceHorizontalAnchor]);
    t.Int("gFace[12]", 556, T::kU8, &gFace[kFaceVerticalAnchor]);
    t.Int("gFace[13]", 557, T::kI8, &gFace[kFaceBaseX]);
    t.Int("gFace[14]", 558, T::kI8, &gFace[kFaceBaseY]);
    t.Int("gFace[15]", 559, T::kU8, &gFace[kFaceNarrowsText]);
    t.Int("gRubySize", 584, T::kU8, &gRubySize);
    t.Int("gRubyRaise", 585, T::kU8, &gRubyRaise);
    t.Cfg(kCfgSpriteOffsetY, 586, T::kI16);
    t.CfgRun(kCfgNamePlateX, 6, 596, 2, T::kI16);
    t.Int("gRightClickAltMode", 609, T::kU8, &gRightClickAltMode);
    t.Int("gToggleOnValue", 610, T::kU8, &gToggleOnValue);
    t.Int("gSystemLayout[101]", 613, T::kU8, &gSystemLayout[101]);
    t.Int("gSystemLayout[91]", 614, T::kU8, &gSystemLayout[91]);
    t.Cfg(kCfgClickIconX, 616, T::kI16);
    t.Cfg(kCfgClickIconY, 618, T::kI16);
    t.Int("gQuickButtonZoomMax", 622, T::kU8, &gQuickButtonZoomMax);
    t.CfgRun(kCfgQuickButtonX, 16, 624, 4, T::kI16);
    t.CfgRun(kCfgQuickButtonY, 16, 626, 4, T::kI16);
    t.Int("gStandingPositionMode", 704, T::kU8, &gStandingPositionMode);
    t.IntRun("gStandingPositionDefaults", gStandingPositionDefaults, 15, 706, 2, T::kI16);

    // System screens.
    for (int i = 0; i < 16; ++i) {
        // Sixteen 12-byte records from 1024: a 4-byte prefix text, then the 8-byte rectangle of
        // button 32 + i.
        t.Text(FieldTable::Indexed("gVoicePrefixes", i), 1024 + 12 * i, 4, &gVoicePrefixes[i]);
        t.Rect(32 + i, 1028 + 12 * i);
    }
    for (int i = 0; i < 4; ++i) {
        // Four 34-byte records from 1216: a 16-bit variable number, then the rectangles of buttons
        // 48 + 4i to 48 + 4i + 3.
        t.Int(FieldTable::Indexed("gOptionGroupVars", i), 1216 + 34 * i, T::kU16, &gOptionGroupVars[i]);
        for (int j = 0; j < 4; ++j)
            t.Rect(48 + 4 * i + j, 1218 + 34 * i + 8 * j);
    }
    t.Int("gSeVolumeSwap", 1464, T::kU8, &gSeVolumeSwap);
    t.CfgRun(kCfgSaveScreenLayout, 14, 1472, 2, T::kI16);
    t.Cfg(kCfgThumbnailsInSlots, 1500, T::kU8);
    t.CfgRun(kCfgThumbnailWidth, 4, 1504, 2, T::kI16);
    t.CfgRun(kCfgSaveCloseDeleteButtons, 8, 1512, 2, T::kI16);
    const int kSaveScreenBytes[][2] = {
        {1528, kCfgSlotColumns},        {1529, kCfgSlotRows},           {1530, kCfgSavePageCount},
        {1531, kCfgAutoSavePage},       {1532, kCfgQuickSavePage},      {1533, kCfgSlotsByColumn},
        {1534, kCfgSlotTitleLineBytes}, {1535, kCfgSlotTitleLinePitch}, {1758, kCfgSlotTitleFontSize},
        {1759, kCfgSlotDateFontSize},   {1820, kCfgBacklogBlankRows},   {1876, kCfgChoiceSpacing}};
    for (const auto& [offset, n] : kSaveScreenBytes)
        t.Cfg(n, offset, T::kU8);
    t.CfgRun(kCfgDefaultWindowOpacity, 6, 1544, 1, T::kU8);
    t.CfgRun(kCfgPanelButtonOffsets, 5, 1552, 2, T::kI16);
    t.Cfg(kCfgPanelTextY, 1564, T::kI16);
    // Offsets 1568 to 1581 with 1575 skipped, so cfg number kCfgDefaultScreenMode + 7 is never
    // read from the file.
    for (int i = 0; i < 14; ++i)
        if (i != 7) t.Cfg(kCfgDefaultScreenMode + i, 1568 + i, T::kU8);
    t.IntRun("gVoicePrefixVolume", gVoicePrefixVolume, 16, 1584, 1, T::kU8);
    t.IntRun("gSliderArrowGeometry", gSliderArrowGeometry, 6, 1672, 2, T::kI16);
    t.CfgRun(kCfgSaveScreenButtons, 24, 1696, 2, T::kI16);
    // Slot texts: the x and y values alternate in the file.
    const int kSlotTextWords[][2] = {{1744, kCfgSlotTitleX},        {1746, kCfgSlotTitleY},
                                     {1748, kCfgSlotDateX},         {1750, kCfgSlotDateY},
                                     {1752, kCfgSlotTimeX},         {1754, kCfgSlotTimeY},
                                     {1760, kCfgLatestSaveMarkerX}, {1762, kCfgLatestSaveMarkerY},
                                     {1872, kCfgChoiceCentreY},     {1874, kCfgChoiceCentreX}};
    for (const auto& [offset, n] : kSlotTextWords)
        t.Cfg(n, offset, T::kI16);
    t.CfgRun(kCfgBacklogLayout, 14, 1792, 2, T::kI16);
    // Eight colours of four bytes each, read as unsigned 32-bit values.
    t.CfgRun(kCfgTextColours, 8, 1824, 4, T::kU32);
    t.IntRun("gShortcutDisabled", gShortcutDisabled, 6, 1856, 1, T::kU8);
    t.CfgRun(kCfgDefaultVoiceVolumes, 32, 2016, 1, T::kU8);

    // Hot spots of the configuration screen that the definition places.
    for (int i = 0; i < 32; ++i)
        t.Rect(i, 760 + 8 * i);
    for (int i = 0; i < 7; ++i)
        t.Rect(64 + i, 1408 + 8 * i);
    t.Rect(71, 1016);
    t.Rect(72, 736);
    for (int i = 0; i < 9; ++i)
        t.Rect(73 + i, 1600 + 8 * i);
    for (int i = 0; i < 7; ++i)
        t.Rect(82 + i, 1352 + 8 * i);
    t.Rect(228, 1776);
    t.Rect(229, 1784);
    t.Rect(230, 744);
    t.Rect(231, 1888);
    t.Rect(232, 1896);
    for (int i = 0; i < 4; ++i)
        t.Rect(233 + i, 1904 + 8 * i);
    t.Rect(237, 1936);
    t.Rect(238, 1944);
    t.Rect(239, 1952);
    t.Rect(275, 1464);
    return t.Take();
}

// All reads go through ByteReader at the given offset; v starts at 0, so whatever a read leaves
// unset comes back as 0.
int ReadInt(const ByteReader& in, int offset, ConfigFieldType type) {
    switch (type) {
    case ConfigFieldType::kU8: {
        uint8_t v = 0;
        in.U8(offset, &v);
        return v;
    }
    // Sign comes from the cast: byte 0xFF gives -1 and 0x7F gives 127.
    case ConfigFieldType::kI8: {
        uint8_t v = 0;
        in.U8(offset, &v);
        return static_cast<int8_t>(v);
    }
    case ConfigFieldType::kU16: {
        uint16_t v = 0;
        in.U16(offset, &v);
        return v;
    }
    case ConfigFieldType::kI16: {
        int16_t v = 0;
        in.I16(offset, &v);
        return v;
    }
    // Reached only by kU32: the 32-bit value wraps to int, so 0xFFFFFFFF gives -1.
    default: {
        uint32_t v = 0;
        in.U32(offset, &v);
        return static_cast<int>(v);
    }
    }
}

// A text field holds at most width - 1 bytes before its NUL; a field that lost its NUL is
// cut there rather than run into the next field.
std::string ReadFieldText(const ByteReader& in, int offset, int width) {
    const uint8_t* bytes = nullptr;
    if (!in.Bytes(offset, width, &bytes)) return {};
    size_t length = 0;
    // Example: with width 16 and no NUL in the 16 bytes, length stops at 15.
    while (length + 1 < static_cast<size_t>(width) && bytes[length] != 0)
        ++length;
    return std::string(reinterpret_cast<const char*>(bytes), length);
}

// A rectangle gets only its four corners; type and hint keep what ReadGameConfigImage cleared them
// to.
void StoreField(const ByteReader& in, const GameConfigField& field) {
    if (field.type == ConfigFieldType::kText) {
        *std::get<std::string*>(field.target) = ReadFieldText(in, field.offset, field.width);
    } else if (field.type == ConfigFieldType::kRect) {
        ConfigButton* b = std::get<ConfigButton*>(field.target);
        b->x1 = ReadInt(in, field.offset, ConfigFieldType::kI16);
        b->y1 = ReadInt(in, field.offset + 2, ConfigFieldType::kI16);
        b->x2 = ReadInt(in, field.offset + 4, ConfigFieldType::kI16);
        b->y2 = ReadInt(in, field.offset + 6, ConfigFieldType::kI16);
    } else {
        *std::get<int*>(field.target) = ReadInt(in, field.offset, field.type);
    }
}

bool AllPositive(const ConfigButton& b) {
    return b.x1 > 0 && b.y1 > 0 && b.x2 > 0 && b.y2 > 0;
}

void MarkButton(int entry, bool present) {
    if (present) gConfigButtons[entry].type = 1;
}

// Only ever sets type to 1. A button that fails its test keeps the 0 that ReadGameConfigImage gave
// it, so this must run after that clearing.
void AssignConfigButtonTypes() {
    for (int i = 0; i < 32; ++i)
        MarkButton(i, AllPositive(gConfigButtons[i]));
    for (int i = 0; i < 16; ++i)
        MarkButton(32 + i, AllPositive(gConfigButtons[32 + i]) && !gVoicePrefixes[i].empty());
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            MarkButton(48 + 4 * i + j,
                       AllPositive(gConfigButtons[48 + 4 * i + j]) && gOptionGroupVars[i] != 0);
    for (int i = 64; i <= 70; ++i)
        MarkButton(i, AllPositive(gConfigButtons[i]));
    // Buttons 71 and 72 count whatever their rectangles hold.
    MarkButton(71, true);
    MarkButton(72, true);
    // One loop covers both runs placed in BuildFields, 73 to 81 and 82 to 88.
    for (int i = 73; i <= 88; ++i)
        MarkButton(i, AllPositive(gConfigButtons[i]));
    for (int i : {228, 229, 230, 233, 234, 235, 236, 237, 238, 239})
        MarkButton(i, gConfigButtons[i].x1 != 0);
    MarkButton(231, gConfigButtons[231].x1 != 0);
    MarkButton(232, gConfigButtons[231].x1 != 0);
    MarkButton(275, gConfigButtons[275].x1 > 0);
}

// Values 0 to 3 pick 640x480, 800x600, 1024x768 or 1280x720; any other byte keeps the width and
// height read at 512 and 514.
void ApplyScreenSizePreset() {
    static const ScreenSize kPresets[] = {{640, 480}, {800, 600}, {1024, 768}, {1280, 720}};
    if (gScreenSizePreset <= 3) gScreenSize = kPresets[gScreenSizePreset];
}

// The user settings the definition gives defaults for; a system save read later replaces
// them all.
struct SettingDefault {
    UserSetting setting;
    GameConfigIndex config;
};
const SettingDefault kSettingDefaults[] = {
    {RightClickAction, kCfgDefaultRightClickAction},
    {KeepVoiceOnClick, kCfgDefaultKeepVoiceOnClick},
    {ColourReadText, kCfgDefaultColourReadText},
    {KeepSkipAfterChoice, kCfgDefaultKeepSkipAfterChoice},
    {WheelOpensBacklog, kCfgDefaultWheelOpensBacklog},
    {WindowOpacity, kCfgDefaultWindowOpacity},
    {WindowTintRed, kCfgDefaultTintRed},
    {WindowTintGreen, kCfgDefaultTintGreen},
    {WindowTintBlue, kCfgDefaultTintBlue},
    {AutoSpeed, kCfgDefaultAutoSpeed},
    {TextSpeed, kCfgDefaultTextSpeed},
    {SkipMode, kCfgDefaultSkipMode},
};

// The settings that the game key overrides, read in the original's order, each within what
// its control offers. The font adjustments have no control: a few sizes either way is what
// the glyph cells are made for, and a size far beyond it makes a glyph cache of hundreds of MB.
void ReadGameKey() {
    constexpr int kFontAdjustLimit = 16;
    constexpr int kLargestDisplaySide = 16384;
    gScreenModeSetting = ReadScreenModeSetting();
    gVarG[SoundWhenInactive] =
        ReadGameSettingInRange("SOUND_GLOBAL", gGameConfig[kCfgDefaultSoundWhenInactive], 0, 1);
    // A fallback of 0 for FS_X and FS_Y also lies inside the range.
    gFullScreenSize.width = ReadGameSettingInRange("FS_X", 0, 0, kLargestDisplaySide);
    gFullScreenSize.height = ReadGameSettingInRange("FS_Y", 0, 0, kLargestDisplaySide);
    gFontPrimitive = ReadGameSettingInRange("FONT_PRIMITIVE", 0, 0, 1);
    gNamesChanged = 0;
    // gNamesChanged becomes 1 when any of the four names read from the key differs from its
    // definition default.
    for (int i = 0; i < 4; ++i) {
        gGameConfigText[kCfgPlayerNames + i] =
            ReadGameSettingText("NAME" + std::to_string(i + 1), gGameConfigText[kCfgDefaultNames + i]);
        if (gGameConfigText[kCfgPlayerNames + i] != gGameConfigText[kCfgDefaultNames + i]) gNamesChanged = 1;
    }
    gVarG[MovieType] = ReadGameSettingInRange("MOVIE_TYPE", 0, 0, 3);
    gFontName = ReadGameSettingText("FONT_NAME", "");
    gFontBold = ReadGameSettingInRange("FONT_BOLD", 0, 0, 1);
    gFontAdjust = ReadGameSettingInRange("FONT_ADJ", 0, -kFontAdjustLimit, kFontAdjustLimit);
    gFontYAdjust = ReadGameSettingInRange("FONT_Y_ADJ", 0, -kFontAdjustLimit, kFontAdjustLimit);
}

} // namespace

// The two speeds are written back into gGameConfig, so a 0 there becomes 127 or 100 for every
// later reader of cfg, not just for gVarG.
void TakeSettingDefaults() {
    if (gGameConfig[kCfgDefaultAutoSpeed] == 0) gGameConfig[kCfgDefaultAutoSpeed] = 127;
    if (gGameConfig[kCfgDefaultTextSpeed] == 0) gGameConfig[kCfgDefaultTextSpeed] = 100;
    for (const auto& [setting, config] : kSettingDefaults)
        gVarG[setting] = gGameConfig[config];
}

// Built on first call and kept, so both StoreField and GameConfigDoubt see the same table.
const std::vector<GameConfigField>& GameConfigFields() {
    static const std::vector<GameConfigField> fields = BuildFields();
    return fields;
}

// The size check comes first, and it also keeps the fill_n below inside owned. Only the first
// stray byte is named. Example: a 32-byte file gives "is 32 bytes long where a game definition has
// 4096".
std::string GameConfigDoubt(const std::vector<uint8_t>& bytes) {
    if (bytes.size() != size_t(kGameConfigFileSize))
        return "is " + std::to_string(bytes.size()) + " bytes long where a game definition has " +
               std::to_string(kGameConfigFileSize);
    std::vector<bool> owned(bytes.size(), false);
    for (const GameConfigField& field : GameConfigFields())
        std::fill_n(owned.begin() + field.offset, field.width, true);
    for (size_t b = 0; b < bytes.size(); ++b)
        if (!owned[b] && bytes[b] != 0)
            return "is not a game definition (byte " + std::to_string(b) + " is set)";
    return {};
}

// Only the message is built here; what counts as usable is decided by IsUsableScreenResolution.
std::string ScreenSizeProblem(ScreenSize size) {
    if (IsUsableScreenResolution(size.width, size.height)) return {};
    return "the game definition's screen size " + std::to_string(size.width) + " x " +
           std::to_string(size.height) + " is unusable (each side 1 to " +
           std::to_string(kLargestScreenSide) + ")";
}

void ReadGameConfigImage(const uint8_t* data, size_t size) {
    // Writers may stop after the last field they fill: the bytes they leave out are 0.
    std::vector<uint8_t> image(kGameConfigFileSize, 0);
    // A longer image is cut at 4096 bytes; a shorter one keeps the zero fill after its end.
    std::copy_n(data, std::min(size, image.size()), image.begin());
    ByteReader in(image.data(), image.size());
    // Clears cfg numbers, texts and button types first, so that nothing from an earlier image
    // survives a field this image does not set.
    std::fill(std::begin(gGameConfig), std::end(gGameConfig), 0);
    for (std::string& text : gGameConfigText)
        text.clear();
    for (ConfigButton& b : gConfigButtons)
        b.type = b.hint = 0;

    for (const GameConfigField& field : GameConfigFields())
        StoreField(in, field);
    // The preset must come before the two percentage conversions, which use the final screen size.
    ApplyScreenSizePreset();
    // A percentage of the screen height, worked in 64 bits: baseline 90 at height 480 becomes 432.
    gGameConfig[kCfgSpriteBaseline] =
        static_cast<int>(int64_t{gGameConfig[kCfgSpriteBaseline]} * gScreenSize.height / 100);
    // In mode 1 the defaults are percentages of the width: 50 at width 640 becomes 320.
    if (gStandingPositionMode == 1)
        for (int& x : gStandingPositionDefaults)
            x = static_cast<int>(int64_t{x} * gScreenSize.width / 100);
    // The player names start as the defaults; ReadGameKey may replace them later.
    for (int i = 0; i < 4; ++i)
        gGameConfigText[kCfgPlayerNames + i] = gGameConfigText[kCfgDefaultNames + i];
    for (std::string& prefix : gVoicePrefixes)
        prefix = SjisUpper(prefix);
    // A zero byte in any of these fields means the built-in value: ruby size 10, raise 7, prefix
    // volume 256.
    if (gRubySize == 0) gRubySize = 10;
    if (gRubyRaise == 0) gRubyRaise = 7;
    for (int& volume : gVoicePrefixVolume)
        if (volume == 0) volume = 256;
    gGameConfig[kCfgSlotTimeFontSize] = gGameConfig[kCfgSlotDateFontSize];
    AssignConfigButtonTypes();
    gGameConfig[kCfgCleared96] = 0;

    // Runs last, so the fallbacks use texts that have already been read.
    if (gRegistryVendor.empty()) gRegistryVendor = gFallbackVendor;
    if (gRegistrySection.empty()) gRegistrySection = gWindowTitle;
}

// On failure it returns 1 before touching any global, the settings included.
int LoadGameConfig() {
    // Every relative path of the game (the archives, "save", the logs) is taken from here on.
    SetDataFolder("ソルヴェナA");
    std::vector<uint8_t> bytes;
    // A file that can be read but looks wrong does not stop the start; only an unreadable one
    // does.
    if (!ReadGameFile("_CONFIG.QVX", bytes)) {
        ReportScriptMessage(kRunTimeMessage, "_CONFIG.QVX: the game definition cannot be read");
        return 1;
    }
    // It is read all the same, as it always was, and the player hears why the game then
    // looks wrong.
    const std::string doubt = GameConfigDoubt(bytes);
    if (!doubt.empty())
        ReportScriptMessage(kRunTimeMessage, "_CONFIG.QVX " + doubt + "; it is read as far as it goes");
    ReadGameConfigImage(bytes.data(), bytes.size());

    // The player may have edited the settings since the last start.
    ForgetSettingsFiles();
    ReadGameKey();
    ReportUnknownSettings();
    // Needs gFontAdjust, which ReadGameKey has just set.
    gFontSize = gGameConfig[kCfgFontSize] + gFontAdjust;
    // Comes last, after the image and the key, so the definition's defaults are in gVarG.
    TakeSettingDefaults();
    return 0;
}
