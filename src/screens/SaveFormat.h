// The byte layouts of the system save "save00.sav" and the slot saves "saveNN.sav", each
// described once for reading and writing. Internal to the save unit and its tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class Serializer;

constexpr int kSystemSaveSize = 78629;
// The CRC covers everything before it; the system bytes after it are not covered.
constexpr int kSystemSaveCrcOffset = 68625;
constexpr int kSystemByteCount = 10000;
constexpr int kSlotHeaderSize = 32768;
// A slot file is this plus its thumbnail's bytes.
constexpr int kSlotFixedSize = 100018;
// Slots 1 to 200 may exist.
constexpr int kSaveSlotCapacity = 200;

struct SystemSave {
    uint32_t carried = 0; // kept from the file it replaces; nothing reads it
    std::vector<uint8_t> readFlags = std::vector<uint8_t>(65536);
    std::vector<uint8_t> seenFlags = std::vector<uint8_t>(2048);
    std::vector<uint8_t> reservedFlags = std::vector<uint8_t>(512);
    std::vector<uint8_t> flagE = std::vector<uint8_t>(125);
    int32_t settings[100] = {};
    uint32_t crc = 0;
    std::vector<uint8_t> systemBytes = std::vector<uint8_t>(kSystemByteCount);
};
void SerializeSystemSave(Serializer& s, SystemSave& save);
// The CRC of the covered bytes of a whole system save.
uint32_t SystemSaveCrc(const std::vector<uint8_t>& bytes);

struct SavedBacklogEntry {
    std::string chars, scene, voices, text;
};

// The header texts in their file order; the backlog newest first.
struct SaveHeader {
    std::string dateLine;
    std::string scriptName;
    std::string callStackNames[10];
    std::string bgName, overlayName, ruleName;
    std::string spriteNames[40];
    std::string speakerName, lastVoiceName, thumbnailName;
    std::string pageText;
    std::string scriptTexts[6];
    std::string loopSeName;
    std::string objectNames[32];
    std::string faceName, customWindowImageName, pageSpeaker, pageVoices, bgAnimName, loopVoiceName;
    std::string manpuRunning[5];
    std::string manpuChained[5];
    std::vector<SavedBacklogEntry> backlog;
};

struct SlotSave {
    SaveHeader header;
    std::vector<uint8_t> thumbnail; // width x height x 4 bytes, B, G, R, A
    int16_t v[10000] = {};
    std::vector<uint8_t> b = std::vector<uint8_t>(30000);
    std::vector<uint8_t> flagF = std::vector<uint8_t>(1250);
    int32_t d[1000] = {};
    int32_t r[1000] = {};
    int16_t l[1000] = {};
    int32_t sCopy[500] = {}; // the L block's second half: S[0..499] once more
    int32_t s[1000] = {};
};
// The header alone, in its 32768 bytes: what a slot file holds of variable length.
bool SerializeSaveHeader(Serializer& s, SaveHeader& header);
// thumbnailBytes is the game definition's thumbnail size in bytes. Saving cuts the backlog
// to what fits the header. False when a block or a header text does not fit.
bool SerializeSlotSave(Serializer& s, SlotSave& save, uint64_t thumbnailBytes);
