/*
 * Draws a fatal message on a cleared screen with the kit's default font and blocks until a key is
 * pressed. SplitMessageLines cuts the text into lines, and TextWidth measures each line, both to
 * size the box and to centre that line. The frame is then presented and the call waits for the
 * key.
 */
#include "app/BlockingMessage.h"

#include <algorithm>
#include <vector>

#include "core/Global.h"
#include "kit/KitDraw.h"
#include "kit/KitFont.h"
#include "kit/KitInput.h"
#include "kit/KitWindow.h"

namespace {

constexpr size_t kMaxLines = 5;
constexpr int kLinePitch = 30;
constexpr int kBoxMargin = 50;

std::vector<std::string> SplitMessageLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    // A line feed byte is never part of a Shift-JIS character, so the text can be cut at it.
    while (lines.size() + 1 < kMaxLines) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) break;
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    // Whatever follows the last cut becomes the final line, so text without a line feed gives one
    // line and empty text gives one empty line.
    lines.push_back(text.substr(start));
    return lines;
}

int TextWidth(const std::string& line) {
    return GetDefaultFontTextWidth(line, static_cast<int>(line.size()));
}

} // namespace

void ShowBlockingMessage(const std::string& text) {
    const int w = gScreenSize.width;
    const int h = gScreenSize.height;
    ClearDrawTarget();
    SetDefaultFontSize(24);

    std::vector<std::string> lines = SplitMessageLines(text);
    const int n = static_cast<int>(lines.size());
    // The box holds the widest line with a margin on either side.
    int widest = 0;
    for (const std::string& line : lines)
        widest = std::max(widest, TextWidth(line));
    const int boxWidth = widest + 2 * kBoxMargin;
    // The box is 80 + 30n pixels tall. For example, with n = 2 it runs from h/2 - 60 to h/2 + 80,
    // which leaves room above and below the text block.
    DrawRectangle((w - boxWidth) / 2, h / 2 - 30 - 15 * n, (w + boxWidth) / 2, h / 2 + 50 + 15 * n,
                  0xFF808080u, 1);

    for (int i = 0; i < n; ++i) {
        int lineWidth = TextWidth(lines[static_cast<size_t>(i)]);
        DrawDefaultFontText((w - lineWidth) / 2, h / 2 - 15 * n + kLinePitch * i,
                            lines[static_cast<size_t>(i)], 0xFFFFFFu, 0);
    }
    PresentFrame();
    WaitForKeyPress();
}
