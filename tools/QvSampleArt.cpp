// qvtool sample-art: paints the sample game's pictures as PNG files, so the sample ships no
// drawn art of anyone's: skies, sea, a lighthouse, its stairs and lamp room, a mist overlay
// with alpha, a spiral rule picture for a fade, and the message window with its name plate,
// click icon, quick buttons and choice frames, and two comic symbols. Every picture is made
// from a few shapes and gradients.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "QvTool.h"
#include "kit/KitGlyph.h"
#include "kit/KitSoftImage.h"
#include "kit/Sjis.h"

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
        PaintBox(0, 0, width_, height_, shade);
    }
    // The same within the box (x1, y1)-(x2, y2), cut to the canvas, for shapes that are small.
    void PaintBox(int x1, int y1, int x2, int y2, const std::function<bool(int x, int y, Colour* c)>& shade) {
        for (int y = std::max(y1, 0); y < std::min(y2, height_); ++y) {
            for (int x = std::max(x1, 0); x < std::min(x2, width_); ++x) {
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
        PaintBox(x1, y1, x2, y2, [&](int, int, Colour* c) {
            *c = colour;
            return true;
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
    void Tower(double cx, double bottom, double top, double halfBottom, double halfTop,
               const Colour& colour) {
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
    // This canvas becomes `big` reduced to this canvas's size, each pixel the mean of the block
    // of `big` it covers: the gallery's and the flowchart's thumbnails.
    void ShrinkFrom(const Canvas& big) {
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < width_; ++x) {
                const int x1 = x * big.width_ / width_, x2 = std::max(x1 + 1, (x + 1) * big.width_ / width_);
                const int y1 = y * big.height_ / height_,
                          y2 = std::max(y1 + 1, (y + 1) * big.height_ / height_);
                int sum[4] = {};
                for (int sy = y1; sy < y2; ++sy)
                    for (int sx = x1; sx < x2; ++sx)
                        for (int i = 0; i < 4; ++i)
                            sum[i] += big.pixels_[(static_cast<size_t>(sy) * big.width_ + sx) * 4 + i];
                const int count = (x2 - x1) * (y2 - y1);
                uint8_t* p = pixels_ + (static_cast<size_t>(y) * width_ + x) * 4;
                for (int i = 0; i < 4; ++i)
                    p[i] = static_cast<uint8_t>(sum[i] / count);
            }
        }
    }

    // Lettering in the Gothic face of the message text, `points` high, its top left at
    // (x - anchor × its width, y): anchor 0 starts, 0.5 centres and 1 ends the text at x. The
    // engine draws no labels on its screens, so the pictures carry them. Returns the width.
    int Write(double x, int y, const std::string& utf8, int points, const Colour& ink, double anchor = 0) {
        const std::string text = Utf8ToSjis(utf8);
        const int pixels = points * 96 / 72;
        const int w = static_cast<int>(text.size()) * pixels, h = pixels * 3 / 2;
        std::vector<uint8_t> grey(static_cast<size_t>(w) * h);
        SetGlyphFontSize(points);
        DrawGlyphCanvasText(grey.data(), w, h, text);
        int width = 0;
        for (int row = 0; row < h; ++row)
            for (int column = width; column < w; ++column)
                if (grey[static_cast<size_t>(row) * w + column] != 0) width = column + 1;
        const int left = static_cast<int>(std::lround(x - anchor * width));
        PaintBox(left, y, left + w, y + h, [&](int px, int py, Colour* c) {
            const uint8_t level = grey[static_cast<size_t>(py - y) * w + (px - left)];
            *c = ink;
            c->a = ink.a * level / 255.0;
            return level != 0;
        });
        return width;
    }
    // `other` laid over this canvas with its top left at (x, y).
    void Lay(const Canvas& other, int x, int y) {
        PaintBox(x, y, x + other.width_, y + other.height_, [&](int px, int py, Colour* c) {
            const uint8_t* p = other.pixels_ + (static_cast<size_t>(py - y) * other.width_ + (px - x)) * 4;
            *c = {static_cast<double>(p[2]), static_cast<double>(p[1]), static_cast<double>(p[0]),
                  static_cast<double>(p[3])};
            return p[3] != 0;
        });
    }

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
    for (int i = 0; i < 12; ++i)
        c.Rect(760 + i * 23, 440 + i * 11, 880 + i * 31, 443 + i * 11, {250, 190, 140, 120});
    c.Tower(300, 520, 160, 62, 38, {236, 232, 222});
    for (int band = 0; band < 3; ++band)
        c.Tower(300, 250 + band * 90, 215 + band * 90, 50 + band * 5, 45 + band * 5, {170, 44, 44});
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
    for (int i = 0; i < 9; ++i)
        c.Glow(820 + i * 19, 330 - (i % 3) * 14, 3, 5, {255, 220, 120});
}

// The title: the shore at dusk under the game's name.
void PaintTitle(Canvas& c) {
    PaintShore(c);
    c.Write(kWidth / 2.0 + 3, 83, "灯台の灯", 48, {20, 24, 50, 160}, 0.5);
    c.Write(kWidth / 2.0, 80, "灯台の灯", 48, {255, 244, 214}, 0.5);
    c.Write(kWidth / 2.0, 172, "tolv サンプル", 16, {236, 240, 250}, 0.5);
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

void PaintHaru(Canvas& c) {
    PaintBody(c, kHaru, false);
}
void PaintMio(Canvas& c) {
    PaintBody(c, kMio, true);
}
void PaintSmile(Canvas& c) {
    PaintFace(c, true);
}
void PaintFrown(Canvas& c) {
    PaintFace(c, false);
}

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
const SizedPicture kCharacterPictures[] = {{"CHR_HARU_BODY", kBodyWidth, kBodyHeight, PaintHaru},
                                           {"CHR_HARU_SMILE", kFaceSize, kFaceSize, PaintSmile},
                                           {"CHR_HARU_FROWN", kFaceSize, kFaceSize, PaintFrown},
                                           {"CHR_MIO_BODY", kBodyWidth, kBodyHeight, PaintMio},
                                           {"CHR_MIO_SMILE", kFaceSize, kFaceSize, PaintSmile},
                                           {"CHR_MIO_FROWN", kFaceSize, kFaceSize, PaintFrown},
                                           {"OBJ_LANTERN", 120, 160, PaintLantern},
                                           {"FACE_MIO", 160, 180, PaintPortrait}};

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

// The choice frames: a bar of the window's dark glass, and under the pointer the same bar
// with a warm rim and a lighter glass.
void PaintChoiceFrame(Canvas& c) {
    c.RoundedRect(0, 12, {200, 214, 236, 220});
    c.RoundedRect(2, 10, {14, 22, 46, 210});
}
void PaintChoiceFrameHover(Canvas& c) {
    c.RoundedRect(0, 12, {255, 214, 140, 245});
    c.RoundedRect(3, 9, {44, 60, 110, 225});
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
    for (int line = 0; line < 3; ++line)
        c.Rect(13, 9 + line * 6, 35, 11 + line * 6, kButtonInk);
}
void PaintAutoIcon(Canvas& c) {
    c.RightTriangle(17, 8, 31, 24, kButtonInk);
}
void PaintVoiceIcon(Canvas& c) {
    c.Glow(21, 21, 4, 1, kButtonInk);
    c.Rect(24, 7, 26, 21, kButtonInk);
    c.Rect(24, 7, 31, 9, kButtonInk);
}

// The save and load screens: a tray with an arrow going in or coming out.
void PaintTray(Canvas& c) {
    c.Rect(12, 22, 36, 25, kButtonInk);
    c.Rect(12, 17, 15, 25, kButtonInk);
    c.Rect(33, 17, 36, 25, kButtonInk);
}
void PaintSaveScreenIcon(Canvas& c) {
    PaintTray(c);
    c.Rect(23, 5, 26, 13, kButtonInk);
    c.Paint([](int x, int y, Colour* out) {
        *out = kButtonInk;
        return y >= 12 && y < 19 && std::abs(x - 24) <= 18 - y;
    });
}
void PaintLoadScreenIcon(Canvas& c) {
    PaintTray(c);
    c.Rect(23, 11, 26, 19, kButtonInk);
    c.Paint([](int x, int y, Colour* out) {
        *out = kButtonInk;
        return y >= 5 && y < 12 && std::abs(x - 24) <= y - 5;
    });
}

bool SaveWindowPictures(const std::string& folder) {
    const SizedPicture pictures[] = {{"SYS_TW", 1200, 200, PaintWindow},
                                     {"SYS_NP", 240, 44, PaintNamePlate},
                                     {"SYS_CLICKW", 96, 24, PaintClickIcon},
                                     {"SYS_SEL", 500, 40, PaintChoiceFrame},
                                     {"SYS_SEL2", 500, 40, PaintChoiceFrameHover}};
    for (const auto& picture : pictures) {
        Canvas canvas(picture.width, picture.height);
        picture.paint(canvas);
        if (!canvas.Save(folder + "/" + picture.name + ".png")) return false;
    }
    const std::pair<int, void (*)(Canvas&)> buttons[] = {
        {1, PaintSkipIcon},       {2, PaintHideIcon},       {3, PaintBacklogIcon}, {4, PaintAutoIcon},
        {7, PaintSaveScreenIcon}, {8, PaintLoadScreenIcon}, {10, PaintVoiceIcon}};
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
// their four states and the few effect strips the battle draws. The battle plays on a field
// of 1024 pixels; the sample's screen is 1280 x 720, so the background and the frame fill it,
// and right of the field the frame carries a panel with the rules.
constexpr int kBattleField = 1024;

void PaintBattleFrame(Canvas& c) {
    c.Rect(0, 0, kBattleField, 76, {24, 24, 36, 230});
    c.Rect(34, 20, 399, 54, {10, 10, 16});
    c.Rect(625, 20, 990, 54, {10, 10, 16});
    c.Rect(15, 211, 55, 630, {10, 10, 16, 220});
    c.Rect(kBattleField, 0, kWidth, kHeight, {16, 20, 40});
    c.Rect(kBattleField, 0, kBattleField + 3, kHeight, {200, 214, 236});
    const Colour ink = {236, 240, 250}, heading = {255, 220, 140};
    const int left = kBattleField + 24;
    c.Write(left, 32, "練習試合", 18, heading);
    int y = 84;
    // The heroine's name is the player's to choose, so the panel calls her the opponent.
    for (const char* line : {"相手の投げる光の玉を", "五つ受けると負け。"}) {
        c.Write(left, y, line, 12, ink);
        y += 24;
    }
    const std::pair<const char*, const char*> rules[] = {{"玉の前をクリック", "光を投げて玉を消す"},
                                                         {"左の柱を押したまま", "光をためる"},
                                                         {"相手をクリック", "押し返して弱らせる"},
                                                         {"下のボタン", "ためた光で守り、技を出す"},
                                                         {"いちばん右のボタン", "弱った相手に決め技で勝ち"}};
    y += 20;
    for (const auto& [what, does] : rules) {
        c.Write(left, y, what, 12, heading);
        c.Write(left + 16, y + 24, does, 12, ink);
        y += 64;
    }
}

struct BattlePicture {
    std::string name;
    int width;
    int height;
    std::function<void(Canvas&)> paint;
};

const Colour kBattleButtonFaces[4] = {{70, 110, 190}, {80, 80, 88}, {120, 170, 240}, {240, 220, 120}};

std::vector<BattlePicture> BattlePictures() {
    std::vector<BattlePicture> pictures = {
        {"BTL_BG", kWidth, kHeight,
         [](Canvas& c) {
             c.VerticalGradient(0, kHeight, {40, 34, 70}, {196, 120, 90});
             c.Glow(860, 300, 40, 220, {255, 220, 170, 90});
             c.Rect(0, 600, kWidth, kHeight, {30, 28, 40});
         }},
        {"BTL_FRAME", kWidth, kHeight, PaintBattleFrame},
        {"BT_MASK_L", 1024, 768,
         [](Canvas& c) {
             c.Rect(0, 0, 512, 768, {255, 255, 255});
         }},
        {"BT_MASK_R", 1024, 768,
         [](Canvas& c) {
             c.Rect(512, 0, 1024, 768, {255, 255, 255});
         }},
        {"BT_HP_L", 357, 26,
         [](Canvas& c) {
             c.VerticalGradient(0, 26, {120, 230, 140}, {30, 140, 60});
         }},
        {"BT_HP_R", 357, 26,
         [](Canvas& c) {
             c.VerticalGradient(0, 26, {250, 130, 120}, {170, 40, 40});
         }},
        {"BT_CHARGEGAUGE", 32, 411,
         [](Canvas& c) {
             c.VerticalGradient(0, 411, {255, 240, 140}, {230, 120, 40});
         }},
        {"BTL_FRAME_CHG", kBattleField, kHeight,
         [](Canvas& c) {
             c.Rect(11, 207, 59, 634, {255, 230, 120, 120});
         }},
        {"BTL_FRAME_DMG_L", 240, kHeight,
         [](Canvas& c) {
             c.Glow(0, 360, 60, 180, {230, 40, 40, 200});
         }},
        {"BTL_FRAME_DMG_R", 240, kHeight,
         [](Canvas& c) {
             c.Glow(240, 360, 60, 180, {230, 40, 40, 200});
         }},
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
                                    if (b > 0 && b < 4)
                                        c.RightTriangle(30, 26, 30 + 14.0 * (b + 2), 74, {250, 250, 250});
                                    if (b == 4) c.Glow(50, 50, 18, 10, {255, 250, 200});
                                }});
    for (int i = 1; i <= 10; ++i)
        pictures.push_back(
            {"ef_301_" + std::string(i < 10 ? "0" : "") + std::to_string(i), 120, 120, [i](Canvas& c) {
                 c.Glow(60, 60, 20 + 3 * i, 10, {140, 220, 255, 230.0 - 18 * i});
                 c.Glow(60, 60, 10 + 2 * i, 6, {255, 255, 255, 200.0 - 18 * i});
             }});
    for (int i = 1; i <= 6; ++i)
        for (const char* strip : {"ef_250_0", "ef_251_0"})
            pictures.push_back({strip + std::to_string(i), 64, 64, [i](Canvas& c) {
                                    c.Glow(32, 32, 3 * i, 6, {255, 255, 255, 40.0 * i});
                                }});
    for (int i = 1; i <= 8; ++i) {
        pictures.push_back({"ef_260_0" + std::to_string(i), 64, 64, [i](Canvas& c) {
                                c.Glow(32, 32, 12 + 2 * i, 4, {255, 250, 200, 250.0 - 28 * i});
                            }});
        pictures.push_back({"ef_211_0" + std::to_string(i), 256, 256, [i](Canvas& c) {
                                c.Glow(128, 128, 20 + 10 * i, 16, {255, 90, 60, 250.0 - 28 * i});
                            }});
    }
    for (int i = 1; i <= 4; ++i)
        pictures.push_back({"defence" + std::to_string(i), 240, 420, [i](Canvas& c) {
                                c.Ellipse(120, 210, 100, 190, {150, 200, 255, 60.0 + 20 * i});
                            }});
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

// The gallery: a page picture for its screens, with four screen tabs (pictures, scenes,
// music, characters), two entry frames and the exit button, and one for the music room; the
// hover twins light each of them. Thumbnails are the pictures made small; a plate covers what
// is still locked.
constexpr int kTabCount = 4;
constexpr int kThumbWidth = 300;
constexpr int kThumbHeight = 169;
constexpr int kEntryX[2] = {80, 420};
constexpr int kEntryY = 140;

void PaintTabIcon(Canvas& c, int tab, int x, const Colour& ink) {
    const int cx = x + 80, cy = 55;
    switch (tab) {
    case 0: // a framed picture
        c.Rect(cx - 22, cy - 14, cx + 22, cy + 14, ink);
        c.Rect(cx - 18, cy - 10, cx + 18, cy + 10, {30, 40, 70});
        c.Glow(cx + 6, cy - 2, 4, 2, ink);
        break;
    case 1: // a scene played again
        c.RightTriangle(cx - 10, cy - 14, cx + 14, cy + 14, ink);
        break;
    case 2: // a note
        c.Ellipse(cx - 6, cy + 9, 8, 6, ink);
        c.Rect(cx, cy - 16, cx + 3, cy + 9, ink);
        c.Rect(cx, cy - 16, cx + 12, cy - 12, ink);
        break;
    default: // a figure
        c.Ellipse(cx, cy - 9, 7, 7, ink);
        c.Tower(cx, cy + 16, cy, 14, 7, ink);
        break;
    }
}

// What every page of the extras has: the ground, the four screen tabs and the exit button.
struct ExtrasLook {
    Colour frame, face, ink;
};
ExtrasLook ExtrasColours(bool lit) {
    if (lit) return {{250, 214, 130}, {70, 90, 150}, {255, 240, 200}};
    return {{90, 104, 140}, {34, 44, 78}, {170, 180, 210}};
}

void PaintExtrasFrame(Canvas& c, bool lit) {
    const ExtrasLook look = ExtrasColours(lit);
    c.VerticalGradient(0, 720, {16, 20, 42}, {8, 10, 22});
    c.Rect(0, 100, 1280, 102, {90, 104, 140});
    for (int tab = 0; tab < kTabCount; ++tab) {
        const int x = 40 + 180 * tab;
        c.Rect(x, 30, x + 160, 80, look.frame);
        c.Rect(x + 3, 33, x + 157, 77, look.face);
        PaintTabIcon(c, tab, x, look.ink);
    }
    c.Rect(1080, 620, 1240, 690, look.frame);
    c.Rect(1083, 623, 1237, 687, look.face);
    for (int i = 0; i < 24; ++i) {
        c.Rect(1148 + i, 643 + i, 1152 + i, 647 + i, look.ink);
        c.Rect(1148 + i, 667 - i, 1152 + i, 671 - i, look.ink);
    }
}

void PaintGalleryPage(Canvas& c, bool lit) {
    PaintExtrasFrame(c, lit);
    const Colour frame = ExtrasColours(lit).frame;
    for (int x : kEntryX) {
        c.Rect(x - 4, kEntryY - 4, x + kThumbWidth + 4, kEntryY + kThumbHeight + 4, frame);
        c.Rect(x, kEntryY, x + kThumbWidth, kEntryY + kThumbHeight, {12, 14, 30});
    }
}

// The music room: a row per track with its number and title, and the player's buttons below
// them, as sample/scripts/_view.S places them. The lit page is the hover look of every row and
// button; the engine also pulses the playing track's row and the play or pause button from it.
constexpr int kTrackX = 140, kTrackY[2] = {150, 250}, kTrackWidth = 640, kTrackHeight = 80;
constexpr const char* kTrackTitles[2] = {"1　岬の夕暮れ", "2　灯室の夜"};
constexpr int kPlayerY = 560, kPlayerSize = 100, kPlayerX[5] = {140, 260, 380, 500, 620};

void PaintPlayerIcon(Canvas& c, int button, int x, const Colour& ink) {
    const int cx = x + kPlayerSize / 2, cy = kPlayerY + kPlayerSize / 2;
    switch (button) {
    case 0: // previous: a bar and a triangle pointing left
        c.Rect(cx - 22, cy - 18, cx - 16, cy + 18, ink);
        c.Paint([&](int px, int py, Colour* out) {
            *out = ink;
            const double t = (px + 0.5 - (cx - 14)) / 32;
            return t >= 0 && t <= 1 && std::abs(py + 0.5 - cy) <= t * 18;
        });
        break;
    case 1: // play
        c.RightTriangle(cx - 14, cy - 20, cx + 20, cy + 20, ink);
        break;
    case 2: // pause
        c.Rect(cx - 16, cy - 18, cx - 5, cy + 18, ink);
        c.Rect(cx + 5, cy - 18, cx + 16, cy + 18, ink);
        break;
    case 3: // stop
        c.Rect(cx - 17, cy - 17, cx + 17, cy + 17, ink);
        break;
    default: // next: a triangle pointing right and a bar
        c.RightTriangle(cx - 18, cy - 18, cx + 14, cy + 18, ink);
        c.Rect(cx + 16, cy - 18, cx + 22, cy + 18, ink);
        break;
    }
}

void PaintMusicRoomPage(Canvas& c, bool lit) {
    PaintExtrasFrame(c, lit);
    const ExtrasLook look = ExtrasColours(lit);
    c.Write(kTrackX, 116, "曲を選ぶと鳴ります", 12, {170, 180, 210});
    for (int i = 0; i < 2; ++i) {
        c.Rect(kTrackX, kTrackY[i], kTrackX + kTrackWidth, kTrackY[i] + kTrackHeight, look.frame);
        c.Rect(kTrackX + 3, kTrackY[i] + 3, kTrackX + kTrackWidth - 3, kTrackY[i] + kTrackHeight - 3,
               look.face);
        c.Write(kTrackX + 32, kTrackY[i] + 24, kTrackTitles[i], 18, look.ink);
    }
    const char* const labels[5] = {"前の曲", "再生", "一時停止", "停止", "次の曲"};
    for (int b = 0; b < 5; ++b) {
        const int x = kPlayerX[b];
        c.Rect(x, kPlayerY, x + kPlayerSize, kPlayerY + kPlayerSize, look.frame);
        c.Rect(x + 3, kPlayerY + 3, x + kPlayerSize - 3, kPlayerY + kPlayerSize - 3, look.face);
        PaintPlayerIcon(c, b, x, look.ink);
        c.Write(x + kPlayerSize / 2.0, kPlayerY + kPlayerSize + 8, labels[b], 11, {170, 180, 210}, 0.5);
    }
}

void PaintLockPlate(Canvas& c) {
    c.VerticalGradient(0, kThumbHeight, {40, 46, 70}, {24, 28, 46});
    c.Rect(130, 80, 170, 120, {120, 130, 160});
    c.Ellipse(150, 80, 16, 20, {120, 130, 160});
    c.Ellipse(150, 80, 9, 13, {40, 46, 70});
    c.Rect(146, 92, 154, 108, {40, 46, 70});
}

// The character viewer's panel and controls; the "_ON" twins are lit.
void PaintSelectorArrow(Canvas& c, bool right, bool lit) {
    c.RoundedRect(0, 8, lit ? Colour{110, 140, 210, 240} : Colour{50, 64, 110, 220});
    if (right) {
        c.RightTriangle(12, 12, 30, 36, {240, 244, 255});
    } else {
        c.Paint([](int x, int y, Colour* out) {
            *out = {240, 244, 255};
            const double t = (30 - (x + 0.5)) / 18;
            return t >= 0 && t <= 1 && std::abs(y + 0.5 - 24) <= (1 - t) * 12;
        });
    }
}

bool SaveCharacterViewerPictures(const std::string& folder) {
    struct Control {
        const char* name;
        int width, height;
        std::function<void(Canvas&)> paint;
    };
    const auto button = [](bool lit, bool cross) {
        return [lit, cross](Canvas& c) {
            c.RoundedRect(0, 10, lit ? Colour{110, 140, 210, 240} : Colour{50, 64, 110, 220});
            if (cross) {
                for (int i = 0; i < 24; ++i) {
                    c.Rect(58 + i, 23 + i, 62 + i, 27 + i, {240, 244, 255});
                    c.Rect(58 + i, 47 - i, 62 + i, 51 - i, {240, 244, 255});
                }
            } else {
                c.Rect(46, 33, 94, 37, {240, 244, 255});
            }
        };
    };
    const Control controls[] = {
        {"CHARVIEW_PANEL", 360, 440,
         [](Canvas& c) {
             c.RoundedRect(0, 16, {14, 20, 44, 190});
         }},
        {"CHARVIEW_ITEM", 200, 48,
         [](Canvas& c) {
             c.RoundedRect(0, 8, {24, 30, 60, 220});
         }},
        {"CHARVIEW_ITEM_ON", 200, 48,
         [](Canvas& c) {
             c.RoundedRect(0, 8, {60, 80, 140, 230});
         }},
        {"CHARVIEW_LEFT", 40, 48, [](Canvas& c) { PaintSelectorArrow(c, false, false); }},
        {"CHARVIEW_LEFT_ON", 40, 48, [](Canvas& c) { PaintSelectorArrow(c, false, true); }},
        {"CHARVIEW_RIGHT", 40, 48, [](Canvas& c) { PaintSelectorArrow(c, true, false); }},
        {"CHARVIEW_RIGHT_ON", 40, 48, [](Canvas& c) { PaintSelectorArrow(c, true, true); }},
        {"CHARVIEW_BACK", 160, 70, button(false, true)},
        {"CHARVIEW_BACK_ON", 160, 70, button(true, true)},
        {"CHARVIEW_HIDE", 140, 70, button(false, false)},
        {"CHARVIEW_HIDE_ON", 140, 70, button(true, false)},
    };
    for (const Control& control : controls) {
        Canvas canvas(control.width, control.height);
        control.paint(canvas);
        if (!canvas.Save(folder + "/" + control.name + ".png")) return false;
    }
    return true;
}

bool SaveGalleryPictures(const std::string& folder) {
    for (bool lit : {false, true}) {
        Canvas page;
        PaintGalleryPage(page, lit);
        if (!page.Save(folder + (lit ? "/GAL_PAGE_ON.png" : "/GAL_PAGE.png"))) return false;
        Canvas musicRoom;
        PaintMusicRoomPage(musicRoom, lit);
        if (!musicRoom.Save(folder + (lit ? "/MUS_PAGE_ON.png" : "/MUS_PAGE.png"))) return false;
    }
    Canvas plate(kThumbWidth, kThumbHeight);
    PaintLockPlate(plate);
    if (!plate.Save(folder + "/GAL_LOCK.png")) return false;
    const std::pair<const char*, void (*)(Canvas&)> thumbnails[] = {{"TH_SHORE", PaintShore},
                                                                    {"TH_LAMP", PaintLampRoom}};
    for (const auto& [name, paint] : thumbnails) {
        Canvas scene;
        paint(scene);
        Canvas thumbnail(kThumbWidth, kThumbHeight);
        thumbnail.ShrinkFrom(scene);
        if (!thumbnail.Save(folder + "/" + name + ".png")) return false;
    }
    return SaveCharacterViewerPictures(folder);
}

// The save and load screen. Its base, on-state and hover pictures share one layout (title,
// page tabs, buttons), drawn in three looks; the slot frames and the latest-save marker are
// pictures of their own. The tabs and titles are lettered in a small pixel font.
namespace save_screen {

constexpr int kTabX = 360, kTabY = 30, kTabWidth = 64, kTabHeight = 44, kTabPitch = 72, kPages = 10;
constexpr int kButtonY1 = 656, kButtonY2 = 700;
// Close, delete, copy, move, previous, next, save mode, load mode: x1 and x2 of each.
constexpr int kButtonX[8][2] = {{1120, 1220}, {60, 160},  {172, 272}, {284, 384},
                                {500, 560},   {720, 780}, {860, 960}, {972, 1072}};
constexpr int kSlotWidth = 560, kSlotHeight = 100;

// 5 x 7 cells, '#' inked.
struct Glyph {
    char c;
    const char* rows[7];
};
constexpr Glyph kGlyphs[] = {
    {'0', {" ### ", "#   #", "#  ##", "# # #", "##  #", "#   #", " ### "}},
    {'1', {"  #  ", " ##  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
    {'2', {" ### ", "#   #", "    #", "   # ", "  #  ", " #   ", "#####"}},
    {'3', {"#####", "   # ", "  #  ", "   # ", "    #", "#   #", " ### "}},
    {'4', {"   # ", "  ## ", " # # ", "#  # ", "#####", "   # ", "   # "}},
    {'5', {"#####", "#    ", "#### ", "    #", "    #", "#   #", " ### "}},
    {'6', {"  ## ", " #   ", "#    ", "#### ", "#   #", "#   #", " ### "}},
    {'7', {"#####", "    #", "   # ", "  #  ", " #   ", " #   ", " #   "}},
    {'8', {" ### ", "#   #", "#   #", " ### ", "#   #", "#   #", " ### "}},
    {'9', {" ### ", "#   #", "#   #", " ####", "    #", "   # ", " ##  "}},
    {'S', {" ####", "#    ", "#    ", " ### ", "    #", "    #", "#### "}},
    {'A', {" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'V', {"#   #", "#   #", "#   #", "#   #", "#   #", " # # ", "  #  "}},
    {'E', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####"}},
    {'L', {"#    ", "#    ", "#    ", "#    ", "#    ", "#    ", "#####"}},
    {'O', {" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {'D', {"#### ", "#   #", "#   #", "#   #", "#   #", "#   #", "#### "}},
};

// Text in the pixel font, `scale` pixels a cell, its top left at (x, y).
void Letter(Canvas& c, const std::string& text, int x, int y, int scale, const Colour& ink) {
    for (size_t i = 0; i < text.size(); ++i) {
        const Glyph* glyph = std::find_if(std::begin(kGlyphs), std::end(kGlyphs),
                                          [&](const Glyph& g) { return g.c == text[i]; });
        if (glyph == std::end(kGlyphs)) continue;
        const int left = x + static_cast<int>(i) * 6 * scale;
        for (int row = 0; row < 7; ++row)
            for (int column = 0; column < 5; ++column)
                if (glyph->rows[row][column] == '#')
                    c.Rect(left + column * scale, y + row * scale, left + (column + 1) * scale,
                           y + (row + 1) * scale, ink);
    }
}

int TextWidth(const std::string& text, int scale) {
    return static_cast<int>(text.size()) * 6 * scale - scale;
}

// A thick segment from (x1, y1) to (x2, y2).
void Stroke(Canvas& c, double x1, double y1, double x2, double y2, double half, const Colour& ink) {
    const int reach = static_cast<int>(half) + 1;
    c.PaintBox(static_cast<int>(std::min(x1, x2)) - reach, static_cast<int>(std::min(y1, y2)) - reach,
               static_cast<int>(std::max(x1, x2)) + reach, static_cast<int>(std::max(y1, y2)) + reach,
               [&](int x, int y, Colour* out) {
                   const double px = x + 0.5 - x1, py = y + 0.5 - y1, dx = x2 - x1, dy = y2 - y1;
                   const double t = std::clamp((px * dx + py * dy) / (dx * dx + dy * dy), 0.0, 1.0);
                   *out = ink;
                   return std::hypot(px - t * dx, py - t * dy) <= half;
               });
}

// A triangle pointing left (-1) or right (1) in the box.
void Arrowhead(Canvas& c, double left, double top, double right, double bottom, int direction,
               const Colour& ink) {
    c.PaintBox(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right) + 1,
               static_cast<int>(bottom) + 1, [&](int x, int y, Colour* out) {
                   const double mid = (top + bottom) / 2;
                   double t = (x + 0.5 - left) / (right - left);
                   if (direction < 0) t = 1 - t;
                   *out = ink;
                   return t >= 0 && t <= 1 && std::abs(y + 0.5 - mid) <= (1 - t) * (bottom - top) / 2;
               });
}

void Icon(Canvas& c, int button, int x1, int x2, const Colour& ink) {
    const double cx = (x1 + x2) / 2.0, cy = (kButtonY1 + kButtonY2) / 2.0;
    switch (button) {
    case 0: // close: a cross
        Stroke(c, cx - 11, cy - 11, cx + 11, cy + 11, 2.5, ink);
        Stroke(c, cx + 11, cy - 11, cx - 11, cy + 11, 2.5, ink);
        break;
    case 1: // delete: a bin with its lid
        c.Rect(static_cast<int>(cx) - 13, static_cast<int>(cy) - 12, static_cast<int>(cx) + 13,
               static_cast<int>(cy) - 9, ink);
        c.Rect(static_cast<int>(cx) - 9, static_cast<int>(cy) - 7, static_cast<int>(cx) + 9,
               static_cast<int>(cy) + 13, ink);
        break;
    case 2: // copy: two sheets
        c.Rect(static_cast<int>(cx) - 12, static_cast<int>(cy) - 12, static_cast<int>(cx) + 4,
               static_cast<int>(cy) + 6, ink);
        c.Rect(static_cast<int>(cx) - 4, static_cast<int>(cy) - 5, static_cast<int>(cx) + 12,
               static_cast<int>(cy) + 13, ink);
        break;
    case 3: // move: an arrow
        Stroke(c, cx - 14, cy, cx + 4, cy, 2.5, ink);
        Arrowhead(c, cx + 2, cy - 10, cx + 15, cy + 10, 1, ink);
        break;
    case 4:
        Arrowhead(c, cx - 10, cy - 12, cx + 10, cy + 12, -1, ink);
        break;
    case 5:
        Arrowhead(c, cx - 10, cy - 12, cx + 10, cy + 12, 1, ink);
        break;
    default: {
        const std::string word = button == 6 ? "SAVE" : "LOAD";
        Letter(c, word, static_cast<int>(cx) - TextWidth(word, 3) / 2, static_cast<int>(cy) - 10, 3, ink);
        break;
    }
    }
}

// look 0 normal, 1 on, 2 under the pointer. The screen is opaque: nothing of the game under
// it shows between its slots and buttons.
void PaintScreen(Canvas& c, bool load, int look) {
    const Colour tint = load ? Colour{10, 40, 44} : Colour{14, 22, 52};
    const Colour faces[3] = {{40, 56, 96, 230}, {200, 150, 60, 245}, {80, 110, 170, 240}};
    const Colour ink = {236, 240, 250};
    c.Rect(0, 0, kWidth, kHeight, tint);
    Letter(c, load ? "LOAD" : "SAVE", 60, 24, 6, {236, 230, 200});
    for (int tab = 0; tab < kPages; ++tab) {
        const int x = kTabX + tab * kTabPitch;
        const std::string number = std::to_string(tab + 1);
        c.Rect(x, kTabY, x + kTabWidth, kTabY + kTabHeight, faces[look]);
        Letter(c, number, x + (kTabWidth - TextWidth(number, 4)) / 2, kTabY + 8, 4, ink);
    }
    for (int button = 0; button < 8; ++button) {
        const int x1 = kButtonX[button][0], x2 = kButtonX[button][1];
        c.Rect(x1, kButtonY1, x2, kButtonY2, faces[look]);
        Icon(c, button, x1, x2, ink);
    }
}

void PaintFrame(Canvas& c, const Colour& rim) {
    c.RoundedRect(0, 10, rim);
    c.RoundedRect(2, 8, {16, 24, 48, 235});
}

} // namespace save_screen

bool SaveSaveScreenPictures(const std::string& folder) {
    using namespace save_screen;
    const char* const looks[2][3] = {{"SYS_SV1", "SYS_SV2", "SYS_SV_ON"},
                                     {"SYS_LD1", "SYS_LD2", "SYS_LD_ON"}};
    for (int load = 0; load < 2; ++load)
        for (int look = 0; look < 3; ++look) {
            Canvas canvas;
            PaintScreen(canvas, load != 0, look);
            if (!canvas.Save(folder + "/" + looks[load][look] + ".png")) return false;
        }
    Canvas frame(kSlotWidth, kSlotHeight), hovered(kSlotWidth, kSlotHeight), latest(24, 24);
    PaintFrame(frame, {120, 140, 180, 240});
    PaintFrame(hovered, {255, 210, 120, 250});
    latest.Glow(12, 12, 6, 5, {255, 200, 90, 255});
    return frame.Save(folder + "/SYS_SV3.png") && hovered.Save(folder + "/SYS_SV4.png") &&
           latest.Save(folder + "/SYS_SV_LATEST.png");
}

// The flowchart: a night-blue page per view with frames where its nodes stand, a glowing frame
// for the node under the pointer, a misted cover for a node not yet reached, small pictures of
// the scenes, the back button, the page arrows and two page tabs.
constexpr int kNodeWidth = 400;
constexpr int kNodeHeight = 100;
constexpr Colour kFlowInk = {226, 232, 246};

void PaintFlowPage(Canvas& c, std::initializer_list<std::pair<int, int>> slots) {
    c.VerticalGradient(0, 720, {12, 18, 44}, {30, 44, 86});
    c.Glow(1120, 120, 30, 200, {120, 150, 220, 60});
    c.Rect(0, 610, 1280, 612, {120, 140, 190, 120});
    for (const auto& [x, y] : slots) {
        c.Rect(x - 2, y - 2, x + kNodeWidth + 2, y + kNodeHeight + 2, {150, 170, 220, 150});
        c.Rect(x, y, x + kNodeWidth, y + kNodeHeight, {20, 30, 66, 235});
        c.Rect(x, y, x + 8, y + kNodeHeight, {220, 180, 100});
    }
}
void PaintChapterPage(Canvas& c) {
    PaintFlowPage(c, {{140, 260}, {740, 260}});
    c.Rect(540, 308, 720, 312, kFlowInk);
    c.RightTriangle(716, 296, 738, 324, kFlowInk);
}
void PaintFirstChapterPage(Canvas& c) {
    PaintFlowPage(c, {{440, 150}, {440, 330}});
    c.Rect(638, 250, 642, 330, {150, 170, 220, 150});
}
void PaintSecondChapterPage(Canvas& c) {
    PaintFlowPage(c, {{440, 150}});
}
void PaintScenePage(Canvas& c) {
    PaintFlowPage(c, {{440, 330}});
    c.Rect(476, 106, 804, 294, {150, 170, 220, 150});
}
void PaintNodeHover(Canvas& c) {
    c.Rect(0, 0, kNodeWidth, 4, {255, 220, 140});
    c.Rect(0, kNodeHeight - 4, kNodeWidth, kNodeHeight, {255, 220, 140});
    c.Rect(0, 0, 4, kNodeHeight, {255, 220, 140});
    c.Rect(kNodeWidth - 4, 0, kNodeWidth, kNodeHeight, {255, 220, 140});
    c.Rect(4, 4, kNodeWidth - 4, kNodeHeight - 4, {255, 220, 140, 40});
}
// The right end stays clear, so that a covered scene still shows how many of its items are open.
void PaintNodeCover(Canvas& c) {
    constexpr int kCoverWidth = 296;
    c.Rect(0, 0, kCoverWidth, kNodeHeight, {54, 60, 80, 245});
    c.Rect(kCoverWidth, 0, kNodeWidth, kNodeHeight, {54, 60, 80, 120});
    c.Paint([](int x, int y, Colour* out) {
        const double band = 0.5 + 0.5 * std::sin(y / 9.0 + std::sin(x / 40.0) * 1.5);
        *out = {150, 160, 190, 40 * band};
        return x < kCoverWidth;
    });
    c.Rect(134, 44, 162, 72, {170, 176, 196});
    c.Glow(148, 42, 9, 1, {170, 176, 196});
    c.Glow(148, 42, 5, 1, {54, 60, 80});
}
void PaintBackButton(Canvas& c, const Colour& face) {
    c.RoundedRect(0, 12, face);
    c.Paint([](int x, int y, Colour* out) {
        *out = kFlowInk;
        return x >= 30 && x < 58 && std::abs(y + 0.5 - 28) <= (x - 30) * 0.6;
    });
    c.Rect(56, 25, 124, 31, kFlowInk);
}
void PaintFlowchartArrow(Canvas& c, const Colour& face, bool left) {
    c.RoundedRect(0, 10, face);
    if (left) {
        c.Paint([](int x, int y, Colour* out) {
            *out = kFlowInk;
            return x >= 22 && x < 42 && std::abs(y + 0.5 - 24) <= (x - 22) * 0.6;
        });
    } else {
        c.RightTriangle(22, 12, 42, 36, kFlowInk);
    }
}
void PaintTab(Canvas& c, const Colour& face, int dots) {
    c.RoundedRect(0, 10, face);
    for (int i = 0; i < dots; ++i)
        c.Glow(32 - 8 * (dots - 1) + 16 * i, 24, 4, 1, kFlowInk);
}
// A scene's picture for its item, a quarter of the scene's background.
void PaintSceneThumbnail(Canvas& c, void (*paint)(Canvas&)) {
    Canvas big;
    paint(big);
    c.ShrinkFrom(big);
    c.Rect(0, 0, 320, 2, kFlowInk);
    c.Rect(0, 178, 320, 180, kFlowInk);
}

bool SaveFlowchartPictures(const std::string& folder) {
    auto save = [&](const std::string& name, int width, int height,
                    const std::function<void(Canvas&)>& paint) {
        Canvas canvas(width, height);
        paint(canvas);
        return canvas.Save(folder + "/" + name + ".png");
    };
    const std::pair<const char*, void (*)(Canvas&)> views[] = {{"CP01", PaintChapterPage},
                                                               {"FC_CH1", PaintFirstChapterPage},
                                                               {"FC_CH2", PaintSecondChapterPage},
                                                               {"FC_SC", PaintScenePage}};
    for (const auto& [name, paint] : views)
        if (!save(name, kWidth, kHeight, paint) ||
            !save(std::string(name) + "_ONM", kNodeWidth, kNodeHeight, PaintNodeHover) ||
            !save(std::string(name) + "_MASK", kNodeWidth, kNodeHeight, PaintNodeCover))
            return false;
    const std::pair<const char*, void (*)(Canvas&)> scenes[] = {
        {"FC_IT01", PaintShore}, {"FC_IT02", PaintStairs}, {"FC_IT03", PaintLampRoom}};
    for (const auto& scene : scenes)
        if (!save(scene.first, 320, 180, [&](Canvas& c) { PaintSceneThumbnail(c, scene.second); }))
            return false;
    const Colour plain = {40, 56, 96, 220}, lit = {90, 120, 180, 240};
    return save("ST_EXIT", 160, 56, [&](Canvas& c) { PaintBackButton(c, plain); }) &&
           save("ST_EXIT_ONM", 160, 56, [&](Canvas& c) { PaintBackButton(c, lit); }) &&
           save("ST_EXIT_CLICK", 160, 56, [&](Canvas& c) { PaintBackButton(c, kButtonFaces[2]); }) &&
           save("PG_L", 64, 48, [&](Canvas& c) { PaintFlowchartArrow(c, plain, true); }) &&
           save("PG_L_ONM", 64, 48, [&](Canvas& c) { PaintFlowchartArrow(c, lit, true); }) &&
           save("PG_R", 64, 48, [&](Canvas& c) { PaintFlowchartArrow(c, plain, false); }) &&
           save("PG_R_ONM", 64, 48, [&](Canvas& c) { PaintFlowchartArrow(c, lit, false); }) &&
           save("PG_P1", 64, 48, [&](Canvas& c) { PaintTab(c, plain, 1); }) &&
           save("PG_P1_ONM", 64, 48, [&](Canvas& c) { PaintTab(c, lit, 1); }) &&
           save("PG_P2", 64, 48, [&](Canvas& c) { PaintTab(c, plain, 2); }) &&
           save("PG_P2_ONM", 64, 48, [&](Canvas& c) { PaintTab(c, lit, 2); });
}

// The backlog screen: the scroll bar's track, thumb and arrows, the voice and close buttons
// (normal and under the pointer) and the line between pages.
void PaintBacklogArrow(Canvas& c, bool up, const Colour& face) {
    c.RoundedRect(0, 6, face);
    c.Paint([&](int x, int y, Colour* colour) {
        const double t = ((up ? y - 6 : 18 - y) + 0.5) / 12;
        *colour = kButtonInk;
        return t >= 0 && t <= 1 && std::abs(x + 0.5 - 12) <= t * 7;
    });
}

void PaintCloseCross(Canvas& c) {
    c.Paint([&](int x, int y, Colour* colour) {
        const double dx = x + 0.5 - 32, dy = y + 0.5 - 16;
        *colour = kButtonInk;
        return std::abs(dx) <= 9 && (std::abs(dx - dy) <= 1.5 || std::abs(dx + dy) <= 1.5);
    });
}

bool SaveBacklogPictures(const std::string& folder) {
    struct Picture {
        const char* name;
        int width, height;
        std::function<void(Canvas&)> paint;
    };
    const Picture pictures[] = {
        {"SYS_BL_BAR", 24, 600,
         [](Canvas& c) {
             c.RoundedRect(0, 10, {20, 30, 60, 200});
         }},
        {"SYS_BL_CUR", 24, 24,
         [](Canvas& c) {
             c.RoundedRect(2, 8, {200, 214, 236, 240});
         }},
        {"SYS_BL_UP1", 24, 24, [](Canvas& c) { PaintBacklogArrow(c, true, kButtonFaces[0]); }},
        {"SYS_BL_UP2", 24, 24, [](Canvas& c) { PaintBacklogArrow(c, true, kButtonFaces[1]); }},
        {"SYS_BL_DOWN1", 24, 24, [](Canvas& c) { PaintBacklogArrow(c, false, kButtonFaces[0]); }},
        {"SYS_BL_DOWN2", 24, 24, [](Canvas& c) { PaintBacklogArrow(c, false, kButtonFaces[1]); }},
        {"SYS_BL_VR1", 40, 32, [](Canvas& c) { c.RoundedRect(0, 7, kButtonFaces[0]), PaintVoiceIcon(c); }},
        {"SYS_BL_VR2", 40, 32, [](Canvas& c) { c.RoundedRect(0, 7, kButtonFaces[1]), PaintVoiceIcon(c); }},
        {"SYS_BL_END1", 64, 32, [](Canvas& c) { c.RoundedRect(0, 7, kButtonFaces[0]), PaintCloseCross(c); }},
        {"SYS_BL_END2", 64, 32, [](Canvas& c) { c.RoundedRect(0, 7, kButtonFaces[1]), PaintCloseCross(c); }},
        {"SYS_BL_LINE", 1000, 2,
         [](Canvas& c) {
             c.Rect(0, 0, 1000, 2, {200, 214, 236, 120});
         }},
    };
    for (const Picture& picture : pictures) {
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

// The system screens: the confirmation panel with its yes (a ring), no (a cross) and OK
// buttons, and the configuration screen: a base page, the same page with every control lit,
// a hover page and a slider knob. Options and buttons are labelled boxes; sliders are grooves
// with a round knob.
constexpr Colour kPanelInk = {236, 240, 250};

void PaintPanel(Canvas& c) {
    c.RoundedRect(0, 16, {200, 214, 236, 240});
    c.RoundedRect(3, 13, {18, 28, 58, 235});
}

void PaintRing(Canvas& c, double cx, double cy) {
    c.Paint([&](int x, int y, Colour* colour) {
        const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
        *colour = kPanelInk;
        return d >= 8 && d <= 11;
    });
}

void PaintCross(Canvas& c, double cx, double cy) {
    c.Paint([&](int x, int y, Colour* colour) {
        const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
        *colour = kPanelInk;
        return std::abs(dx) <= 10 && std::abs(dy) <= 10 &&
               (std::abs(dx - dy) <= 2.2 || std::abs(dx + dy) <= 2.2);
    });
}

// The name entry's question, laid over the panel: what a name may hold and what an empty field
// gives. The lower part stays clear for the engine's field, its input mode and the OK button.
void PaintNameEntryQuestion(Canvas& c) {
    const Colour note = {190, 204, 230};
    c.Write(240, 16, "ヒロインの名前を入れてください", 18, kPanelInk, 0.5);
    c.Write(240, 52, "ひらがな・カタカナ・漢字・全角の英数字（ＡＢＣ）で", 12, note, 0.5);
    c.Write(240, 74, "半角の文字は使えません", 12, note, 0.5);
    c.Write(240, 96, "何も入れずに Enter で、もとの名前になります", 12, note, 0.5);
}

// The configuration screen's controls as sample/config.txt places them: options (one of a
// row is on), sliders (a groove the knob runs along) and buttons, each with its label.
struct ConfigControl {
    int x1, y1, x2, y2;
    const char* label;
};
constexpr ConfigControl kConfigOptions[] = {
    {220, 100, 340, 140, "ウィンドウ"}, {360, 100, 480, 140, "全画面"},     {500, 100, 620, 140, "全画面窓"},
    {220, 160, 340, 200, "一字ずつ"},   {360, 160, 480, 200, "一度に"},     {220, 220, 340, 260, "既読だけ"},
    {360, 220, 480, 260, "既読で再開"}, {500, 220, 620, 260, "未読も"},     {220, 280, 320, 320, "メニュー"},
    {330, 280, 430, 320, "窓を消す"},   {440, 280, 540, 320, "スキップ"},   {550, 280, 650, 320, "設定"},
    {60, 630, 200, 670, "タイトルへ"},  {220, 630, 360, 670, "ゲーム終了"}, {380, 630, 520, 670, "フォント"},
    {780, 630, 920, 670, "決定"},       {940, 630, 1080, 670, "取り消し"},  {1100, 630, 1240, 670, "初期値"},
};
// Row captions of the options: screen mode, text display, skipping, the right button.
constexpr ConfigControl kConfigRows[] = {{60, 100, 0, 140, "画面"},
                                         {60, 160, 0, 200, "文字の出方"},
                                         {60, 220, 0, 260, "スキップ"},
                                         {60, 280, 0, 320, "右クリック"}};
constexpr ConfigControl kConfigSliders[] = {
    {880, 100, 1220, 124, "全体の音量"}, {880, 140, 1220, 164, "音楽"},
    {880, 180, 1220, 204, "声"},         {880, 220, 1220, 244, "効果音"},
    {880, 260, 1220, 284, "環境音"},     {880, 320, 1220, 344, "窓の濃さ"},
    {880, 360, 1220, 384, "文字の速さ"}, {880, 400, 1220, 424, "オートの速さ"}};
// The message-window sample: a piece of a scene with a line of text, under the window at the
// player's opacity.
constexpr ConfigControl kConfigSample = {60, 470, 1220, 600, "文章の見本"};
void PaintConfigPage(Canvas& c, const Colour& box, const Colour& groove) {
    c.VerticalGradient(0, kHeight, {16, 24, 52}, {34, 52, 96});
    for (const ConfigControl& b : kConfigOptions) {
        c.Rect(b.x1, b.y1, b.x2, b.y2, box);
        c.Write((b.x1 + b.x2) / 2.0, (b.y1 + b.y2) / 2 - 11, b.label, 14, kPanelInk, 0.5);
    }
    for (const ConfigControl& b : kConfigSliders)
        c.Rect(b.x1, b.y1 + 8, b.x2, b.y2 - 8, groove);
}

// The scene under the sample window and the line shown in it.
void PaintSampleScene(Canvas& c) {
    const ConfigControl& b = kConfigSample;
    c.PaintBox(b.x1, b.y1, b.x2, b.y2, [&](int, int y, Colour* out) {
        *out = Mix({60, 90, 150}, {220, 150, 110}, static_cast<double>(y - b.y1) / (b.y2 - b.y1));
        return true;
    });
    c.Rect(b.x1, b.y2 - 40, b.x2, b.y2, {30, 60, 110});
}
void PaintSampleText(Canvas& c) {
    const ConfigControl& b = kConfigSample;
    c.Write(b.x1 + 60, b.y1 + 30, "ハル「これが文章の見本。", 18, {255, 255, 255});
    c.Write(b.x1 + 60, b.y1 + 66, "　窓の濃さを変えると、後ろの景色の見え方が変わる」", 18, {255, 255, 255});
}

// The base page carries the captions and the scene behind the sample's text; the page of lit
// controls carries the sample's window, which the engine lays over the scene at the window's
// opacity.
void PaintConfigBase(Canvas& c) {
    PaintConfigPage(c, {52, 70, 120}, {90, 110, 150});
    c.Write(60, 30, "設定", 24, {236, 230, 200});
    for (const ConfigControl& row : kConfigRows)
        c.Write(row.x1, (row.y1 + row.y2) / 2 - 12, row.label, 15, kPanelInk);
    for (const ConfigControl& slider : kConfigSliders)
        c.Write(slider.x1 - 160, (slider.y1 + slider.y2) / 2 - 12, slider.label, 15, kPanelInk);
    c.Write(kConfigSample.x1, kConfigSample.y1 - 32, kConfigSample.label, 15, kPanelInk);
    PaintSampleScene(c);
    PaintSampleText(c);
}
void PaintConfigOn(Canvas& c) {
    PaintConfigPage(c, {210, 150, 60}, {230, 190, 110});
    const ConfigControl& b = kConfigSample;
    PaintSampleScene(c);
    Canvas window(b.x2 - b.x1, b.y2 - b.y1);
    PaintWindow(window);
    c.Lay(window, b.x1, b.y1);
    PaintSampleText(c);
}
void PaintConfigHover(Canvas& c) {
    PaintConfigPage(c, {90, 130, 200}, {140, 170, 220});
}
void PaintConfigKnob(Canvas& c) {
    c.Glow(12, 12, 9, 2, {240, 230, 200});
}

bool SaveSystemScreenPictures(const std::string& folder) {
    struct Picture {
        const char* name;
        int width, height;
        std::function<void(Canvas&)> paint;
    };
    const Picture pictures[] = {{"SYS_PANEL", 480, 200, PaintPanel},
                                {"SYS_PANEL_Y1", 120, 40,
                                 [](Canvas& c) {
                                     c.RoundedRect(0, 8, kButtonFaces[0]);
                                     PaintRing(c, 60, 20);
                                 }},
                                {"SYS_PANEL_Y2", 120, 40,
                                 [](Canvas& c) {
                                     c.RoundedRect(0, 8, kButtonFaces[2]);
                                     PaintRing(c, 60, 20);
                                 }},
                                {"SYS_PANEL_N1", 120, 40,
                                 [](Canvas& c) {
                                     c.RoundedRect(0, 8, kButtonFaces[0]);
                                     PaintCross(c, 60, 20);
                                 }},
                                {"SYS_PANEL_N2", 120, 40,
                                 [](Canvas& c) {
                                     c.RoundedRect(0, 8, kButtonFaces[2]);
                                     PaintCross(c, 60, 20);
                                 }},
                                {"SYS_PANEL_O1", 120, 40,
                                 [](Canvas& c) {
                                     c.RoundedRect(0, 8, kButtonFaces[0]);
                                     PaintRing(c, 60, 20);
                                 }},
                                {"SYS_PANEL_O2", 120, 40,
                                 [](Canvas& c) {
                                     c.RoundedRect(0, 8, kButtonFaces[2]);
                                     PaintRing(c, 60, 20);
                                 }},
                                {"SYS_NAME_ENTRY", 480, 124, PaintNameEntryQuestion},
                                {"SYS_CFG1", kWidth, kHeight, PaintConfigBase},
                                {"SYS_CFG2", kWidth, kHeight, PaintConfigOn},
                                {"SYS_CFG3", 24, 24, PaintConfigKnob},
                                {"SYS_CFG4", kWidth, kHeight, PaintConfigHover}};
    for (const Picture& picture : pictures) {
        Canvas canvas(picture.width, picture.height);
        picture.paint(canvas);
        if (!canvas.Save(folder + "/" + picture.name + ".png")) return false;
    }
    return true;
}

int Run(const QvToolArgs& args) {
    const std::string& folder = args.operands[0];
    if (SetGlyphFont(Utf8ToSjis("ＭＳ ゴシック"), 14, 0) != 0)
        return QvToolFail(kName, "no Japanese font for the pictures' lettering (fonts-ipafont-gothic)");
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const std::pair<const char*, void (*)(Canvas&)> pictures[] = {
        {"BG_SHORE", PaintShore},          {"BG_STAIRS", PaintStairs}, {"BG_LAMP", PaintLampRoom},
        {"BG_LAMP_LIT", PaintLampRoomLit}, {"OVR_MIST", PaintMist},    {"RULE_SPIRAL", PaintSpiralRule},
        {"BG_TITLE", PaintTitle}};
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
    if (!SaveWindowPictures(folder))
        return QvToolFail(kName, "cannot write the window pictures in " + folder);
    if (!SaveBacklogPictures(folder))
        return QvToolFail(kName, "cannot write the backlog pictures in " + folder);
    if (!SaveBattlePictures(folder))
        return QvToolFail(kName, "cannot write the battle pictures in " + folder);
    if (!SaveGalleryPictures(folder))
        return QvToolFail(kName, "cannot write the gallery pictures in " + folder);
    if (!SaveSaveScreenPictures(folder))
        return QvToolFail(kName, "cannot write the save screen's pictures in " + folder);
    if (!SaveFlowchartPictures(folder))
        return QvToolFail(kName, "cannot write the flowchart pictures in " + folder);
    if (!SaveSymbolPictures(folder)) return QvToolFail(kName, "cannot write the comic symbols in " + folder);
    if (!SaveSystemScreenPictures(folder))
        return QvToolFail(kName, "cannot write the system screen pictures in " + folder);
    return 0;
}

const QvToolCommand kCommand(kName, "OUTPUT_FOLDER", "paint the sample game's pictures as PNG files", {}, 1,
                             1, Run);

} // namespace
