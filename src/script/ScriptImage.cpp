/*
 * Converts compiled scripts between a byte image and a CompiledScript, and copies a CompiledScript
 * into a global script slot. The image is a header, the code bytes, one 16-bit little-endian
 * offset per label, then the strings and the label names, each ending in a NUL byte.
 * ReadScriptImage and WriteScriptImage apply the same slot limits on code size and label count, so
 * an image that passes one fits the other. StoreScriptImageInSlot does no checks of its own and
 * relies on those limits.
 */
#include "script/ScriptImage.h"

#include <algorithm>

#include "kit/format/ByteReader.h"
#include "core/Global.h"

namespace {

// Stores the message and returns false, so a failing check can end its caller in one return
// statement.
bool Fail(std::string* problem, const std::string& text) {
    *problem = text;
    return false;
}

// Reads count NUL-ended texts from offset onward and moves offset past the last one, so the label
// names are read right after the strings.
bool ReadTexts(const ByteReader& in, uint64_t* offset, uint32_t count, const char* what,
               std::vector<std::string>* texts, std::string* problem) {
    texts->resize(count);
    for (uint32_t i = 0; i < count; ++i)
        if (!in.Text(*offset, &(*texts)[i], offset))
            return Fail(problem, std::string(what) + " " + std::to_string(i) + " of " +
                                     std::to_string(count) + " has no end before the end of the image");
    return true;
}

// A NUL inside a text would end it early when read back, shifting every later text and breaking
// the counts.
bool HasNul(const std::vector<std::string>& texts) {
    return std::any_of(texts.begin(), texts.end(),
                       [](const std::string& t) { return t.find('\0') != std::string::npos; });
}

} // namespace

bool ReadScriptImage(const uint8_t* data, size_t size, CompiledScript* image, std::string* problem) {
    ByteReader in(data, size);
    int32_t codeSize = 0;
    uint16_t stringCount = 0, labelCount = 0;
    // The header's first field, the size after the header, is not read; the counts and code size
    // come from offsets 4, 8 and 10.
    if (!in.I32(4, &codeSize) || !in.U16(8, &stringCount) || !in.U16(10, &labelCount) ||
        !in.U16(kScriptImageLineCountOffset, &image->sourceLineCount))
        return Fail(problem, "the image is shorter than its header");
    if (codeSize < 0 || codeSize > kScriptCodeCapacity)
        return Fail(problem, "code of " + std::to_string(codeSize) + " bytes does not fit a script slot (" +
                                 std::to_string(kScriptCodeCapacity) + ")");
    if (labelCount > kScriptLabelCapacity)
        return Fail(problem, std::to_string(labelCount) + " labels do not fit a script slot (" +
                                 std::to_string(kScriptLabelCapacity) + ")");
    const uint8_t* code = nullptr;
    if (!in.Bytes(kScriptImageHeaderSize, static_cast<uint64_t>(codeSize), &code))
        return Fail(problem, "the code passes the end of the image");
    image->code.assign(code, code + codeSize);

    // The label offsets follow the code directly, two bytes each.
    uint64_t offset = kScriptImageHeaderSize + static_cast<uint64_t>(codeSize);
    image->labelOffsets.resize(labelCount);
    for (uint16_t k = 0; k < labelCount; ++k)
        if (!in.U16(offset + 2u * k, &image->labelOffsets[k]))
            return Fail(problem, "the label offsets pass the end of the image");
    offset += 2u * labelCount;
    return ReadTexts(in, &offset, stringCount, "string", &image->strings, problem) &&
           ReadTexts(in, &offset, labelCount, "label name", &image->labelNames, problem);
}

bool WriteScriptImage(const CompiledScript& image, std::vector<uint8_t>* bytes, std::string* problem) {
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
    // The string count is stored in 16 bits, so 65535 is the most it can record.
    if (image.strings.size() > 0xFFFF) return Fail(problem, "more than 65535 strings");
    if (HasNul(image.strings) || HasNul(image.labelNames)) return Fail(problem, "a text holds a NUL byte");

    std::vector<uint8_t>& out = *bytes;
    // The header is zero-filled first and its fields are written last, once the total size is
    // known.
    out.assign(kScriptImageHeaderSize, 0);
    out.insert(out.end(), image.code.begin(), image.code.end());
    for (uint16_t offset : image.labelOffsets) {
        // Low byte first, matching the little-endian U16 that ReadScriptImage uses.
        out.push_back(static_cast<uint8_t>(offset));
        out.push_back(static_cast<uint8_t>(offset >> 8));
    }
    for (const auto* texts : {&image.strings, &image.labelNames})
        for (const std::string& text : *texts) {
            out.insert(out.end(), text.begin(), text.end());
            out.push_back(0);
        }
    // The size after the header. For example, 3 code bytes, one label offset and the single string
    // "ab" give 3 + 2 + 3 = 8.
    StoreU32(out, 0, static_cast<uint32_t>(out.size() - kScriptImageHeaderSize));
    StoreU32(out, 4, static_cast<uint32_t>(image.code.size()));
    StoreU16(out, 8, static_cast<uint32_t>(image.strings.size()));
    StoreU16(out, 10, static_cast<uint32_t>(image.labelOffsets.size()));
    StoreU16(out, kScriptImageLineCountOffset, image.sourceLineCount);
    return true;
}

void StoreScriptImageInSlot(const CompiledScript& image, int slot) {
    std::vector<uint8_t>& code = gScriptSlots[slot].code;
    // The code buffer grows to full capacity but never shrinks. Bytes past codeSize may still hold
    // an earlier script, so codeSize marks where the valid code ends.
    if (code.size() < static_cast<size_t>(kScriptCodeCapacity)) code.resize(kScriptCodeCapacity);
    std::copy(image.code.begin(), image.code.end(), code.begin());
    gScriptSlots[slot].codeSize = static_cast<int>(image.code.size());
    gScriptSlots[slot].strings.Clear();
    gScriptSlots[slot].labelNames.Clear();
    // Label offsets are written by index into the slot's existing array, so the label count must
    // stay within kScriptLabelCapacity.
    for (size_t k = 0; k < image.labelOffsets.size(); ++k)
        gScriptSlots[slot].labelOffsets[k] = image.labelOffsets[k];
    for (const std::string& text : image.strings)
        gScriptSlots[slot].strings.Add(text);
    for (const std::string& name : image.labelNames)
        gScriptSlots[slot].labelNames.Add(name);
}
