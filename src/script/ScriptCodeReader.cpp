/*
 * Reads little-endian values of 1, 2 or 4 bytes from a slot's code, either at gScriptWorkPos or at
 * a given position. Every read goes through ReadAt and InCode. Once the fault flag is set it stays
 * set, and later bad reads are not reported, until ClearScriptCodeFault resets it.
 */
#include "script/ScriptCodeReader.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "core/Global.h"
#include "core/ScriptReporter.h"
#include "kit/Sjis.h"

namespace {

bool gCodeFault = false;

// The readable length is the smaller of the declared code size and the bytes actually held, so a
// codeSize larger than the buffer cannot let a read run past it. A slot number out of range gives
// 0, so every read from it fails.
int CodeLimit(int slot) {
    if (slot < 0 || slot >= kScriptSlotCount) return 0;
    return std::min(gScriptSlots[slot].codeSize, static_cast<int>(gScriptSlots[slot].code.size()));
}

// The test is written as width <= limit - position so that a large position cannot overflow a sum;
// for example, limit 10, position 9 and width 2 give 2 <= 1, which fails.
bool InCode(int slot, int position, int width) {
    if (position >= 0 && width <= CodeLimit(slot) - position) return true;
    if (!gCodeFault) {
        gCodeFault = true;
        std::string name = slot >= 0 && slot < kScriptSlotCount ? gScriptSlots[slot].name : std::string();
        ReportScriptMessage(kRunTimeMessage,
                            Utf8ToSjis("コード範囲外 ") + name + " " + std::to_string(position));
    }
    return false;
}

uint32_t LittleEndianAt(int slot, int position, int width) {
    uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = (value << 8) | gScriptSlots[slot].code[static_cast<size_t>(position + i)];
    return value;
}

int ReadAt(int slot, int position, int width) {
    if (!InCode(slot, position, width)) return 0;
    return static_cast<int>(LittleEndianAt(slot, position, width));
}

int Advance(int slot, int width) {
    int value = ReadAt(slot, gScriptWorkPos, width);
    // The cursor moves on by the width even when the read failed.
    gScriptWorkPos += width;
    return value;
}

} // namespace

int ReadCodeByte(int slot) {
    return Advance(slot, 1);
}
int ReadCodeU16(int slot) {
    return Advance(slot, 2);
}
int ReadCodeI16(int slot) {
    return static_cast<int16_t>(Advance(slot, 2));
}
int ReadCodeI32(int slot) {
    return Advance(slot, 4);
}

int CodeByteAt(int slot, int position) {
    return ReadAt(slot, position, 1);
}
int CodeU16At(int slot, int position) {
    return ReadAt(slot, position, 2);
}
int CodeI16At(int slot, int position) {
    return static_cast<int16_t>(ReadAt(slot, position, 2));
}

bool ScriptCodeFaulted() {
    return gCodeFault;
}
void ClearScriptCodeFault() {
    gCodeFault = false;
}
