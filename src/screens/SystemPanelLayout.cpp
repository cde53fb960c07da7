/*
 * Centres the confirmation panel in the game area, puts its buttons a quarter and three quarters
 * of the way across, above the bottom edge, with configured offsets, and spreads the text lines
 * around a top line. Text is cut into lines at each "\n" pair, clicks map to button numbers, and
 * the fading notice's opacity follows its frame count.
 */
#include "screens/SystemPanelLayout.h"

#include "core/Global.h"
#include "kit/Sjis.h"
#include "screens/ScreenPicture.h"

namespace {

constexpr int kButtonBottomMargin = 16;
constexpr int kPanelLinePitch = 32;

} // namespace

bool HasTwoButtons(int type) {
    return type != kNameEntryPanel && type != kFadingNoticePanel && type != kOneButtonNoticePanel;
}

ConfirmPanelLayout ComputeConfirmPanelLayout(int type, int panelWidth, int panelHeight, int buttonWidth,
                                             int buttonHeight) {
    ConfirmPanelLayout l{};
    l.panelWidth = panelWidth;
    l.panelHeight = panelHeight;
    l.buttonWidth = buttonWidth;
    l.buttonHeight = buttonHeight;
    l.panelX = (gScreenSize.width - panelWidth) / 2;
    l.panelY = (gScreenSize.height - panelHeight) / 2;
    const int* offsets = &gGameConfig[kCfgPanelButtonOffsets];
    // With an 800x600 game area, a 400x200 panel, 100x40 buttons and zero offsets, the panel sits
    // at (200,200), the buttons at x 250 and 450, both at y 344. The one-button notice moves the
    // right one to x 350, centred on the screen.
    l.leftX = l.panelX + panelWidth / 4 + offsets[0] - buttonWidth / 2;
    l.rightX = l.panelX + 3 * panelWidth / 4 + offsets[2] - buttonWidth / 2;
    const int bottom = l.panelY + panelHeight - buttonHeight - kButtonBottomMargin;
    l.leftY = bottom + offsets[1];
    l.rightY = bottom + offsets[3];
    if (type == kOneButtonNoticePanel) l.rightX = (l.leftX + l.rightX) / 2;
    return l;
}

std::vector<std::string> SplitConfirmPanelLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 0; i < text.size();) {
        const size_t length = static_cast<size_t>(SjisCharLength(text, i));
        // The character length keeps a backslash that is the second byte of a double-byte
        // character from starting a break.
        if (length == 1 && text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            lines.push_back(line);
            line.clear();
            i += 2;
            continue;
        }
        line.append(text, i, length);
        i += length;
    }
    lines.push_back(line);
    return lines;
}

int ConfirmPanelLineY(int index, int count, int panelHeight) {
    const int top = gGameConfig[kCfgPanelTextY] != 0 ? gGameConfig[kCfgPanelTextY] : panelHeight / 4;
    // Lines are 32 apart and a single line's top is `top`. For three lines with a top of 50, the
    // tops are 18, 50 and 82.
    return index * kPanelLinePitch + top - count * kPanelLinePitch / 2 + kPanelLinePitch / 2;
}

int HitConfirmPanelButton(const ConfirmPanelLayout& l, int type, int x, int y) {
    if (type == kFadingNoticePanel) return 0;
    if (HasTwoButtons(type) && PointInRect(x, y, l.leftX, l.leftY, l.buttonWidth, l.buttonHeight)) return 1;
    if (PointInRect(x, y, l.rightX, l.rightY, l.buttonWidth, l.buttonHeight)) return 2;
    return 0;
}

int FadingNoticeAlpha(int frame) {
    // Rises by 32 a frame to 224 at frame 7, holds 255 from frame 8 to frame 24, then falls by 32
    // a frame to 31 at frame 31.
    if (frame <= 7) return frame * 32;
    if (frame < 24) return 255;
    if (frame < 32) return 1023 - 32 * frame;
    return 0;
}
