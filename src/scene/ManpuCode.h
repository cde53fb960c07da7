// The byte code of a comic-symbol animation: one operation byte, then its operands
// (little-endian). Operations with modes take base + mode: 0 an absolute value, 1 a relative
// one, 2 a source byte (table 0..9, or 10 + register 0..9).
#pragma once

#include <array>
#include <cstdint>
#include <string>

enum ManpuOp : uint8_t {
    kManpuEnd = 0,
    kManpuPattern = 1,
    kManpuX = 4,
    kManpuY = 7,
    kManpuAlpha = 10,
    kManpuRotation = 13,
    kManpuWait = 16,
    kManpuFrameTime = 17,
    kManpuLoopStart = 18,
    kManpuLoopEnd = 19,
    kManpuBlockStart = 20,
    kManpuBlockEnd = 21,
    kManpuZoom = 22,
    kManpuHalt = 25,
    kManpuEndOfFrame = 26,
    kManpuLayer = 27,
    kManpuShake = 28,
    kManpuSound = 29,
    kManpuRegister = 30,
    kManpuSubSprite = 33,
    kManpuRotationY = 34,
    kManpuRotationX = 37,
    kManpuDepth = 40,
};

enum ManpuOperandMode { kManpuAbsolute = 0, kManpuRelative = 1, kManpuSource = 2 };

// Sub-sprite values beyond the number range: the next value of table t, register r, or
// the value left as it is.
constexpr int kManpuSubFromTable = 31000;
constexpr int kManpuSubFromRegister = 31010;
constexpr int kManpuSubUnchanged = 32000;

struct ManpuCode {
    static constexpr int kCapacity = 1000;
    std::array<uint8_t, kCapacity> bytes{};
    int length = 0;
    // Where the body of the open [ and { loops starts; one of each kind.
    int loopStart = 0;
    int blockStart = 0;
    // Set once the code ran out of room; the rest of the definition is dropped.
    bool full = false;
    // The definition line being compiled, for error texts.
    std::string line;
};

// Appends one command's byte code. Commands outside the set become an end operation and a
// report naming the line.
void CompileManpuCommand(const std::string& text, ManpuCode& code);
// Closes the code with an end operation; there is always room for it.
void CloseManpuCode(ManpuCode& code);
