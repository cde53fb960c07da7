// Drawing the comic symbols: sub-sprites first, then the main picture, placed from the
// slot's anchor, scaled and turned in the plane, or turned in depth onto four corners with
// the next frame as the back side.
#include <cmath>

#include "core/Global.h"
#include "kit/KitDraw.h"
#include "kit/KitSoftImage.h"
#include "scene/ManpuInternal.h"

namespace {

struct Corner {
    double x;
    double y;
};

// 256 steps per turn; the factor is taken in single precision.
double Radians(int steps) {
    return static_cast<double>(static_cast<float>(steps) * (3.1415927f / 128.0f));
}

// The frame that pattern p shows (frame p - 1); null outside 1..frame count.
const ManpuFrame* FrameOfPattern(const ManpuSlot& s, int pattern) {
    if (pattern < 1 || pattern > static_cast<int>(s.frames.size())) return nullptr;
    return &s.frames[static_cast<size_t>(pattern - 1)];
}

void DrawSubSprites(const ManpuSlot& s) {
    const int ox = gScreenOrigin.x, oy = gScreenOrigin.y;
    for (const ManpuSubSprite& sub : s.subSprites) {
        const ManpuFrame* frame = FrameOfPattern(s, sub.pattern);
        if (frame == nullptr) continue;
        SetBlendMode(1, sub.alpha);
        if (s.absoluteSubs != 0) {
            DrawGraphAt(sub.x + ox, sub.y + oy, frame->graph, 1);
        } else if (sub.zoom != 1000 || sub.rotation != 0) {
            DrawGraphRotatedAbout(sub.x + ox + s.anchorX, sub.y + oy + s.anchorY, frame->width / 2,
                                  frame->height / 2, sub.zoom * 0.001, Radians(sub.rotation), frame->graph, 1,
                                  0);
        } else {
            DrawGraphAt(sub.x + ox + s.anchorX - frame->width / 2, sub.y + oy + s.anchorY - frame->height / 2,
                        frame->graph, 1);
        }
    }
}

// With load on demand only the frame on show is in memory.
void LoadShownFrame(ManpuSlot& s) {
    if (s.loadOnDemand == 0 || s.pattern == s.loadedFrame) return;
    if (s.loadedFrame >= 1 && s.loadedFrame <= static_cast<int>(s.frames.size())) {
        ManpuFrame& old = s.frames[static_cast<size_t>(s.loadedFrame - 1)];
        DeleteGraphHandle(old.graph);
        DeleteSoftImageHandle(old.soft);
        old.graph = old.soft = -1;
    }
    s.loadedFrame = 0;
    if (FrameOfPattern(s, s.pattern) == nullptr) return;
    LoadManpuFrame(s.frames[static_cast<size_t>(s.pattern - 1)]);
    s.loadedFrame = s.pattern;
}

// The picture turned about the vertical and the horizontal axis, in perspective. Seen from
// behind (turned left-right or upside down) it shows the next frame, laid out so that the
// back side reads the right way round.
void DrawTurned(const ManpuSlot& s, int f) {
    const ManpuFrame& front = s.frames[static_cast<size_t>(f)];
    const long long hw = static_cast<long long>(front.width) * s.zoom / 2000;
    const long long hh = static_cast<long long>(front.height) * s.zoom / 2000;
    const double a = Radians(s.rotation), b = Radians(s.rotationY), c = Radians(s.rotationX);
    // A depth of 0 would divide by zero: it stands for the usual distance.
    const double depth = s.depth != 0 ? s.depth : 1000;
    const double cornerX[4] = {double(-hw), double(hw), double(hw), double(-hw)};
    const double cornerY[4] = {double(-hh), double(-hh), double(hh), double(hh)};
    Corner screen[4];
    for (int i = 0; i < 4; ++i) {
        const double x = cornerX[i] * std::cos(a) - cornerY[i] * std::sin(a);
        const double y = cornerX[i] * std::sin(a) + cornerY[i] * std::cos(a);
        const double z = 0;
        const double z1 = z * std::cos(b) - x * std::sin(b);
        const double x1 = z * std::sin(b) + x * std::cos(b);
        const double y2 = y * std::cos(c) - z1 * std::sin(c);
        const double z2 = y * std::sin(c) + z1 * std::cos(c);
        screen[i] = {s.anchorX + s.x + gScreenOrigin.x + (depth + z2) * x1 / depth,
                     s.anchorY + s.y + gScreenOrigin.y + (depth + z2) * y2 / depth};
    }
    const bool flippedH = screen[1].x < screen[0].x, flippedV = screen[3].y < screen[0].y;
    const bool hasBack =
        f + 1 < static_cast<int>(s.frames.size()) && s.frames[static_cast<size_t>(f + 1)].graph != -1;
    int order[4] = {0, 1, 2, 3};
    int graph = front.graph;
    if ((flippedH || flippedV) && hasBack) {
        static constexpr int kBackH[4] = {1, 0, 3, 2}, kBackV[4] = {3, 2, 1, 0}, kBoth[4] = {2, 3, 0, 1};
        const int* chosen = flippedH && flippedV ? kBoth : flippedH ? kBackH : kBackV;
        for (int i = 0; i < 4; ++i)
            order[i] = chosen[i];
        if (!(flippedH && flippedV)) graph = s.frames[static_cast<size_t>(f + 1)].graph;
    }
    const Corner &p0 = screen[order[0]], &p1 = screen[order[1]], &p2 = screen[order[2]],
                 &p3 = screen[order[3]];
    DrawGraphQuad(int(p0.x), int(p0.y), int(p1.x), int(p1.y), int(p2.x), int(p2.y), int(p3.x), int(p3.y),
                  graph, 1);
}

void DrawMainPicture(ManpuSlot& s) {
    if (s.pattern == 0) return;
    LoadShownFrame(s);
    const ManpuFrame* frame = FrameOfPattern(s, s.pattern);
    if (frame == nullptr) return;
    SetBlendMode(1, s.alpha);
    if (s.rotationY != 0 || s.rotationX != 0) {
        DrawTurned(s, s.pattern - 1);
        return;
    }
    const int x = s.x + gScreenOrigin.x + s.anchorX + gManpuDrawOffset.x;
    const int y = s.y + gScreenOrigin.y + s.anchorY + gManpuDrawOffset.y;
    if (s.zoom == 1000 && s.rotation == 0) {
        DrawGraphAt(x - frame->width / 2, y - frame->height / 2, frame->graph, 1);
    } else {
        DrawGraphRotatedAbout(x, y, frame->width / 2, frame->height / 2, s.zoom * 0.001, Radians(s.rotation),
                              frame->graph, 1, 0);
    }
}

} // namespace

void DrawManpu(int layer) {
    for (ManpuSlot& s : gManpuSlots) {
        if (s.state == kManpuStopped || s.layer != layer) continue;
        DrawSubSprites(s);
        DrawMainPicture(s);
    }
}
