// The compiled-script image: a 16-byte header, the code records, the label offsets, the
// string table and the label names. Reader and writer sit side by side so that the loader
// and the compiler always agree on the layout.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct CompiledScript {
    std::vector<uint8_t> code;
    std::vector<uint16_t> labelOffsets;  // one per label, in label-number order
    std::vector<std::string> strings;    // Shift-JIS, no NUL inside
    std::vector<std::string> labelNames; // as many as labelOffsets
    uint16_t sourceLineCount = 0;
};

constexpr int kScriptImageHeaderSize = 16;
// Offset of the u16 source-line count in the header; the archive packer sums these.
constexpr int kScriptImageLineCountOffset = 12;

// A case table (SELECT, CLICKMAP, SWITCH, CJMP) holds at most kChoiceCapacity cases: the
// compiler refuses a larger one where the author wrote it, and no image may carry one.
constexpr const char* kTooManyCasesMessage = "選択肢が30を超えた。";

// Reads an image of `size` bytes. Fails, with *problem saying why, when a count or size
// passes the bytes or does not fit a script slot (code over 60000 bytes, over 256 labels, a
// case table over kChoiceCapacity cases).
bool ReadScriptImage(const uint8_t* data, size_t size, CompiledScript* image, std::string* problem);

// Writes an image; fails, with *problem, for anything ReadScriptImage would refuse.
bool WriteScriptImage(const CompiledScript& image, std::vector<uint8_t>* bytes, std::string* problem);

// Replaces the contents of script slot `slot`; label offsets from the image's label count on
// keep their previous values.
void StoreScriptImageInSlot(const CompiledScript& image, int slot);
