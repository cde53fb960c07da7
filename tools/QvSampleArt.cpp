// qvtool sample-art: paints the sample game's pictures as PNG files, so the sample ships no
// drawn art of anyone's: skies, sea, a lighthouse, its stairs and lamp room, and a mist
// overlay with alpha. Every picture is made from a few shapes and gradients.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "QvTool.h"
#include "kit/KitSoftImage.h"

namespace {

constexpr const char* kName = "sample-art";
constexpr int kWidth = 1280;
constexpr int kHeight = 720;

struct Colour {
    double r, g, b, a = 255;
};

Colour Mix(const Colour& x, const Colour& y, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

class Canvas {
  public:
    Canvas() : soft_(CreateSoftImageARGB8(kWidth, kHeight)), pixels_(GetSoftImagePixels(soft_)) {}
    ~Canvas() { DeleteSoftImageHandle(soft_); }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // Paints every pixel for which `shade` gives a colour, blending by its alpha.
    void Paint(const std::function<bool(int x, int y, Colour* c)>& shade) {
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                Colour c;
                if (!shade(x, y, &c)) continue;
                uint8_t* p = pixels_ + (static_cast<size_t>(y) * kWidth + x) * 4;
                double a = c.a / 255.0;
                double under = p[3] / 255.0;
                double out = a + under * (1 - a);
                auto blend = [&](int i, double v) {
                    p[i] = static_cast<uint8_t>(
                        std::lround(out > 0 ? (v * a + p[i] * under * (1 - a)) / out : 0));
                };
                blend(0, c.b);
                blend(1, c.g);
                blend(2, c.r);
                p[3] = static_cast<uint8_t>(std::lround(out * 255));
            }
        }
    }
    void VerticalGradient(int top, int bottom, const Colour& from, const Colour& to) {
        Paint([&](int, int y, Colour* c) {
            if (y < top || y >= bottom) return false;
            *c = Mix(from, to, static_cast<double>(y - top) / std::max(1, bottom - top - 1));
            return true;
        });
    }
    void Rect(int x1, int y1, int x2, int y2, const Colour& colour) {
        Paint([&](int x, int y, Colour* c) {
            *c = colour;
            return x >= x1 && x < x2 && y >= y1 && y < y2;
        });
    }
    // A soft disc: full colour inside r, fading to nothing at r + fade.
    void Glow(double cx, double cy, double r, double fade, const Colour& colour) {
        Paint([&](int x, int y, Colour* c) {
            double d = std::hypot(x - cx, y - cy);
            if (d > r + fade) return false;
            *c = colour;
            c->a = colour.a * (d <= r ? 1.0 : 1.0 - (d - r) / fade);
            return true;
        });
    }
    // A trapezoid narrowing upwards: the lighthouse tower and the stairwell.
    void Tower(double cx, double bottom, double top, double halfBottom, double halfTop, const Colour& colour) {
        Paint([&](int x, int y, Colour* c) {
            if (y < top || y > bottom) return false;
            double half = halfTop + (halfBottom - halfTop) * (y - top) / (bottom - top);
            *c = colour;
            return std::abs(x - cx) <= half;
        });
    }
    bool Save(const std::string& path) const { return SaveSoftImagePng(soft_, path.c_str()) == 0; }

  private:
    int soft_;
    uint8_t* pixels_;
};

void PaintShore(Canvas& c) {
    c.VerticalGradient(0, 430, {40, 52, 110}, {238, 150, 110});
    c.Glow(930, 400, 46, 60, {255, 214, 150});
    c.VerticalGradient(430, 720, {60, 84, 120}, {18, 30, 52});
    for (int i = 0; i < 12; ++i) c.Rect(760 + i * 23, 440 + i * 11, 880 + i * 31, 443 + i * 11, {250, 190, 140, 120});
    c.Tower(300, 520, 160, 62, 38, {236, 232, 222});
    for (int band = 0; band < 3; ++band) c.Tower(300, 250 + band * 90, 215 + band * 90, 50 + band * 5, 45 + band * 5, {170, 44, 44});
    c.Rect(252, 130, 348, 162, {40, 40, 52});
    c.Tower(300, 130, 96, 52, 8, {40, 40, 52});
    c.VerticalGradient(500, 720, {34, 30, 36}, {20, 18, 22});
}

void PaintStairs(Canvas& c) {
    c.VerticalGradient(0, 720, {70, 62, 58}, {30, 26, 26});
    for (int step = 0; step < 14; ++step) {
        int y = 690 - step * 48;
        int x = 200 + (step % 7) * 120;
        c.Rect(x, y, x + 260, y + 22, {150, 128, 104});
        c.Rect(x, y + 22, x + 260, y + 30, {90, 74, 60});
    }
    c.Rect(1040, 120, 1120, 300, {120, 160, 200});
    c.Glow(1080, 210, 10, 140, {170, 200, 230, 90});
}

void PaintLampRoom(Canvas& c) {
    c.VerticalGradient(0, 720, {10, 14, 34}, {24, 30, 60});
    c.Rect(0, 520, 1280, 720, {36, 36, 44});
    c.Rect(560, 300, 720, 520, {90, 92, 100});
    c.Glow(640, 260, 60, 220, {255, 236, 170, 230});
    c.Glow(640, 260, 40, 20, {255, 255, 230});
    // The window that looks over the town: the click map's second area.
    c.Rect(796, 176, 984, 384, {70, 70, 80});
    c.Rect(804, 184, 976, 376, {16, 22, 48});
}

// The lamp room as the click map shows a hovered area: the lens burning brighter, the town's
// lights in the window.
void PaintLampRoomLit(Canvas& c) {
    PaintLampRoom(c);
    c.Glow(640, 260, 90, 160, {255, 250, 210, 240});
    c.Rect(804, 184, 976, 376, {30, 44, 90});
    for (int i = 0; i < 9; ++i) c.Glow(820 + i * 19, 330 - (i % 3) * 14, 3, 5, {255, 220, 120});
}

// Mist in slow horizontal bands; mostly transparent so the scene shows through.
void PaintMist(Canvas& c) {
    c.Paint([](int x, int y, Colour* out) {
        double band = 0.5 + 0.5 * std::sin(y / 37.0 + std::sin(x / 210.0) * 1.7);
        double alpha = std::pow(band, 3) * 120.0;
        if (alpha < 1) return false;
        *out = {230, 236, 244, alpha};
        return true;
    });
}

int Run(const QvToolArgs& args) {
    const std::string& folder = args.operands[0];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const std::pair<const char*, void (*)(Canvas&)> pictures[] = {
        {"BG_SHORE", PaintShore}, {"BG_STAIRS", PaintStairs}, {"BG_LAMP", PaintLampRoom},
        {"BG_LAMP_LIT", PaintLampRoomLit}, {"OVR_MIST", PaintMist}};
    for (const auto& [name, paint] : pictures) {
        Canvas canvas;
        paint(canvas);
        const std::string path = folder + "/" + name + ".png";
        if (!canvas.Save(path)) return QvToolFail(kName, "cannot write " + path);
    }
    return 0;
}

const QvToolCommand kCommand(kName, "OUTPUT_FOLDER", "paint the sample game's pictures as PNG files", {}, 1, 1, Run);

} // namespace
