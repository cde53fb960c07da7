/*
 * Runs the character viewer screen, with all its state held in gCharViewer. PrepareCharacterViewer
 * loads the interface pictures and label images, resets the selections, and then builds the
 * sprites and background. RecreateCharacterViewerGraphs rebuilds every graph from its soft image,
 * and CloseCharacterViewer frees them. Each frame, DrawCharacterViewer draws the background, the
 * composed characters, the optional text window and the panel. Input runs from
 * HitTestCharacterViewer ids into PressCharacterViewerItem, which steps a selection and calls
 * UpdateCharacterViewer to rebuild the sprites, background or label graphs. Scroll mode adds a
 * press-then-drag state and wheel scrolling, and the text window polls a game file by its time
 * stamp.
 */
#include "screens/ViewCharacter.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "core/FilePictures.h"
#include "core/Global.h"
#include "core/InputState.h"
#include "core/ScriptVariables.h"
#include "core/SetDefinitions.h"
#include "kit/KitDraw.h"
#include "kit/KitFiles.h"
#include "kit/KitSoftImage.h"
#include "kit/Sjis.h"
#include "scene/FrameChange.h"
#include "scene/Graph.h"
#include "scene/GraphBackground.h"
#include "scene/GraphCache.h"
#include "scene/GraphSprite.h"
#include "scene/Text.h"
#include "scene/TextAtlas.h"
#include "screens/View.h"

CharViewerState gCharViewer;

