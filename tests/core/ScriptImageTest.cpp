/*
 * Tests the byte image of a compiled script. WriteScriptImage lays out a sixteen-byte header of
 * sizes and counts, then the code, two-byte label offsets, NUL-ended strings and NUL-ended label
 * names, and ReadScriptImage turns that back into a CompiledScript. Sample gives the image most
 * tests share. WithCaseTable builds code holding one case table, so the thirty-case limit can be
 * checked on both sides. StoreScriptImageInSlot copies a read image into a global script slot.
 */
#include <gtest/gtest.h>

#include "core/Global.h"
#include "core/ScriptImage.h"

namespace {

using Bytes = std::vector<uint8_t>;

CompiledScript Sample() {
    CompiledScript image;
    image.code = {3, 0, 2, 7, 0, 0};
    image.labelOffsets = {6};
    image.labelNames = {"LOOP"};
    image.strings = {"\x82\xA0", "", "end"};
    image.sourceLineCount = 9;
    return image;
}

TEST(ScriptImage, LayoutOfAWrittenImage) {
    Bytes bytes;
    std::string problem;
    ASSERT_TRUE(WriteScriptImage(Sample(), &bytes, &problem)) << problem;
    // The first word counts what follows the header: 6 code bytes, 2 for the one label offset, 3 +
    // 1 + 4 for the three strings and 5 for the label name, 21 in all. Every field is written low
    // byte first.
    const Bytes expected = {21, 0,   0,   0, // bytes after the header
                            6,  0,   0,   0, // code size
                            3,  0,           // strings
                            1,  0,           // labels
                            9,  0,           // source lines
                            0,  0,           // always 0
                            3,  0,   2,   7,   0, 0,   6,   0,   0x82, 0xA0, 0,
                            0,  'e', 'n', 'd', 0, 'L', 'O', 'O', 'P',  0};
    EXPECT_EQ(bytes, expected);
}

TEST(ScriptImage, RoundTripsThroughTheReader) {
    Bytes bytes;
    std::string problem;
    ASSERT_TRUE(WriteScriptImage(Sample(), &bytes, &problem));
    CompiledScript read;
    ASSERT_TRUE(ReadScriptImage(bytes.data(), bytes.size(), &read, &problem)) << problem;
    const CompiledScript original = Sample();
    EXPECT_EQ(read.code, original.code);
    EXPECT_EQ(read.labelOffsets, original.labelOffsets);
    EXPECT_EQ(read.labelNames, original.labelNames);
    EXPECT_EQ(read.strings, original.strings);
    EXPECT_EQ(read.sourceLineCount, 9);
}

TEST(ScriptImage, EmptyDefinitionListLoadsWithOneCodeByte) {
    CompiledScript empty;
    empty.code = {0};
    Bytes bytes;
    std::string problem;
    ASSERT_TRUE(WriteScriptImage(empty, &bytes, &problem));
    // Header plus the one code byte: 16 + 1 = 17.
    EXPECT_EQ(bytes.size(), 17u);
    CompiledScript read;
    ASSERT_TRUE(ReadScriptImage(bytes.data(), bytes.size(), &read, &problem)) << problem;
    // A string put in the slot beforehand shows that storing the image replaces the slot's strings
    // rather than adding to them.
    gScriptSlots[1].strings.Add("left over");
    StoreScriptImageInSlot(read, 1);
    EXPECT_EQ(gScriptSlots[1].codeSize, 1);
    EXPECT_EQ(gScriptSlots[1].strings.Count(), 0);
    // The slot's code buffer keeps its full capacity whatever the image's code size.
    EXPECT_EQ(gScriptSlots[1].code.size(), static_cast<size_t>(kScriptCodeCapacity));
}

TEST(ScriptImage, WriterRefusesWhatNoSlotHolds) {
    struct Case {
        const char* what;
        std::function<void(CompiledScript&)> change;
    };
    // Each case breaks one limit of Sample: code over 60000 bytes, over 256 labels, unequal name
    // and offset counts, or a NUL that a NUL-ended string cannot hold.
    const Case cases[] = {
        {"code over 60000 bytes", [](CompiledScript& s) { s.code.resize(60001); }},
        {"257 labels",
         [](CompiledScript& s) {
             s.labelOffsets.assign(257, 0);
             s.labelNames.assign(257, "L");
         }},
        {"names and offsets differ", [](CompiledScript& s) { s.labelNames.push_back("EXTRA"); }},
        {"NUL in a string", [](CompiledScript& s) { s.strings.push_back(std::string("a\0b", 3)); }},
    };
    for (const Case& c : cases) {
        CompiledScript image = Sample();
        c.change(image);
        Bytes bytes;
        std::string problem;
        EXPECT_FALSE(WriteScriptImage(image, &bytes, &problem)) << c.what;
        EXPECT_FALSE(problem.empty()) << c.what;
    }
    // Exactly 60000 code bytes and 256 labels are written and read back, so both limits are
    // inclusive.
    CompiledScript full = Sample();
    full.code.resize(60000);
    full.labelOffsets.assign(256, 1);
    full.labelNames.assign(256, "L");
    Bytes bytes;
    std::string problem;
    ASSERT_TRUE(WriteScriptImage(full, &bytes, &problem)) << "the limits themselves fit";
    CompiledScript read;
    EXPECT_TRUE(ReadScriptImage(bytes.data(), bytes.size(), &read, &problem)) << problem;
}

// A remark, then a case table record of source line 5 (index 4) with `cases` cases: the
// opcode, its lead operand bytes, the count, the case positions and the end position.
CompiledScript WithCaseTable(int opcode, int leadBytes, int cases) {
    CompiledScript image;
    // The ninth byte is the record's length from the opcode to the end position, 2 + lead + 2 ×
    // (cases + 1); for 30 cases and two lead bytes that is 66.
    image.code = {0,
                  0,
                  3,
                  2,
                  0xFF,
                  0xFF,
                  4,
                  0,
                  static_cast<uint8_t>(2 + leadBytes + 2 * (cases + 1)),
                  static_cast<uint8_t>(opcode)};
    image.code.reserve(image.code.size() + static_cast<size_t>(leadBytes + 2 * (cases + 1) + 2));
    image.code.insert(image.code.end(), static_cast<size_t>(leadBytes), 0xFF);
    image.code.push_back(static_cast<uint8_t>(cases));
    image.code.insert(image.code.end(), static_cast<size_t>(2 * (cases + 1)), 0);
    image.code.push_back(0);
    return image;
}

TEST(ScriptImage, CaseTablesOverThirtyCasesAreRefused) {
    const struct {
        int opcode;
        int leadBytes;
    } kTables[] = {{33, 2}, {34, 2}, {42, 0}, {52, 2}};
    // Opcodes 33, 34 and 52 have two lead bytes before the count and 42 has none.
    for (const auto& table : kTables) {
        Bytes bytes;
        std::string problem;
        EXPECT_FALSE(WriteScriptImage(WithCaseTable(table.opcode, table.leadBytes, 31), &bytes, &problem))
            << table.opcode;
        EXPECT_EQ(problem, "the case table of line 5 has more than 30 cases");

        ASSERT_TRUE(WriteScriptImage(WithCaseTable(table.opcode, table.leadBytes, 30), &bytes, &problem));
        CompiledScript read;
        ASSERT_TRUE(ReadScriptImage(bytes.data(), bytes.size(), &read, &problem)) << problem;
        // Code begins right after the header, and the count follows the ten bytes before the lead
        // operands, so patching it to 31 checks that the reader keeps the writer's limit.
        const size_t countByte = kScriptImageHeaderSize + 10 + static_cast<size_t>(table.leadBytes);
        ASSERT_EQ(bytes[countByte], 30);
        bytes[countByte] = 31;
        problem.clear();
        EXPECT_FALSE(ReadScriptImage(bytes.data(), bytes.size(), &read, &problem)) << table.opcode;
        EXPECT_EQ(problem, "the case table of line 5 has more than 30 cases");
    }
}

TEST(ScriptImage, ReaderRefusesEveryCut) {
    Bytes bytes;
    std::string problem;
    ASSERT_TRUE(WriteScriptImage(Sample(), &bytes, &problem));
    // Any image cut before its last NUL is refused; a cut never reads past what is there.
    for (size_t size = 0; size < bytes.size(); ++size) {
        Bytes cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
        CompiledScript read;
        EXPECT_FALSE(ReadScriptImage(cut.data(), cut.size(), &read, &problem)) << size;
    }
}

} // namespace
