/*
 * Reads and writes the compiled-script image with one Serializer pass that runs in both
 * directions, and copies an image into a script slot. SyncScriptImage goes through the header, the
 * code, the label offsets, the strings and the label names in that order. It refuses counts that
 * pass the bytes or do not fit a slot, and case tables over kChoiceCapacity. WriteScriptImage
 * first refuses what the header's fields cannot hold, then runs the same pass over a copy.
 * StoreScriptImageInSlot writes into gScriptSlots[slot].
 */
#include "core/ScriptImage.h"

#include <algorithm>

#include "core/Global.h"
#include "core/OpcodeNumbers.h"
#include "kit/format/Serializer.h"

namespace {

bool Fail(std::string* problem, const std::string& text) {
    *problem = text;
    return false;
}

// On load, count texts are read into the resized vector. On write, count is already the vector's
// size, so the resize changes nothing.
bool SyncTexts(Serializer& s, std::vector<std::string>& texts, uint16_t count, const char* what,
               std::string* problem) {
    texts.resize(count);
    for (uint16_t i = 0; i < count; ++i) {
        s.Text(texts[i]);
        if (!s.Ok())
            return Fail(problem, std::string(what) + " " + std::to_string(i) + " of " +
                                     std::to_string(count) + " has no end before the end of the image");
    }
    return true;
}

// A record: u16 source line, the length byte, then the opcode and its operands.
constexpr size_t kRecordHeaderSize = 4;

// Offset of the case count from a record's start, 0 for records without a case table.
size_t CaseCountOffset(Opcode opcode) {
    switch (opcode) {
    case Opcode::kSelect:
    case Opcode::kClickMap:
    case Opcode::kCaseJump:
        return kRecordHeaderSize + 2;
    case Opcode::kSwitch:
        return kRecordHeaderSize;
    default:
        return 0;
    }
}

// False, with the source line of the first case table whose cases overflow a choice set.
bool CaseTablesFit(const std::vector<uint8_t>& code, std::string* problem) {
    // Each record takes 3 bytes plus its length byte, and the walk stops once fewer than 4 bytes
    // (a record header) remain.
    for (size_t p = 0; p + kRecordHeaderSize <= code.size(); p += 3 + size_t{code[p + 2]}) {
        const size_t countAt = p + CaseCountOffset(static_cast<Opcode>(code[p + 3]));
        // countAt > p skips opcodes without a case table, and a count is checked only where it
        // lies within the code. Lines are stored from 0, hence the + 1.
        if (countAt > p && countAt < code.size() && code[countAt] > kChoiceCapacity)
            return Fail(problem, "the case table of line " +
                                     std::to_string((code[p] | code[p + 1] << 8) + 1) + " has more than " +
                                     std::to_string(kChoiceCapacity) + " cases");
    }
    return true;
}

// The image in both directions. The header's first word, the size of everything after the
// header, is read by nobody; the writer puts it in at the end.
bool SyncScriptImage(Serializer& s, CompiledScript& image, std::string* problem) {
    uint32_t bodySize = 0;
    int32_t codeSize = static_cast<int32_t>(image.code.size());
    uint16_t stringCount = static_cast<uint16_t>(image.strings.size());
    uint16_t labelCount = static_cast<uint16_t>(image.labelOffsets.size());
    s.U32(bodySize);
    s.I32(codeSize);
    s.U16(stringCount);
    s.U16(labelCount);
    s.U16(image.sourceLineCount);
    // The fields take 4 + 4 + 2 + 2 + 2 + 2 bytes, which make the 16-byte header with the line
    // count at offset 12.
    s.Reserved(2);
    if (!s.Ok()) return Fail(problem, "the image is shorter than its header");
    // On load, codeSize comes from the image and may be negative.
    if (codeSize < 0 || codeSize > kScriptCodeCapacity)
        return Fail(problem, "code of " + std::to_string(codeSize) + " bytes does not fit a script slot (" +
                                 std::to_string(kScriptCodeCapacity) + ")");
    if (labelCount > kScriptLabelCapacity)
        return Fail(problem, std::to_string(labelCount) + " labels do not fit a script slot (" +
                                 std::to_string(kScriptLabelCapacity) + ")");
    s.Bytes(image.code, static_cast<uint64_t>(codeSize));
    if (!s.Ok()) return Fail(problem, "the code passes the end of the image");
    // Runs on write too, so a writer refuses what a reader would.
    if (!CaseTablesFit(image.code, problem)) return false;
    image.labelOffsets.resize(labelCount);
    for (uint16_t& offset : image.labelOffsets)
        s.U16(offset);
    if (!s.Ok()) return Fail(problem, "the label offsets pass the end of the image");
    if (!SyncTexts(s, image.strings, stringCount, "string", problem) ||
        !SyncTexts(s, image.labelNames, labelCount, "label name", problem))
        return false;
    // The body size is known only now: everything written after the 16-byte header, patched into
    // offset 0.
    if (!s.IsLoading()) s.Writer().PutU32(0, static_cast<uint32_t>(s.Position() - kScriptImageHeaderSize));
    return true;
}

bool HasNul(const std::vector<std::string>& texts) {
    return std::any_of(texts.begin(), texts.end(),
                       [](const std::string& t) { return t.find('\0') != std::string::npos; });
}

} // namespace