namespace {

// Indices into CharViewerState::pictures, each matching the kPictureNames entry at the same index;
// indices 10, 17 and 23 have no file name because the panel, dark and name pictures are made in
// LoadPictures.
enum CharacterPicture : int {
    kLeftArrow = 0,
    kItem = 1,
    kRightArrow = 2,
    kHidePicture = 3,
    kBackPicture = 4,
    kOnOffset = 5, // the "_on" picture of 0 to 4 is 5 further
    kPanelPicture = 10,
    kAxisPictures = 11, // left, centre, right, then their "_on" pictures
    kDarkPicture = 17,
    kTextOff = 18,
    kTextOn = 19,
    kTextHovered = 20,
    kTextWindow = 21,
    kTextWindowCover = 22,
    kNamePicture = 23,
    kHelpPicture = 24,
    kHelpOn = 25,
};
// Must keep exactly kCharacterPictureCount entries in the order of CharacterPicture; an empty name
// tells LoadPictures to skip that index.
const char* const kPictureNames[kCharacterPictureCount] = {"charview_left",
                                                           "charview_item",
                                                           "charview_right",
                                                           "charview_hide",
                                                           "charview_back",
                                                           "charview_left_on",
                                                           "charview_item_on",
                                                           "charview_right_on",
                                                           "charview_hide_on",
                                                           "charview_back_on",
                                                           "",
                                                           "charview_ax_l",
                                                           "charview_ax_c",
                                                           "charview_ax_r",
                                                           "charview_ax_l_on",
                                                           "charview_ax_c_on",
                                                           "charview_ax_r_on",
                                                           "",
                                                           "charview_text",
                                                           "charview_text_on",
                                                           "charview_text_onm",
                                                           "charview_TW",
                                                           "charview_TW2",
                                                           "",
                                                           "charview_help",
                                                           "charview_help_on"};

// HitTestCharacterViewer returns these ids and PressCharacterViewerItem decodes them by band, so
// the eight arrow ids must stay below kFirstAxisButton.
enum CharacterItem : int {
    kFirstArrow = kHoverFirstCharacterItem,          // 120 + 2 × row: left, then right
    kFirstAxisButton = kHoverFirstCharacterItem + 8, // 128 to 130
    kTextWindowButton = 131,
    kScrollTop = 132,
    kScrollBottom = 135,
    kScrollDrag = 136,
};
// Pointer heights within this many pixels of the top or bottom edge jump the scroll to the top or
// the bottom.
constexpr int kScrollZone = 100;
// A press must move more than this many pixels vertically before it becomes a drag.
constexpr int kScrollDragSlack = 5;
// hideFade runs from 0 to 100 in steps of 20, so hiding or showing takes five frames.
constexpr int kHideStep = 20;
// Pixels moved per wheel turn.
constexpr int kWheelScroll = 100;
// The player's own text, read as text and never more than a few lines' worth.
constexpr size_t kMessageFileCap = 4096;
// Converted with Utf8ToSjis before it is used as a game path.
const char* const kMessageFileUtf8 = "メッセージ.txt";

const CharacterViewerLayout& Layout() {
    return ViewerRecord().chars;
}

// False for the "none" entry and for a locked character; such slots get no sprite and no body or
// face labels.
bool Shows(const std::string& characterName) {
    return characterName != kNoCharacterName && characterName != kLockedCharacterName;
}

// 0 in single mode; 1 to 3 in axis mode, set by PrepareCharacterViewer and the axis buttons.
int EditedSlot() {
    return gCharViewer.axisSlot;
}

// The item of a row with the definition's fixed items in force; a fixed item beyond the list is
// the first one.
int Item(int row, int selected, int count) {
    // For example, fixed 3 with count 5 gives item 2, and fixed 7 with count 5 falls back to item
    // 0.
    const int fixed = Layout().fixed[row];
    if (fixed == 0) return selected;
    return fixed <= count ? fixed - 1 : 0;
}

// The selection goes through Item so that a fixed character row overrides it; returns null when
// the definition lists no characters.
const ViewerCharacter* CharacterOf(int slot) {
    const CharacterViewerLayout& c = Layout();
    if (c.characterCount == 0) return nullptr;
    return &c.characters[Item(kCharacterRow, gCharViewer.selection[slot].character, c.characterCount)];
}

void ClearPicture(int soft) {
    int w = 0, h = 0;
    // A picture whose size cannot be read is left as it is.
    if (GetSoftImageDimensions(soft, &w, &h) == 0) FillSoftImageColor(soft, 0, 0, w, h, 0);
}

void DrawLabel(int row, const std::string& text) {
    const int soft = gCharViewer.labels[row].soft;
    int w = 0, h = 0;
    if (GetSoftImageDimensions(soft, &w, &h) != 0) return;
    const int size = gGameConfig[kCfgCharPitch];
    // Centres the text by treating each byte as half the pitch wide: w 200, pitch 16 and 10 bytes
    // give x = (200 - 80) / 2 = 60.
    DrawTextToImageDefault(text, (w - static_cast<int>(text.size()) * size / 2) / 2, 0, soft, size);
}

bool CompositionExists(const std::string& name, bool setOnly) {
    if (name.empty()) return false;
    // Names starting with '#', and every axis-mode name, must be sprite definitions; other names
    // must be existing images.
    if (name[0] == '#' || setOnly) return gSpriteDefs.IndexOf(name) >= 0;
    return ImageExists(name) != 0;
}

// Returns 1 as soon as a composed picture is missing, before LayoutSprites runs, so the callers
// can reset the body and face and try again.
int UpdateCharacters() {
    const CharacterViewerLayout& c = Layout();
    if (c.axisMode) {
        // Axis mode always lays out three sprite slots; a slot that shows nothing gets an empty
        // name.
        gSpriteState[kSpriteCountIndex] = 3;
        for (int slot = 1; slot <= 3; ++slot) {
            const ViewerCharacter* character = CharacterOf(slot);
            std::string name;
            if (character != nullptr && Shows(character->name)) {
                name = ComposeCharacterImageName(slot);
                if (!CompositionExists(name, true)) return 1;
            }
            gSpriteNames[slot - 1] = name;
        }
    } else {
        const std::string name = ComposeCharacterImageName(0);
        if (!CompositionExists(name, false)) return 1;
        gSpriteState[kSpriteCountIndex] = 1;
        gSpriteNames[0] = name;
    }
    LayoutSprites(-1);
    // The scroll bounds use this height, so it is read only after LayoutSprites has sized slot 0.
    gCharViewer.pictureHeight = gSpriteSlots[0].height;
    // All labels are cleared first, so a character without bodies or faces leaves those labels
    // blank.
    for (int row = kCharacterRow; row <= kFaceRow; ++row)
        ClearPicture(gCharViewer.labels[row].soft);
    const ViewerCharacter* character = CharacterOf(EditedSlot());
    if (character == nullptr) return 0;
    DrawLabel(kCharacterRow, character->name);
    // The "none" and locked entries show only their name label.
    if (!Shows(character->name)) return 0;
    const CharacterSelection& s = gCharViewer.selection[EditedSlot()];
    if (character->bodyCount > 0)
        DrawLabel(kBodyRow, character->bodies[Item(kBodyRow, s.body, character->bodyCount)].name);
    if (character->faceCount > 0)
        DrawLabel(kFaceRow, character->faces[Item(kFaceRow, s.face, character->faceCount)].name);
    return 0;
}

void UpdateBackground() {
    const CharacterViewerLayout& c = Layout();
    ClearPicture(gCharViewer.labels[kBackgroundRow].soft);
    // With no backgrounds the label stays blank and no background is loaded.
    if (c.backgroundCount == 0) return;
    const NamedPicture& b = c.backgrounds[Item(kBackgroundRow, gCharViewer.background, c.backgroundCount)];
    DrawLabel(kBackgroundRow, b.name);
    LoadBackground(b.picture, -1);
}

void LoadPictures() {
    CharViewerState& v = gCharViewer;
    // Axis and text pictures load only when their key picture exists, so a game without them
    // leaves those slots unloaded.
    const bool axisPictures = ImageExists("charview_ax_c") != 0;
    const bool textPictures = ImageExists("charview_text") != 0;
    for (int i = 0; i < kCharacterPictureCount; ++i) {
        // Each slot is freed first, so a repeated Prepare starts from freed pictures.
        FreeViewerPicture(v.pictures[i]);
        const bool axis = i >= kAxisPictures && i < kDarkPicture;
        const bool text = (i >= kTextOff && i <= kTextWindowCover) || i >= kHelpPicture;
        if (kPictureNames[i][0] == '\0' || (axis && !axisPictures) || (text && !textPictures)) continue;
        v.pictures[i].soft = LoadCachedScreenPicture(kPictureNames[i]);
    }
    const char* panel =
        Layout().scrollMode && ImageExists("bigcv_panel") != 0 ? "bigcv_panel" : "charview_panel";
    if (ImageExists(panel) != 0) v.pictures[kPanelPicture].soft = LoadCachedScreenPicture(panel);
    if (Layout().hasDark) {
        const int* d = Layout().dark;
        const int soft = CreateSoftImageARGB8(gScreenSize.width, gScreenSize.height);
        // Packs CHR_DARK as ARGB, with d[3] as alpha and d[0..2] as red, green and blue; for
        // example {0, 0, 0, 128} gives 0x80000000.
        const uint32_t colour = uint32_t(d[3] & 255) << 24 | uint32_t(d[0] & 255) << 16 |
                                uint32_t(d[1] & 255) << 8 | uint32_t(d[2] & 255);
        FillSoftImageColor(soft, 0, 0, gScreenSize.width, gScreenSize.height, colour);
        v.pictures[kDarkPicture].soft = soft;
    }
    // At least 1×1, so a configured size of 0 still yields an image.
    v.pictures[kNamePicture].soft = CreateSoftImageARGB8(std::max(1, gGameConfig[kCfgTextAreaWidth]),
                                                         std::max(1, gGameConfig[kCfgNameLayerHeight]));
    // Labels take the item picture's size; when that cannot be read, w stays 0 and the labels get
    // no soft image.
    int w = 0, h = 0;
    GetSoftImageDimensions(v.pictures[kItem].soft, &w, &h);
    for (ViewerPicture& label : v.labels) {
        FreeViewerPicture(label);
        if (w > 0) label.soft = CreateSoftImageARGB8(w, h);
    }
}

// Its graph is rebuilt here at once, because UpdateCharacterViewer(2) rebuilds only the label
// graphs.
void RenderCharacterViewerName(const std::string& name, int colour) {
    const int soft = gCharViewer.pictures[kNamePicture].soft;
    ClearPicture(soft);
    // An empty name clears the plate and sets gNamePlateState to 0.
    if (name.empty()) {
        gNamePlateState = 0;
        return;
    }
    const int size = gGameConfig[kCfgCharPitch];
    // When centred, each byte counts as half the pitch: layer width 400, pitch 20 and 8 bytes give
    // 200 - 40 - 10 = 150.
    const int x =
        gGameConfig[kCfgSpeakerNameCentred] != 0
            ? gGameConfig[kCfgNameLayerWidth] / 2 - static_cast<int>(name.size()) * size / 4 - size / 2
            : 0;
    DrawTextToImage(name, x, 0, colour, soft, size);
    gNamePlateState = 1;
    ViewerPicture& picture = gCharViewer.pictures[kNamePicture];
    DeleteGraphHandle(picture.graph);
    picture.graph = MakeGraphFromSoftImage(soft);
}

// The player's text is shown, never run: its tag brackets are taken out.
std::string WithoutTags(std::string line) {
    for (const char* bracket : {"[", "]"}) {
        // After an erase the next character moves into `at`, so the search resumes from the same
        // position.
        for (size_t at = SjisFind(line, bracket); at != std::string::npos; at = SjisFind(line, bracket, at))
            line.erase(at, 1);
    }
    return line;
}

// Reads at most kMessageFileCap bytes and drops the rest; returns false only when the file cannot
// be opened.
bool ReadMessageFile(const std::string& gamePath, TextLineList* lines) {
    FILE* f = OpenGameFileForReading(gamePath);
    if (f == nullptr) return false;
    std::string text(kMessageFileCap, '\0');
    text.resize(std::fread(text.data(), 1, text.size(), f));
    std::fclose(f);
    lines->SetText(text);
    return true;
}

void ShowMessageLines(const TextLineList& file) {
    CharViewerState& v = gCharViewer;
    v.messageLines.Clear();
    // An empty file still lays out an empty page, so the previous text disappears.
    if (file.Count() == 0) {
        SetSpeakerName("\x81\x40", -1);
        LayoutPageImmediately(-1, v.messageLines);
        return;
    }
    const std::string speaker = file[0].empty() ? "\x81\x40" : WithoutTags(file[0]);
    RenderCharacterViewerName(speaker, -1);
    for (int i = 1; i < file.Count() && i <= 2; ++i)
        v.messageLines.Add(WithoutTags(file[i]));
    LayoutPageImmediately(-1, v.messageLines);
}

// Resetting the time stamp makes the next poll read the file as soon as it appears.
void ShowExplanation() {
    CharViewerState& v = gCharViewer;
    v.messageLines.Clear();
    v.messageLines.Add(Utf8ToSjis("インストールフォルダに以下のファイルを作成すると"));
    v.messageLines.Add(Utf8ToSjis("『メッセージ．ＴＸＴ 』の内容が表示されます。"));
    const std::string title = Utf8ToSjis("メッセージ機能の説明");
    SetSpeakerName(title, -1);
    RenderCharacterViewerName(title, -1);
    LayoutPageImmediately(-1, v.messageLines);
    v.messageFileTime = 0;
}

// Steps a selection over `count` items, wrapping; nothing when there are none.
int Stepped(int value, int step, int count) {
    if (count <= 0) return value;
    // Adding count before the second modulo keeps the result non-negative: value 0, step -1, count
    // 3 gives (-1 + 3) % 3 = 2.
    return ((value + step) % count + count) % count;
}

// When the new character's composed picture is missing, its body and face go back to 0 and the
// update runs again.
void StepCharacter(int step) {
    CharacterSelection& s = gCharViewer.selection[EditedSlot()];
    s.character = Stepped(s.character, step, Layout().characterCount);
    if (UpdateCharacterViewer(0) != 0) {
        s.body = s.face = 0;
        UpdateCharacterViewer(0);
    }
}

// Bodies (or faces) whose picture does not exist are stepped over; when none works the
// character goes back to its first body and face.
void StepPart(int row, int step) {
    CharacterSelection& s = gCharViewer.selection[EditedSlot()];
    const ViewerCharacter* character = CharacterOf(EditedSlot());
    if (character == nullptr) return;
    const int count = row == kBodyRow ? character->bodyCount : character->faceCount;
    if (count <= 0) return;
    int& value = row == kBodyRow ? s.body : s.face;
    // At most count tries, so one full turn ends the loop; for example count 3, value 0 and step 1
    // try 1, 2 and then 0.
    for (int tries = 0; tries < count; ++tries) {
        value = Stepped(value, step, count);
        if (UpdateCharacterViewer(0) == 0) return;
    }
    s.body = s.face = 0;
    UpdateCharacterViewer(0);
}

void DrawPicture(int index, int x, int y) {
    DrawGraphAt(gScreenOrigin.x + x, gScreenOrigin.y + y, gCharViewer.pictures[index].graph, 1);
}

void DrawButtonPicture(int picture, int button, bool hovered) {
    const ViewerRect& r = ViewerRecord().buttons[button];
    // A button whose x1 is negative is not defined and is not drawn.
    if (r.x1 >= 0) DrawPicture(hovered ? picture + kOnOffset : picture, r.x1, r.y1);
}

void DrawViewedCharacters() {
    const CharViewerState& v = gCharViewer;
    const CharacterViewerLayout& c = Layout();
    const int ox = gScreenOrigin.x, oy = gScreenOrigin.y;
    const int w = gScreenSize.width;
    SetBlendMode(1, 255);
    // In scroll mode the single picture moves vertically by scrollOffset, which is 0 or negative
    // when the picture is taller than the screen.
    if (c.scrollMode) {
        const SpriteSlot& s = gSpriteSlots[0];
        DrawSpriteSlotAt(0, ox + s.x + s.extraX, oy + v.scrollOffset);
        return;
    }
    if (!c.axisMode) {
        DrawSpriteSlotAt(0, ox + gSpriteSlots[0].x, oy + gSpriteSlots[0].y);
        return;
    }
    // The edited slot comes last, with the dark picture just before it.
    static const int kOrders[3][3] = {{2, 1, 0}, {0, 2, 1}, {0, 1, 2}};
    // The clamp maps slot 0 onto the first order.
    const int edited = std::clamp(EditedSlot(), 1, 3) - 1;
    for (int step = 0; step < 3; ++step) {
        const int slot = kOrders[edited][step];
        // The dark picture fades out as the interface hides: hideFade 100 gives alpha 0.
        if (step == 2 && v.pictures[kDarkPicture].graph != -1) {
            SetBlendMode(1, (100 - v.hideFade) * 255 / 100);
            DrawPicture(kDarkPicture, 0, 0);
            SetBlendMode(1, 255);
        }
        const ViewerCharacter* character = CharacterOf(slot + 1);
        if (character == nullptr || !Shows(character->name)) continue;
        const SpriteSlot& s = gSpriteSlots[slot];
        // Visible interface (hideFade 0) halves each slot's distance from the centre and shifts it
        // left by a quarter screen, while hideFade 100 keeps s.x: w 800 and s.x 600 give 300 and
        // 600.
        const int x = (s.x - w / 2) * (v.hideFade + 100) / 200 + w / 2 - w * (100 - v.hideFade) / 400;
        DrawSpriteSlotAt(slot, ox + x, oy + s.y + s.extraY);
    }
}

void DrawTextWindow() {
    // Polls the player's file on every frame in which the window is drawn.
    LoadUserMessageText(1);
    const int x = gVarS[WindowX], y = gVarS[WindowY];
    const int opacity = std::clamp(gVarG[WindowOpacity], 0, 255);
    SetBlendMode(1, opacity);
    DrawPicture(kTextWindow, x, y);
    SetBlendMode(1, 255);
    DrawMessageText(255);
    const int nameX = gGameConfig[kCfgNameTextX], nameY = gGameConfig[kCfgNameTextY];
    // A non-zero style draws only the name picture at the name offset; otherwise the plate fades
    // with the window and the name graph sits on top of it, offset again.
    if (gGameConfig[kCfgNamePlateStyle] != 0) {
        DrawPicture(kNamePicture, x + nameX, y + nameY);
    } else {
        const int px = x + gVarS[NamePlateX], py = y + gVarS[NamePlateY];
        SetBlendMode(1, opacity);
        DrawPicture(kNamePicture, px, py);
        SetBlendMode(1, 255);
        DrawGraphAt(gScreenOrigin.x + px + nameX, gScreenOrigin.y + py + nameY, gNameGraph, 1);
    }
    SetBlendMode(1, opacity);
    DrawPicture(kTextWindowCover, x, y);
}

void DrawInterface() {
    const CharViewerState& v = gCharViewer;
    const CharacterViewerLayout& c = Layout();
    const int hover = gViewer.hover;
    // The whole panel fades with hideFade.
    SetBlendMode(1, (100 - v.hideFade) * 255 / 100);
    DrawPicture(kPanelPicture, c.panel.x, c.panel.y);
    const ViewerCharacter* character = CharacterOf(EditedSlot());
    for (int row = 0; row < kCharacterRowCount; ++row) {
        // Rows with a fixed item are neither drawn nor hit-tested.
        if (c.fixed[row] != 0) continue;
        const int y = c.rowY[row];
        DrawPicture(kItem, c.labelX, y);
        DrawGraphAt(gScreenOrigin.x + c.labelX, gScreenOrigin.y + y + c.labelOffset, v.labels[row].graph, 1);
        // No arrows are shown for a body or face row with one choice or none.
        const bool single = character != nullptr && ((row == kBodyRow && character->bodyCount <= 1) ||
                                                     (row == kFaceRow && character->faceCount <= 1));
        if (single) continue;
        DrawPicture(hover == kFirstArrow + 2 * row ? kLeftArrow + kOnOffset : kLeftArrow, c.leftX, y);
        DrawPicture(hover == kFirstArrow + 2 * row + 1 ? kRightArrow + kOnOffset : kRightArrow, c.rightX, y);
    }
    DrawButtonPicture(kHidePicture, kHideButton, hover == kHoverFirstButton + kHideButton);
    DrawButtonPicture(kBackPicture, kExitButton, hover == kHoverFirstButton + kExitButton);
    const ViewerRect& help = ViewerRecord().buttons[kHelpButton];
    if (help.x1 >= 0)
        DrawPicture(hover == kHoverFirstButton + kHelpButton ? kHelpOn : kHelpPicture, help.x1, help.y1);
    if (!c.scrollMode && c.axisMode) {
        for (int k = 0; k < 3; ++k) {
            // An axis button is lit when it is hovered or when its slot is the one being edited.
            const bool on = hover == kFirstAxisButton + k || EditedSlot() == k + 1;
            DrawPicture(kAxisPictures + k + (on ? 3 : 0), c.axisX[k], c.axisY);
        }
    }
    if (c.textWindow.x1 >= 0) {
        // Hover takes priority over the on and off states.
        const int picture = hover == kTextWindowButton ? kTextHovered : v.textWindowOn ? kTextOn : kTextOff;
        DrawPicture(picture, c.textWindow.x1, c.textWindow.y1);
    }
}

} // namespace

