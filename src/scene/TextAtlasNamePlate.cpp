// The speaker's name on the name plate.
#include <algorithm>
#include <cstdint>

#include "core/Global.h"
#include "kit/KitDraw.h"
#include "kit/KitSoftImage.h"
#include "scene/FrameChange.h"
#include "scene/TextAtlas.h"

// The soft image the speaker's name is drawn into; gNameGraph is remade from it on every call to
// SetSpeakerName that has a name.
int gNameImage = -1;
int gNameGraph = -1;
std::string gSpeakerName;
// 0 means no name is shown, 1 means a name is shown, and 2 means it is due to go (set by
// EndMessagePage, acted on by HideNamePlateIfDue).
int gNamePlateState = 0;

namespace {

constexpr int kNamePlateDue = 2;

} // namespace

// An empty name only clears the name and state. Otherwise the existing image is cleared to 0
// before the new name is drawn.
void SetSpeakerName(const std::string& name, int colour) {
    MarkFrameChanged();
    if (name.empty()) {
        gSpeakerName.clear();
        gNamePlateState = 0;
        return;
    }
    const int pitch = gGameConfig[kCfgCharPitch]; // of window type 0
    int width = 0, height = 0;
    if (GetSoftImageDimensions(gNameImage, &width, &height) == 0)
        FillSoftImageColor(gNameImage, 0, 0, width, height, 0);
    // Worked in 64 bits and then clamped, so large widths cannot overflow. With layer width 400, a
    // name of 6 bytes and pitch 20: 200 − 30 − 10 = 160.
    const int64_t centred = int64_t{gGameConfig[kCfgNameLayerWidth]} / 2 -
                            static_cast<int64_t>(name.size()) * pitch / 4 - pitch / 2;
    const int x = gGameConfig[kCfgSpeakerNameCentred] != 0
                      ? static_cast<int>(std::clamp<int64_t>(centred, INT32_MIN, INT32_MAX))
                      : 0;
    DrawTextToImage(name, x, 0, colour, gNameImage, pitch);
    gNamePlateState = 1;
    gSpeakerName = name;
    // The old graph is deleted before the new one is made, so each call holds a single graph
    // handle.
    DeleteGraphHandle(gNameGraph);
    gNameGraph = MakeGraphFromSoftImage(gNameImage);
}

// Leaves the image and graph as they are and only resets the state and the name.
void HideNamePlate() {
    gNamePlateState = 0;
    gSpeakerName.clear();
}

void HideNamePlateIfDue() {
    if (gNamePlateState == kNamePlateDue) HideNamePlate();
}
