/*
 * Maps each 16-bit script address onto the global arrays by comparing it with the range bases in
 * ascending order, so each if-chain must follow that order. Reads below kVarBaseQ share
 * ReadStoredValue; above it, expressions draw random numbers and operands get literals. Bit ranges
 * go through bounds-checked helpers, and the resets clear arrays with memset in two tiers: the
 * play-through, and the player's system-save part.
 */
#include "core/ScriptVariables.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "core/Global.h"
#include "core/ScriptRandom.h"
#include "core/ScriptReporter.h"
#include "kit/Sjis.h"

namespace {

// B0 to B19999 belong to the game in progress; the system bytes after them stay.
constexpr int kGameByteCount = 20000;

// Returns 0 so that readers can return it directly as the value of a bad address.
int ReportOutOfRange() {
    ReportScriptMessage(kRunTimeMessage, Utf8ToSjis("変数範囲外エラー"));
    return 0;
}

bool InBits(std::span<const uint8_t> bits, int index) {
    // Checks the byte that holds the bit: with 3 bytes, indexes 0 to 23 pass and 24 fails.
    // Negative indexes fail before the division.
    return index >= 0 && static_cast<size_t>(index) / 8 < bits.size();
}

int TestBit(std::span<const uint8_t> bits, int index) {
    if (!InBits(bits, index)) return 0;
    // Bit index % 8 of byte index / 8, least significant bit first: index 10 is bit 2 of byte 1.
    return (bits[static_cast<size_t>(index) / 8] >> (index % 8)) & 1;
}

void SetBit(std::span<uint8_t> bits, int index) {
    if (!InBits(bits, index)) return;
    uint8_t& byte = bits[static_cast<size_t>(index) / 8];
    byte = static_cast<uint8_t>(byte | (1u << (index % 8)));
}

void ClearBit(std::span<uint8_t> bits, int index) {
    if (!InBits(bits, index)) return;
    uint8_t& byte = bits[static_cast<size_t>(index) / 8];
    byte = static_cast<uint8_t>(byte & ~(1u << (index % 8)));
}

int16_t& VariableL(int address) {
    // L is stored as rows of 100, so address 54250 gives element 250, which is gVarL[2][50].
    int element = address - kVarBaseL;
    return gVarL[element / 100][element % 100];
}

// The ranges below kVarBaseQ, which all three accessors share; the caller has checked
// that the address lies in 0 to kVarBaseQ - 1.
int ReadStoredValue(int address) {
    if (address < kVarBaseB) return gVarV[address];
    if (address < kVarBaseF) return gVarB[address - kVarBaseB];
    if (address < kVarBaseE) return TestBit(gFlagF, address - kVarBaseF);
    if (address < kVarBaseD) return TestBit(gFlagE, address - kVarBaseE);
    if (address < kVarBaseR) return gVarD[address - kVarBaseD];
    if (address < kVarBaseS) return gVarR[address - kVarBaseR];
    if (address < kVarBaseL) return gVarS[address - kVarBaseS];
    if (address < kVarBaseG) return VariableL(address);
    return gVarG[address - kVarBaseG];
}

} // namespace

int GetVariableValue(int address) {
    // Expressions accept addresses up to kRandomAddressLast; the literal range above it is only
    // for operands.
    if (address < 0 || address > kRandomAddressLast) return ReportOutOfRange();
    if (address < kVarBaseQ) return ReadStoredValue(address);
    // Q0 would divide by zero; it can only come from a hand-written operand.
    int range = address - kVarBaseQ;
    // Q6 is address 55106, which gives a range of 6 and a result of 0 to 5.
    return range == 0 ? 0 : NextRandom() % range;
}

int GetOperandValue(int address) {
    // Tested first because 0xFFFF lies above kLiteralAddressLast and would otherwise be reported
    // as out of range.
    if (address == kNoVariable) return -1;
    if (address < 0 || address > kLiteralAddressLast) return ReportOutOfRange();
    if (address < kVarBaseQ) return ReadStoredValue(address);
    // Address 55142 gives the literal 42; no random number is drawn here.
    return address - kVarBaseQ;
}