// The name is the prefix, then the body picture, then the face picture: prefix "A", body "01" and
// face "X" give "A01X". It is empty when there are no characters.
std::string ComposeCharacterImageName(int slot) {
    const ViewerCharacter* character = CharacterOf(slot);
    if (character == nullptr) return "";
    const CharacterSelection& s = gCharViewer.selection[slot];
    std::string name = character->prefix;
    if (character->bodyCount > 0)
        name += character->bodies[Item(kBodyRow, s.body, character->bodyCount)].picture;
    if (character->faceCount > 0)
        name += character->faces[Item(kFaceRow, s.face, character->faceCount)].picture;
    return SjisUpper(name);
}

int UpdateCharacterViewer(int what) {
    MarkFrameChanged();
    // Only the characters update can return 1; what 2 rebuilds label graphs from soft images that
    // DrawLabel has changed.
    if (what == 0) return UpdateCharacters();
    if (what == 1) {
        UpdateBackground();
    } else {
        for (ViewerPicture& label : gCharViewer.labels) {
            DeleteGraphHandle(label.graph);
            label.graph = label.soft == -1 ? -1 : MakeGraphFromSoftImage(label.soft);
        }
    }
    return 0;
}

// LoadPictures must come first, because the updates draw labels into the soft images it creates.
void PrepareCharacterViewer() {
    CharViewerState& v = gCharViewer;
    LoadPictures();
    for (CharacterSelection& s : v.selection)
        s = CharacterSelection{};
    v.background = 0;
    v.hidden = false;
    v.hideFade = 0;
    v.scrollOffset = 0;
    v.scrollMode = kScrollIdle;
    v.textWindowOn = false;
    const CharacterViewerLayout& c = Layout();
    // Axis mode starts by editing the centre slot.
    v.axisSlot = c.axisMode ? 2 : 0;
    if (c.axisMode && c.characterCount > 0) {
        // The last character is "none": the outer slots start empty.
        v.selection[1].character = v.selection[3].character = c.characterCount - 1;
    }
    // Sprites and labels are built first, then the background; the message file is read at once
    // rather than polled.
    UpdateCharacterViewer(0);
    UpdateCharacterViewer(1);
    LoadUserMessageText(0);
}

