// The gallery's full-screen CG display: the variations of an entry, pans and zoom.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/FilePictures.h"
#include "core/Global.h"
#include "core/InputState.h"
#include "core/SetDefinitions.h"
#include "core/Sub.h"
#include "kit/KitDraw.h"
#include "kit/KitSoftImage.h"
#include "kit/KitWindow.h"
#include "kit/Sjis.h"
#include "scene/FrameChange.h"
#include "scene/GraphCache.h"
#include "scene/GraphSoftOps.h"
#include "screens/View.h"
#include "screens/ViewCharacter.h"
#include "screens/ViewState.h"

namespace {

// A composite has its base and at most six parts.
constexpr int kCompositeLines = 7;
// Zoom is in thousandths of the CG's size: 1000 draws it at actual size, and the wheel moves it by
// a tenth.
constexpr int kZoomStep = 100;
constexpr int kZoomMax = 1000;
// How far from the centre StartPan puts the pointer, which PanSpeed turns into a starting speed of
// 4.
constexpr int kPanPointerOffset = 50;

int FirstCgField() {
    return ViewerRecord().thumbFirst ? 1 : 0;
}

// Reads and removes the marks of a variation's name; the last mark of a kind wins.
std::string TakeMarks(std::string name, int* motion, int* zoomMode) {
    static const struct {
        const char* mark;
        int motion;
        int zoom;
    } kMarks[] = {
        {kMarkPanUp, kPanUp, 0},     {kMarkPanDown, kPanDown, 0},           {kMarkPanRight, kPanRight, 0},
        {kMarkPanLeft, kPanLeft, 0}, {kMarkActualSize, 0, kZoomActualSize}, {kMarkZoomable, 0, kZoomable}};
    *zoomMode = kNoZoom;
    for (const auto& m : kMarks) {
        const size_t at = SjisFind(name, m.mark);
        if (at == std::string::npos) continue;
        // Removes two bytes at the first occurrence of each mark. Later marks in kMarks override
        // earlier ones, so a name with both the pan-up and the pan-left mark pans left.
        name.erase(at, 2);
        if (m.motion != 0) *motion = m.motion;
        if (m.zoom != 0) *zoomMode = m.zoom;
    }
    return RemoveCgMarks(name);
}

int LoadComposite(const std::string& name, int* width, int* height) {
    const int at = gBgDefs.IndexOf(name);
    if (at < 0) return -1;
    int base = -1;
    int read = 0;
    // A composite's lines follow its name in gBgDefs. Blank lines are skipped and do not count
    // toward the seven.
    for (int i = at + 1; i < gBgDefs.Count() && read < kCompositeLines; ++i) {
        const std::string& line = gBgDefs[i];
        if (line.empty()) continue;
        // A line starting with '#' begins the next definition.
        if (line[0] == '#') break;
        ++read;
        if (read == 1) {
            base = LoadImageFromArchives(GetArgField(line, 0));
            // Without its base there is nothing to draw the parts on.
            if (base == -1) return -1;
            continue;
        }
        int partWidth = 0, partHeight = 0;
        const int part = LoadCachedPicture(GetArgField(line, 0), &partWidth, &partHeight);
        // Each part is blended onto the base at the x and y given in fields 1 and 2 of its line.
        AlphaBlendSoftImage(base, GetArgInt(line, 1), GetArgInt(line, 2), part);
    }
    // A name with no lines after it never loads a base.
    if (base == -1) return -1;
    GetSoftImageDimensions(base, width, height);
    const int graph = MakeGraphFromSoftImage(base);
    DeleteSoftImageHandle(base);
    return graph;
}

void StartPan(int motion) {
    CgDisplay& cg = gViewer.cg;
    const int w = gScreenSize.width, h = gScreenSize.height;
    int pointerX = w / 2, pointerY = h / 2;
    cg.x = cg.y = 0;
    switch (motion) {
    case kPanUp:
        // A pan up starts with the image's bottom on the screen's bottom, so it moves toward its
        // top. The default, a pan left, starts with the right edges aligned.
        cg.y = h - cg.height;
        pointerY -= kPanPointerOffset;
        break;
    case kPanDown:
        pointerY += kPanPointerOffset;
        break;
    case kPanRight:
        pointerX -= kPanPointerOffset;
        break;
    default:
        cg.x = w - cg.width;
        pointerX += kPanPointerOffset;
        break;
    }
    cg.dx = cg.dy = 0;
    // The pointer position is given relative to gScreenOrigin, which places it within the game
    // area.
    SetMousePosition(gScreenOrigin.x + pointerX, gScreenOrigin.y + pointerY);
}

// The speed of a pan for the pointer's distance from the centre on one axis.
int PanSpeed(int distance) {
    // Distances under 30 pixels keep the image still. Beyond that the speed doubles every 20
    // pixels, e.g. -95 gives -16, and 110 or more gives 32.
    static const int kSteps[][2] = {{110, 32}, {90, 16}, {70, 8}, {50, 4}, {30, 2}};
    const int size = std::abs(distance);
    for (const auto& step : kSteps)
        if (size >= step[0]) return distance < 0 ? -step[1] : step[1];
    return 0;
}

// 0 when shown, 1 when not (missing, not seen, or a composite without its base).
int LoadCgImage(const std::string& name) {
    CgDisplay& cg = gViewer.cg;
    FreeGraph(cg.graph);
    if (name.empty() || !IsCgSeen(name)) return 1;
    MarkFrameChanged();
    // Names starting with '#' are composites built from gBgDefs.
    if (name[0] == '#') {
        cg.graph = LoadComposite(name, &cg.width, &cg.height);
    } else {
        const int soft = LoadCachedPicture(name, &cg.width, &cg.height);
        if (soft != -1) cg.graph = MakeGraphFromSoftImage(soft);
    }
    return cg.graph == -1 ? 1 : 0;
}

} // namespace

