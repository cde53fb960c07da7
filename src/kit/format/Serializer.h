// One description of a file for both directions: a function per record takes a Serializer
// and its fields by reference, and the same calls read the fields from a ByteReader or write
// them through a ByteWriter, so the reader and the writer of a format cannot drift apart.
//
// Reading goes on from where the last field ended. A field that passes the end of the bytes
// fails the serializer: that field and every later one are left as they were, and Ok() says
// false, so the record function checks Ok() where it has something to report.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kit/format/ByteReader.h"
#include "kit/format/ByteWriter.h"

class Serializer {
  public:
    explicit Serializer(const ByteReader& in) : in_(&in) {}
    explicit Serializer(ByteWriter& out) : out_(&out) {}

    bool IsLoading() const { return in_ != nullptr; }
    bool Ok() const { return ok_; }
    // Where the next field starts.
    uint64_t Position() const { return IsLoading() ? position_ : out_->Size(); }
    // The writer, for what only a writer does (putting sizes into a header at the end).
    ByteWriter& Writer() { return *out_; }

    void U8(uint8_t& value) { Value(value, &ByteReader::U8, &ByteWriter::U8); }
    void U16(uint16_t& value) { Value(value, &ByteReader::U16, &ByteWriter::U16); }
    void I16(int16_t& value) { Value(value, &ByteReader::I16, &ByteWriter::I16); }
    void U32(uint32_t& value) { Value(value, &ByteReader::U32, &ByteWriter::U32); }
    void I32(int32_t& value) { Value(value, &ByteReader::I32, &ByteWriter::I32); }

    // count bytes; loading replaces bytes by them, saving writes the first count of bytes
    // and fails when bytes holds fewer.
    void Bytes(std::vector<uint8_t>& bytes, uint64_t count) {
        if (!ok_) return;
        if (!IsLoading()) {
            if (count > bytes.size()) {
                ok_ = false;
                return;
            }
            out_->Bytes(bytes.data(), count);
            return;
        }
        const uint8_t* at = nullptr;
        if (!Take(in_->Bytes(position_, count, &at), count)) return;
        bytes.assign(at, at + count);
    }

    // count bytes that carry nothing: skipped when loading, written as 0 when saving.
    void Reserved(uint64_t count) {
        if (!ok_) return;
        if (!IsLoading()) {
            out_->Zeros(count);
            return;
        }
        Take(in_->Has(position_, count), count);
    }

    // A text ended by a NUL; the text itself holds none.
    void Text(std::string& text) {
        if (!ok_) return;
        if (!IsLoading()) {
            out_->Text(text);
            return;
        }
        std::string read;
        uint64_t next = 0;
        if (!in_->Text(position_, &read, &next)) {
            ok_ = false;
            return;
        }
        text = std::move(read);
        position_ = next;
    }

  private:
    template <typename T, typename Read, typename Write> void Value(T& value, Read read, Write write) {
        if (!ok_) return;
        if (!IsLoading()) {
            (out_->*write)(value);
            return;
        }
        T readValue{};
        if (Take((in_->*read)(position_, &readValue), sizeof(T))) value = readValue;
    }

    bool Take(bool present, uint64_t count) {
        if (!present) {
            ok_ = false;
            return false;
        }
        position_ += count;
        return true;
    }

    const ByteReader* in_ = nullptr;
    ByteWriter* out_ = nullptr;
    uint64_t position_ = 0;
    bool ok_ = true;
};