// Rebuilds all graphs from their soft images, then label graphs, background and sprite layout.
void RecreateCharacterViewerGraphs() {
    CharViewerState& v = gCharViewer;
    for (ViewerPicture& picture : v.pictures) {
        DeleteGraphHandle(picture.graph);
        picture.graph = picture.soft == -1 ? -1 : MakeGraphFromSoftImage(picture.soft);
    }
    UpdateCharacterViewer(2);
    gBgSoft = -1;
    LoadBackground(gBgName, -1);
    LayoutSprites(-1);
}

void CloseCharacterViewer() {
    CharViewerState& v = gCharViewer;
    for (ViewerPicture& picture : v.pictures)
        FreeViewerPicture(picture);
    for (ViewerPicture& label : v.labels)
        FreeViewerPicture(label);
    ClearAllSprites(-1);
    v.messageLines.Clear();
    LayoutPageImmediately(-1, v.messageLines);
}

void DrawCharacterViewer() {
    CharViewerState& v = gCharViewer;
    const int before = v.hideFade;
    // The fade moves 20 per frame toward 100 while hidden and toward 0 while shown, and redraws
    // only while it changes.
    v.hideFade = std::clamp(v.hideFade + (v.hidden ? kHideStep : -kHideStep), 0, 100);
    if (v.hideFade != before) MarkFrameChanged();
    SetBlendMode(1, 255);
    DrawGraphAt(gScreenOrigin.x, gScreenOrigin.y, gBgGraph, 0);
    DrawViewedCharacters();
    if (v.textWindowOn) {
        // Marks every frame while the window is on, since the file text may change at any time.
        MarkFrameChanged();
        DrawTextWindow();
    }
    DrawInterface();
    SetBlendMode(1, 255);
}

