// Compiled-script images from outside bytes: whatever the reader accepts must survive the
// writer and the reader again unchanged, and must fit a script slot.
#include "core/ScriptImage.h"

namespace {

bool Same(const CompiledScript& a, const CompiledScript& b) {
    return a.code == b.code && a.labelOffsets == b.labelOffsets && a.strings == b.strings &&
           a.labelNames == b.labelNames && a.sourceLineCount == b.sourceLineCount;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CompiledScript image;
    std::string problem;
    if (!ReadScriptImage(data, size, &image, &problem)) return 0;
    std::vector<uint8_t> written;
    CompiledScript again;
    if (!WriteScriptImage(image, &written, &problem) ||
        !ReadScriptImage(written.data(), written.size(), &again, &problem) || !Same(image, again))
        __builtin_trap();
    StoreScriptImageInSlot(image, 1);
    return 0;
}
