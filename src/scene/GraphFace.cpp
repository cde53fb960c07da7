// The face: the speaker's portrait inside the message window, placed by the anchors of the
// game definition, optionally taking its width from the text lines.
#include <algorithm>
#include <string>
#include <vector>

#include "core/Global.h"
#include "core/ScriptReporter.h"
#include "core/ScriptVariables.h"
#include "core/SetDefinitions.h"
#include "core/Sub.h"
#include "core/TitleServices.h"
#include "kit/KitDraw.h"
#include "kit/Sjis.h"
#include "scene/FrameChange.h"
#include "scene/Graph.h"
#include "scene/GraphCache.h"
#include "scene/GraphTransition.h"

std::string gFaceName;

namespace {

constexpr const char* kMissingSuffix = "\x20\x82\xaa\x82\xc8\x82\xa2";
enum FaceAnchor { kAnchorStart = 0, kAnchorMiddle = 1, kAnchorEnd = 2 };

// Characters per line when `taken` pixels of the text area are the face's. A pitch of 0
// gives no count, and a line keeps at least one character.
void NarrowTextLines(int taken) {
    const int pitch = gGameConfig[kCfgCharPitch];
    if (pitch == 0) return;
    gVarS[CharsPerLine] = std::max(1, (gGameConfig[kCfgTextAreaWidth] - taken) / pitch - 1);
}

int FaceX(int width, int dx) {
    switch (gFace[kFaceHorizontalAnchor]) {
    case kAnchorMiddle:
        return gFace[kFaceBaseX] - width / 2 + dx;
    case kAnchorEnd:
        return gFace[kFaceBaseX] - width + dx;
    default:
        return gFace[kFaceBaseX] + dx;
    }
}

// The window's y and its picture's height.
int WindowBottom() {
    return gVarS[WindowY] + gGameConfig[kCfgWindowPictureHeight];
}

int CompositeFaceY(int height, int dy) {
    switch (gFace[kFaceVerticalAnchor]) {
    case kAnchorMiddle:
        return gVarS[WindowY] + gFace[kFaceBaseY] - height / 2 + dy;
    case kAnchorEnd:
        return WindowBottom() - gFace[kFaceBaseY] + dy;
    default:
        return WindowBottom() - height + gFace[kFaceBaseY] + dy;
    }
}

int PlainFaceY(int height) {
    switch (gFace[kFaceVerticalAnchor]) {
    case kAnchorMiddle:
        return WindowBottom() + gFace[kFaceBaseY];
    case kAnchorEnd:
        // No rule of its own: the composite face's.
        return CompositeFaceY(height, 0);
    default:
        return WindowBottom() - height + gFace[kFaceBaseY];
    }
}

// The base picture shown; narrows the text lines when the game says so.
void ShowFaceBase(int soft, int width, int x, int y) {
    gFace[kFaceBaseSoft] = soft;
    gFace[kFaceBaseGraph] = MakeGraphFromSoftImage(soft);
    gFace[kFaceX] = x;
    gFace[kFaceY] = y;
    if (gFace[kFaceNarrowsText] != 0) {
        gFace[kFaceTextWidth] = width;
        NarrowTextLines(width);
    }
    gFace[kFaceShown] = 1;
}

// An offset of the part line; a field that is not a number reads 0, with a report.
int FacePartOffset(const std::string& line, int n) {
    const std::string field = GetArgField(line, n);
    size_t i = field.find_first_not_of(' ');
    if (i == std::string::npos) return 0;
    if (field[i] == '-') ++i;
    bool number = i < field.size();
    for (; i < field.size() && number; ++i)
        number = (field[i] >= '0' && field[i] <= '9') || field[i] == ' ';
    if (number) return ParseIntLiteral(field);
    ReportScriptMessage(kRunTimeMessage, "FACE:" + line);
    return 0;
}

// false when the composite has no definition.
bool ShowCompositeFace(const std::string& name) {
    const int at = gSpriteDefs.IndexOf(name);
    if (at < 0) {
        ReportScriptMessage(kRunTimeMessage, "GRA:" + name + kMissingSuffix);
        return false;
    }
    std::vector<std::string> lines;
    for (int i = at + 1; i < gSpriteDefs.Count() && i <= at + 2; ++i) {
        if (!gSpriteDefs[i].empty() && gSpriteDefs[i][0] == '#') break;
        lines.push_back(gSpriteDefs[i]);
    }
    int width = 0, height = 0;
    if (!lines.empty()) {
        const std::string& base = lines[0];
        const int soft = LoadCachedPicture(SjisUpper(GetArgField(base, 0)), &width, &height);
        if (soft == -1) {
            gFace[kFaceBaseSoft] = -1;
            gFace[kFaceTextWidth] = 0;
            gFace[kFaceShown] = 0;
            gFaceName.clear();
            NarrowTextLines(0);
        } else {
            ShowFaceBase(soft, width, FaceX(width, GetArgInt(base, 1)),
                         CompositeFaceY(height, GetArgInt(base, 2)));
        }
    }
    if (lines.size() > 1) {
        const std::string& part = lines[1];
        const int soft = LoadCachedPicture(SjisUpper(GetArgField(part, 0)), &width, &height);
        gFace[kFacePartSoft] = soft;
        gFace[kFacePartGraph] = MakeGraphFromSoftImage(soft);
        gFace[kFaceShown] = 2;
        const bool offsets = part.find(',') != std::string::npos;
        gFace[kFacePartDx] = offsets ? FacePartOffset(part, 1) : 0;
        gFace[kFacePartDy] = offsets ? FacePartOffset(part, 2) : 0;
    }
    return true;
}

void ShowPlainFace(const std::string& name) {
    int width = 0, height = 0;
    const int soft = LoadCachedPicture(name, &width, &height);
    if (soft == -1) return;
    ShowFaceBase(soft, width, FaceX(width, 0), PlainFaceY(height));
}

} // namespace