// Arrows and the text button are ignored while the interface is hidden, but axis buttons still
// respond; in scroll mode every other point is a scroll zone, so 0 is returned only outside scroll
// mode.
int HitTestCharacterViewer(int x, int y) {
    const CharViewerState& v = gCharViewer;
    const CharacterViewerLayout& c = Layout();
    if (!v.hidden) {
        for (int row = 0; row < kCharacterRowCount; ++row) {
            if (c.fixed[row] != 0 || y < c.rowY[row] || y >= c.rowY[row] + c.rowHeight) continue;
            if (x >= c.leftX && x < c.leftX + c.arrowWidth) return kFirstArrow + 2 * row;
            if (x >= c.rightX && x < c.rightX + c.arrowWidth) return kFirstArrow + 2 * row + 1;
        }
    }
    if (c.axisMode) {
        for (int k = 0; k < 3; ++k) {
            const ViewerRect r{c.axisX[k], c.axisY, c.axisX[k] + c.axisWidth, c.axisY + c.axisHeight};
            // The slot already being edited has no button to press.
            if (k + 1 != v.axisSlot && r.Contains(x, y)) return kFirstAxisButton + k;
        }
    }
    if (!v.hidden && c.textWindow.Contains(x, y)) return kTextWindowButton;
    if (c.scrollMode) {
        if (y < kScrollZone) return kScrollTop;
        if (y > gScreenSize.height - kScrollZone) return kScrollBottom;
        return kScrollDrag;
    }
    return 0;
}

