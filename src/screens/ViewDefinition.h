// The gallery's definition file "_view": the CG list with its seen flags, and the record that
// a viewer screen is read into each time it opens.
#pragma once

#include <string>

#include "kit/TextLineList.h"

constexpr int kViewerSlotCount = 50;
constexpr int kViewerSetCount = 40;
constexpr int kViewerTabCount = 10;
constexpr int kViewerButtonCount = 20;
constexpr int kViewerTrackCount = 20;
constexpr int kViewerCgFieldLimit = 500;
constexpr int kViewerCharacterCount = 40;
constexpr int kViewerBackgroundCount = 30;
constexpr int kViewerPartCount = 30;
// The seen flags hold one bit per CG name.
constexpr int kCgNameCapacity = 2048 * 8;
// E flag set once any CG has been seen.
constexpr int kAnyCgSeenFlag = 998;

enum ViewerScreenType : int {
    kCgGallery = 0,
    kSceneRecollection = 1,
    kStaticPages = 2,
    kMusicRoom = 3,
    kCharacterViewer = 4,
};
enum ViewerButton : int {
    kNextButton = 0,
    kPreviousButton = 1,
    kExitButton = 2,
    kPauseButton = 3,
    kPlayButton = 4,
    kHideButton = 5,
    kSpecialButton = 6,
    kTrackPreviousButton = 7, // also the second special button
    kTrackNextButton = 8,
    kStopButton = 9,
    kHelpButton = 10,
};
enum ViewerEntryState : int { kNoEntry = 0, kEntryLocked = 1, kEntryPartlySeen = 2, kEntryComplete = 3 };

// x2 and y2 are exclusive; a rectangle whose x1 is negative is not there.
struct ViewerRect {
    int x1 = -1, y1 = -1, x2 = -1, y2 = -1;
    bool Contains(int x, int y) const { return x1 >= 0 && x >= x1 && x < x2 && y >= y1 && y < y2; }
};
struct ViewerPoint {
    int x = -1, y = -1;
};

struct ViewerEntry {
    int state = kNoEntry;
    // The whole CG list (gallery), the script field (recollection) or the text (static pages).
    std::string value;
    std::string caption;
    std::string thumbnail;
    int seenCount = 0;
    int cgCount = 0;
};
struct ViewerSet {
    std::string pictures; // the set's own page pictures, "" for the header's
    ViewerEntry entries[kViewerSlotCount];
};

struct NamedPicture {
    std::string name;
    std::string picture;
};
struct ViewerCharacter {
    std::string name;
    std::string prefix;
    NamedPicture bodies[kViewerPartCount];
    int bodyCount = 0;
    NamedPicture faces[kViewerPartCount];
    int faceCount = 0;
};
// The names that stand for no character ("なし", axis mode's empty place) and for one not yet
// unlocked ("？？？"); neither has a picture.
extern const char* const kNoCharacterName;
extern const char* const kLockedCharacterName;
enum CharacterRow : int {
    kCharacterRow = 0,
    kBodyRow = 1,
    kFaceRow = 2,
    kBackgroundRow = 3,
    kCharacterRowCount
};

// The character viewer's lists and layout.
struct CharacterViewerLayout {
    NamedPicture backgrounds[kViewerBackgroundCount];
    int backgroundCount = 0;
    ViewerCharacter characters[kViewerCharacterCount + 1]; // one more for "none" in axis mode
    int characterCount = 0;
    ViewerPoint panel;
    int labelOffset = 0;
    int dark[4] = {}; // red, green, blue, alpha; all 0: none
    bool hasDark = false;
    bool axisMode = false;
    int axisX[3] = {};
    int axisY = 0, axisWidth = 0, axisHeight = 0;
    bool scrollMode = false;
    int fixed[kCharacterRowCount] = {}; // 0 selectable, n fixed to item n (from 1)
    ViewerRect textWindow;
    int rowY[kCharacterRowCount] = {};
    int rowHeight = 0;
    int leftX = 0, labelX = 0, rightX = 0, arrowWidth = 0;
};

struct ViewerDefinition {
    int screen = 0;
    int type = kCgGallery;
    ViewerRect tabs[kViewerTabCount];
    ViewerRect buttons[kViewerButtonCount];
    ViewerRect pageTabs[kViewerSetCount];
    ViewerPoint slots[kViewerSlotCount];
    int slotCount = 0;
    int slotWidth = 0, slotHeight = 0;
    std::string pictures; // the header's page pictures
    bool thumbFirst = false;
    int setCount = 0;
    ViewerSet sets[kViewerSetCount];
    int cgTotal = 0, cgSeen = 0;
    std::string lockedCover, partlySeenCover;
    int music = 0;
    ViewerRect caption; // x1, y1 used; x1 0: none
    int captionSize = 0;
    // The completion figure: a digit strip picture, or the "percentNNN" pictures.
    std::string percentStrip;
    bool percentPictures = false;
    ViewerPoint percentAt;
    ViewerPoint totalAt; // x -1: a percentage instead of seen and total
    int subNumberType = 0;
    int subNumberSize = 0;
    std::string subNumberStrip;
    ViewerPoint subNumberOffset{0, 0};
    bool loop = false;
    bool fadeAtOnce = false;
    // The jukebox, there when trackCount is not 0.
    ViewerPoint trackAt;
    std::string trackPictures[kViewerTrackCount];
    int trackCount = 0;
    bool trackLocked[kViewerTrackCount] = {};
    CharacterViewerLayout chars;
};
// Run state, made in place when a viewer screen first reads it in a run: a run that never
// opens the viewer never touches its 380 KB.
ViewerDefinition& ViewerRecord();
// Lets the record go, so that the next run's first viewer screen starts from a fresh one.
void ForgetViewerRecord();

// The marks a CG name may carry: pans ↑ ↓ → ←, the circle ○, zoomable ◎ and actual size □.
extern const char* const kMarkPanUp;
extern const char* const kMarkPanDown;
extern const char* const kMarkPanRight;
extern const char* const kMarkPanLeft;
extern const char* const kMarkCircle;
extern const char* const kMarkZoomable;
extern const char* const kMarkActualSize;
// The name with the first of each pan, zoom and circle mark removed.
std::string RemoveCgMarks(const std::string& name);
// Whether the CG (marks removed) is in the list and its seen bit is set.
bool IsCgSeen(const std::string& name);
// Reads the common block and screen `screen` of the "_view" lines into ViewerRecord();
// false when either section is missing. Bad numbers and indexes are reported and read as 0 or
// ignored.
bool ReadViewerDefinition(const TextLineList& lines, int screen);
// The CG list from the "_view" lines (the start-up reads them from the script archive).
void BuildCgNameList(const TextLineList& lines);
// Marks every CG of the lines seen and sets every recollection's flag.
void UnlockViewerExtras(const TextLineList& lines);
