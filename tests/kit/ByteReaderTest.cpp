/*
 * Tests that ByteReader reads little-endian integers and NUL-ended text only inside its bytes, and
 * that ByteWriter appends what the reader reads and patches only bytes it already has. They also
 * check that Serializer runs one record description, SyncSample, to write through a ByteWriter or
 * read through a ByteReader. A payload longer than its size field fails the write, and input cut
 * short fails the read, which leaves the fields after the break as they were.
 */
#include <gtest/gtest.h>

#include "kit/format/ByteReader.h"
#include "kit/format/ByteWriter.h"
#include "kit/format/Serializer.h"

namespace {

TEST(ByteReader, ReadsLittleEndianInsideOnly) {
    // 0x34, 0x12 read as U16 give 0x1234, and 0xFE, 0xFF read as I16 give 0xFFFE, which is -2; an
    // I32 at 0 takes all four bytes, giving 0xFFFE1234.
    const std::vector<uint8_t> bytes = {0x34, 0x12, 0xFE, 0xFF, 'a', 'b', 0, 'c'};
    ByteReader in(bytes);
    uint16_t u16 = 0;
    int16_t i16 = 0;
    int32_t i32 = 0;
    uint32_t u32 = 0;
    EXPECT_TRUE(in.U16(0, &u16));
    EXPECT_EQ(u16, 0x1234);
    EXPECT_TRUE(in.I16(2, &i16));
    EXPECT_EQ(i16, -2);
    EXPECT_TRUE(in.I32(0, &i32));
    EXPECT_EQ(i32, static_cast<int32_t>(0xFFFE1234u));
    // Offset 5 of 8 bytes leaves 3, too few for a U32; offset 4 leaves exactly 4.
    EXPECT_FALSE(in.U32(5, &u32)) << "three bytes left";
    EXPECT_TRUE(in.U32(4, &u32));
    // UINT64_MAX plus 2 would wrap to 1 if it were simply added, yet Has refuses it; an empty
    // range at the very end (8, 0) is accepted.
    EXPECT_FALSE(in.Has(UINT64_MAX, 2)) << "offsets never wrap";
    EXPECT_FALSE(in.Has(4, UINT64_MAX - 2));
    EXPECT_TRUE(in.Has(8, 0));

    std::string text;
    uint64_t next = 0;
    // "ab" ends at the NUL at index 6, so next is 7, one past the NUL.
    EXPECT_TRUE(in.Text(4, &text, &next));
    EXPECT_EQ(text, "ab");
    EXPECT_EQ(next, 7u);
    EXPECT_FALSE(in.Text(7, &text, &next)) << "no NUL before the end";
    EXPECT_FALSE(in.Text(8, &text, &next));
}

TEST(ByteWriter, WritesWhatTheReaderReads) {
    std::vector<uint8_t> bytes;
    ByteWriter out(&bytes);
    out.U16(0x1234);
    out.I16(-2);
    out.I32(-5);
    out.Text("ab");
    out.Zeros(2);
    // -5 as I32 is FB FF FF FF; Text adds "ab" and its NUL; Zeros(2) ends the 13 bytes.
    EXPECT_EQ(bytes,
              (std::vector<uint8_t>{0x34, 0x12, 0xFE, 0xFF, 0xFB, 0xFF, 0xFF, 0xFF, 'a', 'b', 0, 0, 0}));
    // A U32 at 9 covers bytes 9 to 12, so its high byte 0x04 lands last; at 10 it would need 14
    // bytes.
    EXPECT_TRUE(out.PutU32(9, 0x04030201));
    EXPECT_EQ(bytes.back(), 0x04);
    EXPECT_FALSE(out.PutU32(10, 1)) << "a put never grows the bytes";
    EXPECT_FALSE(out.PutU16(UINT64_MAX, 1));
    EXPECT_EQ(bytes.size(), 13u);
}

struct SampleRecord {
    uint8_t kind = 0;
    int16_t offset = 0;
    uint32_t size = 0;
    std::string name;
    std::vector<uint8_t> payload;
};

// The same calls save and load; Bytes takes its count from r.size, which was synced just before
// it.
void SyncSample(Serializer& s, SampleRecord& r) {
    s.U8(r.kind);
    s.Reserved(1);
    s.I16(r.offset);
    s.U32(r.size);
    s.Text(r.name);
    s.Bytes(r.payload, r.size);
}

TEST(Serializer, OneDescriptionReadsWhatItWrote) {
    SampleRecord written{7, -300, 3, "name", {1, 2, 3}};
    std::vector<uint8_t> bytes;
    ByteWriter out(&bytes);
    Serializer saving(out);
    SyncSample(saving, written);
    EXPECT_TRUE(saving.Ok());
    // 1 kind, 1 reserved, 2 offset, 4 size, "name" with its NUL 5, payload 3: 16 bytes.
    EXPECT_EQ(bytes.size(), 1u + 1 + 2 + 4 + 5 + 3);

    SampleRecord read;
    ByteReader in(bytes);
    Serializer loading(in);
    SyncSample(loading, read);
    EXPECT_TRUE(loading.Ok());
    EXPECT_EQ(loading.Position(), bytes.size());
    EXPECT_EQ(read.kind, 7);
    EXPECT_EQ(read.offset, -300);
    EXPECT_EQ(read.name, "name");
    EXPECT_EQ(read.payload, written.payload);
}

TEST(Serializer, SavingMoreBytesThanTheFieldHoldsFailsInsteadOfReadingPastIt) {
    std::vector<uint8_t> bytes;
    ByteWriter out(&bytes);
    Serializer saving(out);
    SampleRecord written{1, 2, 4, "x", {1, 2, 3}};
    SyncSample(saving, written);
    EXPECT_FALSE(saving.Ok());
    // Writing stops after "x" and its NUL, ten bytes, and no payload byte is written.
    EXPECT_EQ(bytes.size(), 1u + 1 + 2 + 4 + 2);
}

TEST(Serializer, AShortReadFailsAndTouchesNothingAfterIt) {
    std::vector<uint8_t> bytes;
    ByteWriter out(&bytes);
    Serializer saving(out);
    SampleRecord written{1, 2, 1000, "x", {}};
    written.payload.assign(1000, 9);
    SyncSample(saving, written);
    // Dropping the last byte leaves 999 of the 1000 payload bytes.
    bytes.resize(bytes.size() - 1);

    SampleRecord read;
    read.payload = {5};
    ByteReader in(bytes);
    Serializer loading(in);
    SyncSample(loading, read);
    EXPECT_FALSE(loading.Ok());
    EXPECT_EQ(read.size, 1000u) << "the fields before the damage are read";
    EXPECT_EQ(read.payload, std::vector<uint8_t>{5});

    // Kind 1, one reserved byte, a zero offset and a zero size take the first 8 bytes; 'a' then
    // has no NUL.
    const std::vector<uint8_t> unended = {1, 0, 0, 0, 0, 0, 0, 0, 'a'};
    ByteReader shortIn(unended);
    Serializer shortText(shortIn);
    SyncSample(shortText, read);
    EXPECT_FALSE(shortText.Ok()) << "a text without its NUL";
}

} // namespace