bool ReadScriptImage(const uint8_t* data, size_t size, CompiledScript* image, std::string* problem) {
    ByteReader in(data, size);
    Serializer s(in);
    return SyncScriptImage(s, *image, problem);
}

bool WriteScriptImage(const CompiledScript& image, std::vector<uint8_t>* bytes, std::string* problem) {
    // What the sizes of the header cannot say, and what a reader would refuse.
    if (image.code.size() > static_cast<size_t>(kScriptCodeCapacity))
        return Fail(problem, "code of " + std::to_string(image.code.size()) +
                                 " bytes does not fit a script slot (" + std::to_string(kScriptCodeCapacity) +
                                 ")");
    if (image.labelOffsets.size() > static_cast<size_t>(kScriptLabelCapacity))
        return Fail(problem, std::to_string(image.labelOffsets.size()) +
                                 " labels do not fit a script slot (" + std::to_string(kScriptLabelCapacity) +
                                 ")");
    if (image.labelNames.size() != image.labelOffsets.size())
        return Fail(problem, "label names and label offsets differ in number");
    // The header stores counts as u16.
    if (image.strings.size() > 0xFFFF) return Fail(problem, "more than 65535 strings");
    if (HasNul(image.strings) || HasNul(image.labelNames)) return Fail(problem, "a text holds a NUL byte");

    // Cleared so that the image starts at offset 0, where the body size is patched.
    bytes->clear();
    ByteWriter out(bytes);
    Serializer s(out);
    // SyncScriptImage takes a writable image because loading fills it; the copy lets a const image
    // go through the same pass.
    CompiledScript copy = image;
    return SyncScriptImage(s, copy, problem);
}

void StoreScriptImageInSlot(const CompiledScript& image, int slot) {
    std::vector<uint8_t>& code = gScriptSlots[slot].code;
    // The slot's code buffer only grows; bytes past the new codeSize keep what an earlier script
    // left there.
    if (code.size() < static_cast<size_t>(kScriptCodeCapacity)) code.resize(kScriptCodeCapacity);
    std::copy(image.code.begin(), image.code.end(), code.begin());
    gScriptSlots[slot].codeSize = static_cast<int>(image.code.size());
    gScriptSlots[slot].strings.Clear();
    gScriptSlots[slot].labelNames.Clear();
    for (size_t k = 0; k < image.labelOffsets.size(); ++k)
        gScriptSlots[slot].labelOffsets[k] = image.labelOffsets[k];
    for (const std::string& text : image.strings)
        gScriptSlots[slot].strings.Add(text);
    for (const std::string& name : image.labelNames)
        gScriptSlots[slot].labelNames.Add(name);
}