void PressCharacterViewerItem(int id) {
    CharViewerState& v = gCharViewer;
    // An even offset from kFirstArrow is a left arrow, which steps by -1.
    const int step = (id - kFirstArrow) % 2 == 0 ? -1 : 1;
    // Id bands: offsets 0–1 are the character row, 2–3 body, 4–5 face and 6–7 background.
    if (id < kFirstArrow + 2) {
        StepCharacter(step);
    } else if (id < kFirstArrow + 6) {
        StepPart(id < kFirstArrow + 4 ? kBodyRow : kFaceRow, step);
    } else if (id < kFirstAxisButton) {
        v.background = Stepped(v.background, step, Layout().backgroundCount);
        UpdateCharacterViewer(1);
    } else if (id < kTextWindowButton) {
        v.axisSlot = id - kFirstAxisButton + 1;
        UpdateCharacterViewer(0);
    } else if (id == kTextWindowButton) {
        v.textWindowOn = !v.textWindowOn;
    } else if (id == kScrollTop) {
        v.scrollOffset = 0;
    } else if (id == kScrollBottom) {
        // Aligns the picture's bottom with the screen's: height 600 and picture 1800 give -1200.
        v.scrollOffset = gScreenSize.height - v.pictureHeight;
    } else if (id == kScrollDrag) {
        // Only marks the press; DragCharacterViewer turns it into a drag once the pointer passes
        // the slack.
        v.scrollMode = kScrollPressed;
    }
    // Label graphs are rebuilt after every press, since any step may have redrawn a label.
    UpdateCharacterViewer(2);
}