void CloseCgDisplay() {
    CgDisplay& cg = gViewer.cg;
    FreeGraph(cg.graph);
    cg.on = false;
    // The next PressEntry or click starts again from the entry's first field.
    cg.variation = FirstCgField();
    cg.panning = cg.panCarried = false;
    MarkFrameChanged();
}

void ShowNextCgVariation() {
    CgDisplay& cg = gViewer.cg;
    const std::string& value = CurrentEntries()[cg.slot].value;
    if (ViewerRecord().thumbFirst && cg.variation == 0) cg.variation = 1;
    MarkFrameChanged();
    // The end of the list is passed at most twice in one step, so that a looping entry with
    // nothing seen ends.
    for (int ends = 0; ends < 2;) {
        cg.motion = kCgStill;
        const std::string field = GetArgField(value, cg.variation);
        if (field.empty() || cg.variation >= kViewerCgFieldLimit) {
            ++ends;
            if (!ViewerRecord().loop) break;
            cg.variation = FirstCgField();
            continue;
        }
        int zoomMode = kNoZoom;
        const std::string name = TakeMarks(field, &cg.motion, &zoomMode);
        if (cg.motion != kCgStill) {
            // Starting a pan leaves variation unchanged. The next click reaches this same field
            // with panning set, so it ends the pan and moves on.
            if (IsCgSeen(name) && !cg.panning && LoadCgImage(name) == 0) {
                cg.panning = true;
                if (!cg.panCarried) StartPan(cg.motion);
                return;
            }
            cg.panning = false;
            // panCarried keeps the current position for the next pan, which skips StartPan.
            cg.panCarried = true;
            ++cg.variation;
            continue;
        }
        ++cg.variation;
        // Unseen or failed variations are skipped without showing anything.
        if (LoadCgImage(name) != 0) continue;
        cg.zoomMode = zoomMode;
        if (zoomMode != kNoZoom) {
            cg.motion = kCgZoom;
            // Zoom and centre are chosen once per entry, so later zoomable variations keep the
            // player's zoom.
            if (cg.zoom == 0) {
                cg.cx = cg.width / 2;
                cg.cy = cg.height / 2;
                // A zoomable CG starts fitted to the screen width: 1600 wide on an 800 screen
                // gives 500. A width of 0 falls back to actual size.
                cg.zoom =
                    zoomMode == kZoomable && cg.width > 0 ? gScreenSize.width * 1000 / cg.width : kZoomMax;
            }
            if (zoomMode == kZoomActualSize) cg.zoom = kZoomMax;
        }
        return;
    }
    CloseCgDisplay();
    UpdateViewerHover();
}

void SteerCgPan(int pointerX, int pointerY) {
    // The image moves toward the side the pointer leaves. A pointer above the centre gives a
    // positive dy.
    gViewer.cg.dy = PanSpeed(gScreenSize.height / 2 - pointerY);
    gViewer.cg.dx = PanSpeed(gScreenSize.width / 2 - pointerX);
}

void HandleViewerWheel() {
    if (ScrollCharacterViewer(gWheelDelta)) return;
    CgDisplay& cg = gViewer.cg;
    if (!cg.on || cg.graph == -1 || cg.zoomMode != kZoomable || gWheelDelta == 0) return;
    // Wheel down zooms in by a tenth, stopping at actual size.
    if (gWheelDelta < 0) {
        cg.zoom = std::min(cg.zoom + kZoomStep, kZoomMax);
    } else {
        cg.zoom -= kZoomStep;
        // Zooming out stops at the width fit: at width 1600 on an 800 screen, 500 going to 400
        // gives 640 pixels, so the zoom returns to 500. The 64-bit product keeps large widths from
        // overflowing.
        if (static_cast<int64_t>(cg.width) * cg.zoom / 1000 < gScreenSize.width && cg.width > 0)
            cg.zoom = gScreenSize.width * 1000 / cg.width;
    }
    MarkFrameChanged();
}
