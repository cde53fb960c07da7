// qvtool sample-art: paints the sample game's pictures as PNG files, so the sample ships no
// drawn art of anyone's: skies, sea, a lighthouse, its stairs and lamp room, a mist overlay
// with alpha, a spiral rule picture for a fade, and the message window with its name plate,
// click icon and quick buttons, and two comic symbols. Every picture is made from a few shapes
// and gradients.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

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
    explicit Canvas(int width = kWidth, int height = kHeight)
        : width_(width), height_(height), soft_(CreateSoftImageARGB8(width, height)),
          pixels_(GetSoftImagePixels(soft_)) {}
    ~Canvas() { DeleteSoftImageHandle(soft_); }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // Paints every pixel for which `shade` gives a colour, blending by its alpha.
    void Paint(const std::function<bool(int x, int y, Colour* c)>& shade) {
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < width_; ++x) {
                Colour c;
                if (!shade(x, y, &c)) continue;
                uint8_t* p = pixels_ + (static_cast<size_t>(y) * width_ + x) * 4;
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
    // A rectangle with corners rounded by radius r, inset by `inset` from the canvas edge.
    void RoundedRect(int inset, double r, const Colour& colour) {
        const double x1 = inset, y1 = inset, x2 = width_ - inset, y2 = height_ - inset;
        Paint([&](int x, int y, Colour* c) {
            const double px = x + 0.5, py = y + 0.5;
            if (px < x1 || px > x2 || py < y1 || py > y2) return false;
            const double dx = std::max({x1 + r - px, px - (x2 - r), 0.0});
            const double dy = std::max({y1 + r - py, py - (y2 - r), 0.0});
            *c = colour;
            return std::hypot(dx, dy) <= r;
        });
    }
    // A triangle pointing right, within the box.
    void RightTriangle(double left, double top, double right, double bottom, const Colour& colour) {
        Paint([&](int x, int y, Colour* c) {
            const double mid = (top + bottom) / 2, t = (x + 0.5 - left) / (right - left);
            *c = colour;
            return t >= 0 && t <= 1 && std::abs(y + 0.5 - mid) <= (1 - t) * (bottom - top) / 2;
        });
    }
    bool Save(const std::string& path) const { return SaveSoftImagePng(soft_, path.c_str()) == 0; }

    // A filled ellipse: heads, eyes, the lantern's glass.
    void Ellipse(double cx, double cy, double rx, double ry, const Colour& colour) {
        Paint([&](int x, int y, Colour* c) {
            *c = colour;
            const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
            return dx * dx + dy * dy <= 1.0;
        });
    }

  private:
    int width_;
    int height_;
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
}

