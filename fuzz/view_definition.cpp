// The gallery's definition lines from outside bytes: the CG list, every screen's record and the
// unlock read them without reading past a list or an array, whatever the numbers say.
#include "core/Global.h"
#include "core/ScriptReporter.h"
#include "core/ScriptVariables.h"
#include "screens/ViewDefinition.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SetScriptMessageSink([](int, const std::string&) {});
    TextLineList lines;
    lines.SetText(std::string(reinterpret_cast<const char*>(data), size));
    BuildCgNameList(lines);
    if (gCgNameList.Count() > kCgNameCapacity) __builtin_trap();
    for (int screen = 0; screen < 4; ++screen) {
        if (!ReadViewerDefinition(lines, screen)) continue;
        const ViewerDefinition& d = ViewerRecord();
        if (d.slotCount > kViewerSlotCount || d.setCount > kViewerSetCount ||
            d.trackCount > kViewerTrackCount || d.chars.characterCount > kViewerCharacterCount + 1)
            __builtin_trap();
    }
    UnlockViewerExtras(lines);
    ResetScriptVariables();
    return 0;
}
