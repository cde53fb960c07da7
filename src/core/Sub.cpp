/*
 * Splits argument text into fields with FindField, whose result the three GetArg functions turn
 * into an empty string, the marker "_EOL_", or a number through ParseIntLiteral. UpdateCrc32
 * builds its CRC-32 table once, on its first call, and feeds bytes through it.
 */
#include "core/Sub.h"

#include <array>

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}
bool IsSeparator(char c) {
    return c == ',' || c == ':';
}

enum class FieldResult { Found, Missing, Blank };

// Finds field n of the text. Blank: the text is nothing but blanks, which every caller
// treats as an empty field rather than a missing one.
FieldResult FindField(const std::string& text, int n, std::string& field) {
    // Empty text or a negative n is Missing, so GetArgFieldOrEnd gives "_EOL_" for it.
    if (text.empty() || n < 0) return FieldResult::Missing;
    size_t pos = 0;
    while (pos < text.size() && IsBlank(text[pos]))
        ++pos;
    if (pos == text.size()) return FieldResult::Blank;
    for (int passed = 0; passed < n; ++passed) {
        while (pos < text.size() && !IsSeparator(text[pos]))
            ++pos;
        // Fewer than n separators, or the n-th one ends the text.
        if (pos + 1 >= text.size()) return FieldResult::Missing;
        ++pos;
    }
    size_t end = pos;
    while (end < text.size() && !IsSeparator(text[end]))
        ++end;
    // The field keeps inner and trailing blanks; only the blanks at the start of the text were
    // skipped.
    field = text.substr(pos, end - pos);
    return FieldResult::Found;
}

std::array<uint32_t, 256> MakeCrc32Table() {
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t value = n;
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 1) ? (value >> 1) ^ 0xEDB88320u : value >> 1;
        table[n] = value;
    }
    return table;
}

} // namespace

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::string GetArgField(const std::string& text, int n) {
    std::string field;
    return FindField(text, n, field) == FieldResult::Found ? field : std::string();
}

std::string GetArgFieldOrEnd(const std::string& text, int n) {
    std::string field;
    switch (FindField(text, n, field)) {
    case FieldResult::Found:
        return field;
    case FieldResult::Blank:
        return std::string();
    case FieldResult::Missing:
        break;
    }
    return "_EOL_";
}

int GetArgInt(const std::string& text, int n) {
    std::string field;
    return FindField(text, n, field) == FieldResult::Found ? ParseIntLiteral(field) : 0;
}

int ParseIntLiteral(const std::string& text) {
    size_t pos = 0;
    while (pos < text.size() && IsBlank(text[pos]))
        ++pos;
    bool negative = false;
    // The sign comes before '$', so "-$1F" gives -31.
    if (pos < text.size() && text[pos] == '-') {
        negative = true;
        ++pos;
    }
    uint32_t base = 10;
    if (pos < text.size() && text[pos] == '$') {
        base = 16;
        ++pos;
    }
    uint32_t value = 0;
    for (; pos < text.size(); ++pos) {
        int digit = HexDigitValue(text[pos]);
        // A decimal number stops at a hex letter: "12AB" gives 12.
        if (digit < 0 || static_cast<uint32_t>(digit) >= base) break;
        value = value * base + static_cast<uint32_t>(digit);
    }
    // Negating in unsigned arithmetic wraps instead of overflowing a signed int.
    if (negative) value = 0u - value;
    return static_cast<int>(value);
}

uint32_t UpdateCrc32(const void* data, size_t length, uint32_t crc) {
    // Built on the first call; later calls reuse it.
    static const std::array<uint32_t, 256> table = MakeCrc32Table();
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < length; ++i)
        crc = table[(crc ^ bytes[i]) & 0xFFu] ^ (crc >> 8);
    return crc;
}
