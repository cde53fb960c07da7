/*
 * Writes engine lines to stderr with every control character and stray byte shown as an escape.
 * EscapeControlCharacters walks the text once: printable ASCII passes as it is, and Utf8CharLength
 * checks each multibyte character, refusing overlong forms, surrogates and code points above
 * U+10FFFF. AppendEscape writes each hex escape.
 */
#include "kit/KitSay.h"

#include <cstdint>
#include <cstdio>

namespace {

const char kHexDigits[] = "0123456789abcdef";

// A byte as \xNN; a C1 control as its code point, \u00NN.
void AppendEscape(std::string& out, bool codePoint, uint8_t value) {
    out += codePoint ? "\\u00" : "\\x";
    out += kHexDigits[value >> 4];
    out += kHexDigits[value & 0xF];
}

// Bytes of the well-formed UTF-8 character that starts at text[i], 0 when none starts there.
size_t Utf8CharLength(const std::string& text, size_t i) {
    const auto byte = [&text](size_t k) { return static_cast<uint8_t>(text[k]); };
    const uint8_t lead = byte(i);
    size_t length = 0;
    uint32_t low = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        low = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = 0x10000;
    } else {
        return 0;
    }
    if (i + length > text.size()) return 0;
    // Keeps the lead byte's payload bits: 0x7F >> 2 is 0x1F for 110xxxxx, then 0x0F for three
    // bytes and 0x07 for four.
    uint32_t code = lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    // The low bound rejects overlong forms: E0 80 80 decodes to 0, below 0x800, so 0 is returned.
    return code < low || code > 0x10FFFF || surrogate ? 0 : length;
}

} // namespace

std::string EscapeControlCharacters(const std::string& utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        const uint8_t byte = static_cast<uint8_t>(utf8[i]);
        if (byte < 0x20 || byte == 0x7F) {
            AppendEscape(out, false, byte);
            ++i;
        } else if (byte < 0x80) {
            out += utf8[i++];
        } else if (const size_t length = Utf8CharLength(utf8, i); length == 0) {
            // Only the first byte is escaped; the walk resumes at the next byte, so a well-formed
            // character starting there still passes.
            AppendEscape(out, false, byte);
            ++i;
        } else if (byte == 0xC2 && static_cast<uint8_t>(utf8[i + 1]) < 0xA0) {
            // U+0080 to U+009F: the C1 controls, which some terminals obey as ESC sequences.
            AppendEscape(out, true, static_cast<uint8_t>(utf8[i + 1]));
            i += 2;
        } else {
            out.append(utf8, i, length);
            i += length;
        }
    }
    return out;
}

void SayLine(const std::string& utf8Line) {
    // The whole line is built before the single fputs call.
    std::fputs(("tolv: " + EscapeControlCharacters(utf8Line) + "\n").c_str(), stderr);
}