void HideCharacterViewer() {
    if (ViewerRecord().type == kCharacterViewer) gCharViewer.hidden = true;
}

bool ShowHiddenCharacterViewer(int pressed) {
    if (ViewerRecord().type != kCharacterViewer || !gCharViewer.hidden) return false;
    // In scroll mode the left button keeps scrolling the picture; only the right one shows.
    if (Layout().scrollMode && (pressed & kMouseRight) == 0) return false;
    gCharViewer.hidden = false;
    MarkFrameChanged();
    return true;
}

bool CharacterViewerButtonsHidden() {
    return ViewerRecord().type == kCharacterViewer && gCharViewer.hidden && Layout().scrollMode;
}

// Scroll state runs idle, then pressed (from PressCharacterViewerItem), then dragging once the
// pointer moves more than kScrollDragSlack from pressY; EndViewerScroll returns it to idle.
bool DragCharacterViewer() {
    CharViewerState& v = gCharViewer;
    if (ViewerRecord().type != kCharacterViewer || !Layout().scrollMode) return false;
    const int y = gMousePos[1];
    if (v.scrollMode == kScrollPressed && std::abs(y - v.pressY) > kScrollDragSlack)
        v.scrollMode = kScrollDragging;
    if (v.scrollMode != kScrollDragging) {
        // pressY follows the pointer while idle, so the slack is measured from where the press
        // began.
        if (v.scrollMode == kScrollIdle) v.pressY = y;
        return false;
    }
    const int h = gScreenSize.height;
    const int clamped = std::clamp(y, 0, h);
    // Maps the pointer height onto the scroll range in thousandths: h 600, picture 1800, y 300
    // gives 500 * -1200 / 1000 = -600; y 0 shows the bottom of the picture.
    v.scrollOffset = (h - clamped) * 1000 / std::max(h, 1) * (h - v.pictureHeight) / 1000;
    MarkFrameChanged();
    return true;
}