void LoadFace(const std::string& name, int transition) {
    MarkFrameChanged();
    gFaceName = MapImageName(name, kFaceName);
    DeleteGraphHandle(gFace[kFaceBaseGraph]);
    DeleteGraphHandle(gFace[kFacePartGraph]);
    gFace[kFaceBaseGraph] = gFace[kFacePartGraph] = -1;
    if (gFaceName.empty()) {
        gFace[kFaceShown] = 0;
        // The text no longer runs beside a face that is gone: it gets its width back at once
        // rather than keep a narrowed width until the layout next recomputes it.
        if (gFace[kFaceTextWidth] != 0) {
            gFace[kFaceTextWidth] = 0;
            NarrowTextLines(0);
        }
        return;
    }
    if (gFaceName[0] == '#') {
        if (!ShowCompositeFace(gFaceName)) return;
    } else {
        ShowPlainFace(gFaceName);
    }
    if (transition >= 0) StartTransition(transition);
    gFace[kFaceOpacity] = 255;
}

void HideFace() {
    gFace[kFaceShown] = 0;
    gFaceName.clear();
    gFace[kFaceTextWidth] = 0;
    // The text line gets back the width the face took from it.
    if (gFace[kFaceNarrowsText] != 0) NarrowTextLines(0);
}

void ForgetFaceGraphs() {
    gFace[kFaceBaseGraph] = gFace[kFacePartGraph] = -1;
}

void DrawFace(int alpha) {
    if (gFace[kFaceShown] == 0) return;
    SetBlendMode(1, alpha);
    const int x = gScreenOrigin.x + gFace[kFaceX], y = gScreenOrigin.y + gFace[kFaceY];
    DrawGraphAt(x, y, gFace[kFaceBaseGraph], 1);
    if (gFace[kFacePartGraph] != -1)
        DrawGraphAt(x + gFace[kFacePartDx], y + gFace[kFacePartDy], gFace[kFacePartGraph], 1);
}