int SetVariableValue(int address, int value) {
    // Q and everything above it cannot be written, whether random or literal.
    if (address < 0 || address >= kVarBaseQ) {
        ReportOutOfRange();
        return 1;
    }
    if (address < kVarBaseB) {
        // V and L keep only the low 16 bits of the value, so 70000 is stored as 4464.
        gVarV[address] = static_cast<int16_t>(value);
    } else if (address < kVarBaseF) {
        // B variables are read only for scripts.
    } else if (address < kVarBaseE) {
        // Any nonzero value sets the flag, so 5 and 1 store the same bit.
        if (value != 0)
            SetBit(gFlagF, address - kVarBaseF);
        else
            ClearBit(gFlagF, address - kVarBaseF);
    } else if (address < kVarBaseD) {
        // E flags are cleared only through ClearEFlag.
        if (value != 0) SetBit(gFlagE, address - kVarBaseE);
    } else if (address < kVarBaseR) {
        gVarD[address - kVarBaseD] = value;
    } else if (address < kVarBaseS) {
        gVarR[address - kVarBaseR] = value;
    } else if (address < kVarBaseL) {
        gVarS[address - kVarBaseS] = value;
    } else if (address < kVarBaseG) {
        VariableL(address) = static_cast<int16_t>(value);
    } else {
        gVarG[address - kVarBaseG] = value;
    }
    return 0;
}

void SetEFlag(int index) {
    SetBit(gFlagE, index);
}
void ClearEFlag(int index) {
    ClearBit(gFlagE, index);
}
int TestEFlag(int index) {
    return TestBit(gFlagE, index);
}
void SetFFlag(int index) {
    SetBit(gFlagF, index);
}
void ClearFFlag(int index) {
    ClearBit(gFlagF, index);
}
void SetSeenFlag(int index) {
    SetBit(gSeenFlags, index);
}
void ClearSeenFlag(int index) {
    ClearBit(gSeenFlags, index);
}
int TestSeenFlag(int index) {
    return TestBit(gSeenFlags, index);
}
void SetReadFlag(int index) {
    SetBit(gReadFlags, index);
}
void ClearReadFlag(int index) {
    ClearBit(gReadFlags, index);
}
int TestReadFlag(int index) {
    return TestBit(gReadFlags, index);
}

void ResetScriptVariables() {
    ResetPlayThroughVariables();
    // Zeroed here because ResetPlayThroughVariables puts the saved rate back.
    gVarS[RefreshRate] = 0;
    // Clears the system bytes after B19999, which the play-through reset leaves alone.
    std::memset(gVarB + kGameByteCount, 0, sizeof gVarB - kGameByteCount);
    ClearPlayerAreas();
}

void ResetPlayThroughVariables() {
    // Read before gVarS is cleared below, then written back at the end.
    const int refreshRate = gVarS[RefreshRate];
    std::memset(gVarV, 0, sizeof gVarV);
    std::memset(gVarB, 0, kGameByteCount);
    std::memset(gFlagF, 0, sizeof gFlagF);
    std::memset(gVarS, 0, sizeof gVarS);
    std::memset(gVarR, 0, sizeof gVarR);
    std::memset(gVarD, 0, sizeof gVarD);
    std::memset(gVarL, 0, sizeof gVarL);
    // The display's rate is a fact about the machine, not about the play-through.
    gVarS[RefreshRate] = refreshRate;
}

void ClearPlayerAreas() {
    std::memset(gFlagE, 0, sizeof gFlagE);
    std::memset(gVarG, 0, sizeof gVarG);
    std::memset(gReadFlags, 0, sizeof gReadFlags);
    std::memset(gSeenFlags, 0, sizeof gSeenFlags);
    std::memset(gReservedFlags, 0, sizeof gReservedFlags);
}