void EndViewerScroll() {
    gCharViewer.scrollMode = kScrollIdle;
}

bool ScrollCharacterViewer(int delta) {
    CharViewerState& v = gCharViewer;
    if (ViewerRecord().type != kCharacterViewer || !Layout().scrollMode || delta == 0) return false;
    // A negative delta moves toward the picture's bottom, clamped at height minus pictureHeight; a
    // positive one moves back toward 0.
    if (delta < 0) {
        v.scrollOffset = std::max(v.scrollOffset - kWheelScroll, gScreenSize.height - v.pictureHeight);
    } else {
        v.scrollOffset = std::min(v.scrollOffset + kWheelScroll, 0);
    }
    MarkFrameChanged();
    return true;
}

void LoadUserMessageText(int polling) {
    CharViewerState& v = gCharViewer;
    const std::string path = Utf8ToSjis(kMessageFileUtf8);
    const int64_t stamp = GetGameFileTime(path);
    // A zero stamp is taken as no file; when polling, an unchanged stamp skips the read.
    if (stamp != 0) {
        if (polling != 0 && stamp == v.messageFileTime) return;
        TextLineList file;
        // A failed read keeps the old text and stamp, so the next poll tries again.
        if (!ReadMessageFile(path, &file)) return;
        v.messageFileTime = stamp;
        ShowMessageLines(file);
        return;
    }
    // Without a file, the explanation is shown when reading at once, or once when a previously
    // read file disappears, since ShowExplanation resets the stamp.
    if (v.messageFileTime != 0 || polling == 0) ShowExplanation();
}
