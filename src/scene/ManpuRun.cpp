// The comic-symbol interpreter: each running slot executes its byte code once per stepping
// pass, until an operation waits, ends the pass or ends the animation.
#include <algorithm>
#include <cstdint>

#include "core/Global.h"
#include "scene/FrameChange.h"
#include "scene/ManpuInternal.h"
#include "scene/Sound.h"

namespace {

// The most operations one slot runs in a stepping pass.
constexpr int kOpsPerPass = 10;
// How many steps a click runs a CLICK animation on at most.
constexpr int kClickStepLimit = 1000;
// The shake a symbol starts: the background alone, by up to 5 pixels, until stopped.
constexpr int kShakeBackgroundOnly = 4;
constexpr int kSymbolShakeAmplitude = 5;

// Operands past the end of the code read as 0.
int ReadByte(ManpuSlot& s) {
    if (s.pc < 0 || s.pc >= s.code.length) return 0;
    return s.code.bytes[static_cast<size_t>(s.pc++)];
}
int ReadSignedByte(ManpuSlot& s) {
    return static_cast<int8_t>(ReadByte(s));
}
int ReadInt16(ManpuSlot& s) {
    const int low = ReadByte(s);
    return static_cast<int16_t>(low | ReadByte(s) << 8);
}

int WrappingAdd(int a, int b) {
    return static_cast<int>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// A sub-sprite value: 32000 leaves it, a table or a register gives it, and anything past
// -30000..30000 counts as 0.
int SubSpriteValue(int slot, int value, int current) {
    if (value == kManpuSubUnchanged) return current;
    if (value >= -30000 && value <= 30000) return value;
    if (value >= kManpuSubFromTable && value < kManpuSubFromTable + kManpuTableCount) {
        ManpuTable& table = gManpuSlots[slot].tables[static_cast<size_t>(value - kManpuSubFromTable)];
        if (table.length <= 0) return 0;
        const int read = table.values[static_cast<size_t>(table.position)];
        if (++table.position >= table.length) table.position = table.stops ? table.length - 1 : 0;
        return read;
    }
    if (value >= kManpuSubFromRegister && value < kManpuSubFromRegister + kManpuRegisterCount)
        return gManpuSlots[slot].registers[static_cast<size_t>(value - kManpuSubFromRegister)];
    return 0;
}

// Reads a source byte: the next value of table 0..9, or register (byte - 10); 0 for a
// register past the last.
int NextManpuTableValue(int slot) {
    ManpuSlot& s = gManpuSlots[slot];
    const int source = ReadByte(s);
    if (source >= kManpuTableCount) {
        const int r = source - kManpuTableCount;
        return r < kManpuRegisterCount ? s.registers[static_cast<size_t>(r)] : 0;
    }
    return SubSpriteValue(slot, kManpuSubFromTable + source, 0);
}

// The operand of a moded operation: mode 0 sets it, 1 adds it to `current`, 2 takes the
// next value. Bytes are set unsigned and added signed.
int ModedValue(int slot, int mode, int size, int current) {
    ManpuSlot& s = gManpuSlots[slot];
    switch (mode) {
    case kManpuAbsolute:
        return size == 1 ? ReadByte(s) : ReadInt16(s);
    case kManpuRelative:
        return WrappingAdd(current, size == 1 ? ReadSignedByte(s) : ReadInt16(s));
    default:
        return NextManpuTableValue(slot);
    }
}

void SetSubSprite(int slot) {
    ManpuSlot& s = gManpuSlots[slot];
    const int index = ReadByte(s);
    int values[6];
    for (int& value : values)
        value = ReadInt16(s);
    // An index past the last sub-sprite still reads its values, tables included.
    ManpuSubSprite ignored;
    ManpuSubSprite& sub = index < kManpuSubSpriteCount ? s.subSprites[static_cast<size_t>(index)] : ignored;
    int* fields[6] = {&sub.pattern, &sub.x, &sub.y, &sub.alpha, &sub.zoom, &sub.rotation};
    for (int i = 0; i < 6; ++i)
        *fields[i] = SubSpriteValue(slot, values[i], *fields[i]);
}

// The end of a [ ] or { } loop: back to the body's start until the count runs out; a count
// of 0 loops for ever, once per pass.
int EndLoop(ManpuSlot& s, int& count) {
    if (count == 1) {
        ReadInt16(s);
    } else {
        s.pc = static_cast<uint16_t>(ReadInt16(s));
    }
    if (count == 0) return kManpuPassEnds;
    if (count > 0) --count;
    return kManpuGoOn;
}

void SetShake(int on) {
    if (on == 0) {
        gShake[kShakeMode] = 0;
    } else if (on == 1) {
        gShake[kShakeMode] = kShakeBackgroundOnly;
        gShake[kShakeAmplitude] = kSymbolShakeAmplitude;
    }
}

void PlayEffect(const ManpuSlot& s, int n) {
    if (n >= 1 && n <= static_cast<int>(s.seNames.size()))
        PlayMultiSound(s.seNames[static_cast<size_t>(n - 1)]);
}

int SetRegister(int slot, int mode) {
    ManpuSlot& s = gManpuSlots[slot];
    const int r = ReadByte(s);
    int ignored = 0;
    int& target = r < kManpuRegisterCount ? s.registers[static_cast<size_t>(r)] : ignored;
    target = ModedValue(slot, mode, 2, target);
    return kManpuGoOn;
}

} // namespace

int ExecuteManpuOp(int slot) {
    ManpuSlot& s = gManpuSlots[slot];
    // A run position past the code is its end.
    const int op =
        s.pc >= 0 && s.pc < s.code.length ? s.code.bytes[static_cast<size_t>(s.pc++)] : int{kManpuEnd};
    const auto moded = [&](int base, int size, int& field) {
        field = ModedValue(slot, op - base, size, field);
        return kManpuGoOn;
    };
    const auto angle = [&](int base, int& field) {
        field = ModedValue(slot, op - base, 1, field);
        if (op - base == kManpuRelative) field &= 0xFF;
        return kManpuGoOn;
    };
    switch (op) {
    case kManpuEnd:
        s.wait = 1;
        StopManpu(slot);
        return kManpuEnded;
    case kManpuPattern:
    case kManpuPattern + 1:
    case kManpuPattern + 2:
        moded(kManpuPattern, 1, s.pattern);
        s.wait = s.frameTime;
        return kManpuWaits;
    case kManpuX:
    case kManpuX + 1:
    case kManpuX + 2:
        return moded(kManpuX, 2, s.x);
    case kManpuY:
    case kManpuY + 1:
    case kManpuY + 2:
        return moded(kManpuY, 2, s.y);
    case kManpuAlpha:
    case kManpuAlpha + 1:
    case kManpuAlpha + 2:
        moded(kManpuAlpha, 1, s.alpha);
        s.alpha = std::clamp(s.alpha, 0, 255);
        return kManpuGoOn;
    case kManpuRotation:
    case kManpuRotation + 1:
    case kManpuRotation + 2:
        return angle(kManpuRotation, s.rotation);
    case kManpuWait:
        s.wait = ReadByte(s);
        if (s.wait == 0) s.wait = s.frameTime;
        return kManpuWaits;
    case kManpuFrameTime:
        s.frameTime = ReadByte(s);
        return kManpuGoOn;
    case kManpuLoopStart:
        s.loopCount = ReadInt16(s);
        return kManpuGoOn;
    case kManpuLoopEnd:
        return EndLoop(s, s.loopCount);
    case kManpuBlockStart:
        s.blockCount = ReadInt16(s);
        return kManpuGoOn;
    case kManpuBlockEnd:
        return EndLoop(s, s.blockCount);
    case kManpuZoom:
    case kManpuZoom + 1:
    case kManpuZoom + 2:
        return moded(kManpuZoom, 2, s.zoom);
    case kManpuHalt:
        gManpuWaitMode = kNoManpuWait;
        s.state = kManpuHalted;
        s.wait = 1;
        return kManpuPassEnds;
    case kManpuEndOfFrame:
        return kManpuPassEnds;
    case kManpuLayer:
        s.layer = ReadByte(s);
        return kManpuGoOn;
    case kManpuShake:
        SetShake(ReadByte(s));
        return kManpuGoOn;
    case kManpuSound:
        PlayEffect(s, ReadByte(s));
        return kManpuGoOn;
    case kManpuRegister:
    case kManpuRegister + 1:
    case kManpuRegister + 2:
        return SetRegister(slot, op - kManpuRegister);
    case kManpuSubSprite:
        SetSubSprite(slot);
        return kManpuGoOn;
    case kManpuRotationY:
    case kManpuRotationY + 1:
    case kManpuRotationY + 2:
        return angle(kManpuRotationY, s.rotationY);
    case kManpuRotationX:
    case kManpuRotationX + 1:
    case kManpuRotationX + 2:
        return angle(kManpuRotationX, s.rotationX);
    case kManpuDepth:
        s.depth = ReadInt16(s);
        return kManpuGoOn;
    default:
        return kManpuPassEnds;
    }
}

void StepManpu() {
    for (int pass = 0; pass <= std::max(gFramesBehind, 0); ++pass) {
        for (int slot = 0; slot < kManpuSlotCount; ++slot) {
            ManpuSlot& s = gManpuSlots[slot];
            if (s.state == kManpuStopped) continue;
            if (s.wait > 0 && --s.wait > 0) continue;
            if (s.state != kManpuRunning) continue;
            MarkFrameChanged();
            for (int op = 0; op < kOpsPerPass; ++op)
                if (ExecuteManpuOp(slot) != kManpuGoOn) break;
        }
    }
}

// The click runs the animations to their end and on through the chains their ends start, but it
// stops when a definition starts a second time: one that chains to itself (or a CLICK chain back
// to one before it) would otherwise be read again, and its pictures loaded again, at every end up
// to the step limit, all inside one frame. What that start began runs from the next frame.
void FinishManpuOnClick() {
    std::vector<std::string> started(std::begin(gManpuRunning), std::end(gManpuRunning));
    uint32_t chainStarts = gManpuChainStarts;
    for (int step = 0; step < kClickStepLimit && gManpuWaitMode != kNoManpuWait; ++step) {
        StepManpu();
        if (gManpuChainStarts == chainStarts) continue;
        chainStarts = gManpuChainStarts;
        if (std::ranges::find(started, gManpuLastChain) != started.end()) return;
        started.push_back(gManpuLastChain);
    }
}
