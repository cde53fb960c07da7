// Where the confirmation panel puts its box, buttons and text lines.
#pragma once

#include <string>
#include <vector>

struct ConfirmPanelLayout {
    int panelX, panelY, panelWidth, panelHeight;
    int buttonWidth, buttonHeight;
    int leftX, leftY, rightX, rightY;
};

// Game-area coordinates for a panel and buttons of these sizes; the one-button notice puts
// its button (the right one) halfway between the two.
ConfirmPanelLayout ComputeConfirmPanelLayout(int type, int panelWidth, int panelHeight, int buttonWidth,
                                             int buttonHeight);
// The lines of a panel text, split at each "\n" (a backslash and an n that stand as
// characters of their own); the part after the last one is always a line.
std::vector<std::string> SplitConfirmPanelLines(const std::string& text);
// The top of line `index` of `count` inside the panel.
int ConfirmPanelLineY(int index, int count, int panelHeight);
// A question with yes and no; the other panels have one button or none.
bool HasTwoButtons(int type);
// 0 no button, 1 the left (yes) button, 2 the right one.
int HitConfirmPanelButton(const ConfirmPanelLayout& layout, int type, int x, int y);
// The fading notice's opacity in its frame n (from 1); 0 once it is over.
int FadingNoticeAlpha(int frame);