// The rule picture of the lamp's fade: a grey spiral about the lamp, so that the old scene
// gives way along its arms, the darkest parts first.
void PaintSpiralRule(Canvas& c) {
    c.Paint([](int x, int y, Colour* out) {
        const double turn = std::atan2(y - 260.0, x - 640.0) / (2 * M_PI) + 0.5;
        const double arm = turn + std::hypot(x - 640.0, y - 260.0) / 420.0;
        const double grey = (arm - std::floor(arm)) * 255.0;
        *out = {grey, grey, grey};
        return true;
    });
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

// The two characters of the sample, as sets: a body each and two faces each, which the set
// definitions place on the head. Bodies stand 300 x 560 on a transparent ground.
struct CharacterLook {
    Colour hair, coat, skin;
};
constexpr int kBodyWidth = 300;
constexpr int kBodyHeight = 560;
constexpr int kFaceSize = 120;
const CharacterLook kHaru{{60, 44, 36}, {52, 82, 130}, {240, 206, 178}};
const CharacterLook kMio{{150, 70, 52}, {196, 120, 60}, {246, 214, 190}};

void PaintBody(Canvas& c, const CharacterLook& look, bool longHair) {
    if (longHair) c.Tower(150, 300, 70, 100, 80, look.hair);
    c.Tower(150, 560, 200, 130, 70, look.coat);
    c.Rect(136, 170, 164, 210, look.skin);
    c.Ellipse(150, 120, 68, 80, look.skin);
    c.Ellipse(150, 66, 74, 36, look.hair);
}

// Eyes and a mouth on a transparent square that the definitions put on the head.
void PaintFace(Canvas& c, bool smiling) {
    const Colour eye{40, 30, 30};
    c.Ellipse(34, 44, 8, smiling ? 5 : 9, eye);
    c.Ellipse(86, 44, 8, smiling ? 5 : 9, eye);
    if (smiling) {
        c.Paint([&](int x, int y, Colour* out) {
            const double d = std::hypot(x - 60.0, y - 70.0);
            *out = {170, 60, 60};
            return y > 76 && d > 14 && d < 19;
        });
    } else {
        c.Rect(46, 88, 74, 92, {150, 70, 70});
    }
}

void PaintHaru(Canvas& c) { PaintBody(c, kHaru, false); }
void PaintMio(Canvas& c) { PaintBody(c, kMio, true); }
void PaintSmile(Canvas& c) { PaintFace(c, true); }
void PaintFrown(Canvas& c) { PaintFace(c, false); }

// The lantern object: a frame with warm glass and a glow.
void PaintLantern(Canvas& c) {
    c.Glow(60, 90, 20, 40, {255, 200, 120, 110});
    c.Rect(40, 50, 80, 130, {60, 50, 40});
    c.Ellipse(60, 90, 16, 34, {255, 226, 150});
    c.Rect(36, 40, 84, 50, {60, 50, 40});
    c.Rect(56, 20, 64, 40, {60, 50, 40});
}

// Mio's portrait for the message window: her head and shoulders on a dark card.
void PaintPortrait(Canvas& c) {
    c.Rect(0, 0, 160, 180, {30, 30, 44, 230});
    c.Tower(80, 180, 130, 70, 40, kMio.coat);
    c.Tower(80, 110, 40, 56, 44, kMio.hair);
    c.Ellipse(80, 80, 40, 48, kMio.skin);
    c.Ellipse(80, 46, 44, 22, kMio.hair);
    c.Ellipse(66, 82, 5, 3, {40, 30, 30});
    c.Ellipse(94, 82, 5, 3, {40, 30, 30});
}

struct SizedPicture {
    const char* name;
    int width;
    int height;
    void (*paint)(Canvas&);
};
const SizedPicture kCharacterPictures[] = {
    {"CHR_HARU_BODY", kBodyWidth, kBodyHeight, PaintHaru},  {"CHR_HARU_SMILE", kFaceSize, kFaceSize, PaintSmile},
    {"CHR_HARU_FROWN", kFaceSize, kFaceSize, PaintFrown},   {"CHR_MIO_BODY", kBodyWidth, kBodyHeight, PaintMio},
    {"CHR_MIO_SMILE", kFaceSize, kFaceSize, PaintSmile},    {"CHR_MIO_FROWN", kFaceSize, kFaceSize, PaintFrown},
    {"OBJ_LANTERN", 120, 160, PaintLantern},                {"FACE_MIO", 160, 180, PaintPortrait}};

// The message window: dark glass with a light rim, seen through at the window opacity.
void PaintWindow(Canvas& c) {
    c.RoundedRect(0, 18, {200, 214, 236, 230});
    c.RoundedRect(3, 15, {14, 22, 46, 200});
    c.RoundedRect(8, 11, {30, 44, 84, 60});
}

void PaintNamePlate(Canvas& c) {
    c.RoundedRect(0, 10, {220, 200, 150, 240});
    c.RoundedRect(2, 8, {60, 44, 30, 235});
}

// Four cells of a lamp that brightens, shown back and forth.
void PaintClickIcon(Canvas& c) {
    for (int cell = 0; cell < 4; ++cell)
        c.Glow(cell * 24 + 12, 12, 3 + cell, 5, {255, 220, 140, 140.0 + 35 * cell});
}

// Quick-button faces: A normal, B under the pointer, C on.
constexpr Colour kButtonFaces[3] = {{40, 56, 96, 210}, {80, 110, 170, 235}, {200, 150, 60, 240}};
constexpr Colour kButtonInk = {236, 240, 250};

void PaintSkipIcon(Canvas& c) {
    c.RightTriangle(12, 8, 24, 24, kButtonInk);
    c.RightTriangle(24, 8, 36, 24, kButtonInk);
}
void PaintHideIcon(Canvas& c) {
    c.Rect(12, 20, 36, 24, kButtonInk);
}
void PaintBacklogIcon(Canvas& c) {
    for (int line = 0; line < 3; ++line) c.Rect(13, 9 + line * 6, 35, 11 + line * 6, kButtonInk);
}
void PaintAutoIcon(Canvas& c) {
    c.RightTriangle(17, 8, 31, 24, kButtonInk);
}
void PaintVoiceIcon(Canvas& c) {
    c.Glow(21, 21, 4, 1, kButtonInk);
    c.Rect(24, 7, 26, 21, kButtonInk);
    c.Rect(24, 7, 31, 9, kButtonInk);
}

bool SaveWindowPictures(const std::string& folder) {
    const SizedPicture pictures[] = {{"SYS_TW", 1200, 200, PaintWindow}, {"SYS_NP", 240, 44, PaintNamePlate},
                    {"SYS_CLICKW", 96, 24, PaintClickIcon}};
    for (const auto& picture : pictures) {
        Canvas canvas(picture.width, picture.height);
        picture.paint(canvas);
        if (!canvas.Save(folder + "/" + picture.name + ".png")) return false;
    }
    const std::pair<int, void (*)(Canvas&)> buttons[] = {
        {1, PaintSkipIcon}, {2, PaintHideIcon}, {3, PaintBacklogIcon}, {4, PaintAutoIcon}, {10, PaintVoiceIcon}};
    for (const auto& [number, icon] : buttons)
        for (int face = 0; face < 3; ++face) {
            Canvas canvas(48, 32);
            canvas.RoundedRect(0, 7, kButtonFaces[face]);
            icon(canvas);
            const std::string name = "SYS_QB" + std::string(number < 10 ? "0" : "") + std::to_string(number) +
                                     static_cast<char>('A' + face);
            if (!canvas.Save(folder + "/" + name + ".png")) return false;
        }
    return true;
}

// The practice battle: a dusk field, the frame with its bar and gauge slots, the masks that
// split the character layer, the bars, the gauge, three kinds of light ball, the buttons in
// their four states and the few effect strips the battle draws.
struct BattlePicture {
    std::string name;
    int width;
    int height;
    std::function<void(Canvas&)> paint;
};

const Colour kBattleButtonFaces[4] = {{70, 110, 190}, {80, 80, 88}, {120, 170, 240}, {240, 220, 120}};

std::vector<BattlePicture> BattlePictures() {
    std::vector<BattlePicture> pictures = {
        {"BTL_BG", 1024, 768,
         [](Canvas& c) {
             c.VerticalGradient(0, 768, {40, 34, 70}, {196, 120, 90});
             c.Glow(860, 300, 40, 220, {255, 220, 170, 90});
             c.Rect(0, 600, 1024, 768, {30, 28, 40});
         }},
        {"BTL_FRAME", 1024, 768,
         [](Canvas& c) {
             c.Rect(0, 0, 1024, 76, {24, 24, 36, 230});
             c.Rect(34, 20, 399, 54, {10, 10, 16});
             c.Rect(625, 20, 990, 54, {10, 10, 16});
             c.Rect(15, 211, 55, 630, {10, 10, 16, 220});
         }},
        {"BT_MASK_L", 1024, 768, [](Canvas& c) { c.Rect(0, 0, 512, 768, {255, 255, 255}); }},
        {"BT_MASK_R", 1024, 768, [](Canvas& c) { c.Rect(512, 0, 1024, 768, {255, 255, 255}); }},
        {"BT_HP_L", 357, 26, [](Canvas& c) { c.VerticalGradient(0, 26, {120, 230, 140}, {30, 140, 60}); }},
        {"BT_HP_R", 357, 26, [](Canvas& c) { c.VerticalGradient(0, 26, {250, 130, 120}, {170, 40, 40}); }},
        {"BT_CHARGEGAUGE", 32, 411, [](Canvas& c) { c.VerticalGradient(0, 411, {255, 240, 140}, {230, 120, 40}); }},
        {"BTL_FRAME_CHG", 1024, 768, [](Canvas& c) { c.Rect(11, 207, 59, 634, {255, 230, 120, 120}); }},
        {"BTL_FRAME_DMG_L", 240, 768, [](Canvas& c) { c.Glow(0, 384, 60, 180, {230, 40, 40, 200}); }},
        {"BTL_FRAME_DMG_R", 240, 768, [](Canvas& c) { c.Glow(240, 384, 60, 180, {230, 40, 40, 200}); }},
    };
    const Colour balls[3] = {{170, 220, 255}, {255, 150, 60}, {140, 230, 120}};
    for (int i = 0; i < 3; ++i)
        pictures.push_back({"BULLET" + std::to_string(i + 1), 64, 64, [colour = balls[i]](Canvas& c) {
                                c.Glow(32, 32, 14, 16, colour);
                                c.Glow(28, 28, 5, 4, {255, 255, 255});
                            }});
    const std::string buttons[5] = {"BTN_GD", "BTN1", "BTN2", "BTN3", "BTN_SP"};
    for (int b = 0; b < 5; ++b)
        for (int state = 0; state < 4; ++state)
            pictures.push_back({buttons[b] + static_cast<char>('A' + state), 100, 100, [b, state](Canvas& c) {
                                    c.RoundedRect(2, 16, kBattleButtonFaces[state]);
                                    if (b == 0) c.Ellipse(50, 50, 24, 30, {230, 236, 250});
                                    if (b > 0 && b < 4) c.RightTriangle(30, 26, 30 + 14.0 * (b + 2), 74, {250, 250, 250});
                                    if (b == 4) c.Glow(50, 50, 18, 10, {255, 250, 200});
                                }});
    for (int i = 1; i <= 10; ++i)
        pictures.push_back({"ef_301_" + std::string(i < 10 ? "0" : "") + std::to_string(i), 120, 120, [i](Canvas& c) {
                                c.Glow(60, 60, 20 + 3 * i, 10, {140, 220, 255, 230.0 - 18 * i});
                                c.Glow(60, 60, 10 + 2 * i, 6, {255, 255, 255, 200.0 - 18 * i});
                            }});
    for (int i = 1; i <= 6; ++i)
        for (const char* strip : {"ef_250_0", "ef_251_0"})
            pictures.push_back({strip + std::to_string(i), 64, 64, [i](Canvas& c) { c.Glow(32, 32, 3 * i, 6, {255, 255, 255, 40.0 * i}); }});
    for (int i = 1; i <= 8; ++i) {
        pictures.push_back({"ef_260_0" + std::to_string(i), 64, 64, [i](Canvas& c) { c.Glow(32, 32, 12 + 2 * i, 4, {255, 250, 200, 250.0 - 28 * i}); }});
        pictures.push_back({"ef_211_0" + std::to_string(i), 256, 256, [i](Canvas& c) { c.Glow(128, 128, 20 + 10 * i, 16, {255, 90, 60, 250.0 - 28 * i}); }});
    }
    for (int i = 1; i <= 4; ++i)
        pictures.push_back({"defence" + std::to_string(i), 240, 420, [i](Canvas& c) { c.Ellipse(120, 210, 100, 190, {150, 200, 255, 60.0 + 20 * i}); }});
    return pictures;
}

bool SaveBattlePictures(const std::string& folder) {
    for (const BattlePicture& picture : BattlePictures()) {
        Canvas canvas(picture.width, picture.height);
        picture.paint(canvas);
        if (!canvas.Save(folder + "/" + picture.name + ".png")) return false;
    }
    return true;
}

// Comic symbols: a sweat drop in three frames that stretch as it slides, and a star sheet
// of two cells, gold in front and pale blue on its back, each with a shine at its top left so
// that a turned star shows which side faces the player.
void PaintSweatDrop(Canvas& c, double stretch) {
    const Colour water{150, 200, 250, 230}, rim{60, 110, 200}, shine{255, 255, 255};
    const double cx = 12, cy = 26 + stretch, r = 9;
    auto inside = [&](double x, double y, double grow) {
        if (y >= cy) return std::hypot(x - cx, y - cy) <= r + grow;
        const double top = 2 - grow, t = (y - top) / (cy - top);
        return t >= 0 && std::abs(x - cx) <= (r + grow) * std::sqrt(t);
    };
    c.Paint([&](int x, int y, Colour* out) {
        *out = rim;
        return inside(x + 0.5, y + 0.5, 1.5);
    });
    c.Paint([&](int x, int y, Colour* out) {
        *out = water;
        return inside(x + 0.5, y + 0.5, 0);
    });
    c.Ellipse(9, cy - 2, 2.5, 4, shine);
}

void PaintStar(Canvas& c, double left, const Colour& body, const Colour& shine) {
    constexpr double kPi = 3.14159265358979;
    double px[10], py[10];
    for (int i = 0; i < 10; ++i) {
        const double radius = i % 2 == 0 ? 22 : 9, angle = -kPi / 2 + i * kPi / 5;
        px[i] = left + 24 + radius * std::cos(angle);
        py[i] = 25 + radius * std::sin(angle);
    }
    c.Paint([&](int x, int y, Colour* out) {
        bool in = false;
        for (int i = 0, j = 9; i < 10; j = i++)
            if ((py[i] > y + 0.5) != (py[j] > y + 0.5) &&
                x + 0.5 < (px[j] - px[i]) * (y + 0.5 - py[i]) / (py[j] - py[i]) + px[i])
                in = !in;
        *out = body;
        return in;
    });
    c.Ellipse(left + 17, 17, 3, 3, shine);
}

bool SaveSymbolPictures(const std::string& folder) {
    for (int frame = 1; frame <= 3; ++frame) {
        Canvas drop(24, 44);
        PaintSweatDrop(drop, (frame - 1) * 3.0);
        if (!drop.Save(folder + "/MANPU_SWEAT" + std::to_string(frame) + ".png")) return false;
    }
    Canvas star(96, 48);
    PaintStar(star, 0, {250, 200, 60}, {255, 250, 220});
    PaintStar(star, 48, {150, 200, 240}, {255, 255, 255});
    return star.Save(folder + "/MANPU_STAR.png");
}

int Run(const QvToolArgs& args) {
    const std::string& folder = args.operands[0];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const std::pair<const char*, void (*)(Canvas&)> pictures[] = {
        {"BG_SHORE", PaintShore}, {"BG_STAIRS", PaintStairs}, {"BG_LAMP", PaintLampRoom}, {"OVR_MIST", PaintMist},
        {"RULE_SPIRAL", PaintSpiralRule}};
    for (const auto& [name, paint] : pictures) {
        Canvas canvas;
        paint(canvas);
        const std::string path = folder + "/" + name + ".png";
        if (!canvas.Save(path)) return QvToolFail(kName, "cannot write " + path);
    }
    for (const SizedPicture& picture : kCharacterPictures) {
        Canvas canvas(picture.width, picture.height);
        picture.paint(canvas);
        const std::string path = folder + "/" + picture.name + ".png";
        if (!canvas.Save(path)) return QvToolFail(kName, "cannot write " + path);
    }
    if (!SaveWindowPictures(folder)) return QvToolFail(kName, "cannot write the window pictures in " + folder);
    if (!SaveBattlePictures(folder)) return QvToolFail(kName, "cannot write the battle pictures in " + folder);
    if (!SaveSymbolPictures(folder)) return QvToolFail(kName, "cannot write the comic symbols in " + folder);
    return 0;
}

const QvToolCommand kCommand(kName, "OUTPUT_FOLDER", "paint the sample game's pictures as PNG files", {}, 1, 1, Run);

} // namespace
