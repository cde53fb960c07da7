#include "kit/Sjis.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

namespace {

bool IsSjisLeadByte(uint8_t b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}
bool IsSjisTrailByte(uint8_t b) {
    return b >= 0x40 && b <= 0xFC && b != 0x7F;
}

char AsciiUpper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Converts with iconv, replacing what cannot be converted by '?' one input byte at a time so
// that a bad byte never loses the rest of the text. ASCII is the same in both encodings, and
// most texts converted (file names above all, each looked up part by part) are ASCII: they
// are kept as they are, without the cost of opening a converter.
std::string Convert(const char* to, const char* from, const std::string& text) {
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<uint8_t>(c) < 0x80; }))
        return text;
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return text;
    std::string out;
    out.reserve(text.size() * 3 / 2 + 4);
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    char buffer[256];
    while (inLeft > 0) {
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        size_t r = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, static_cast<size_t>(outPtr - buffer));
        if (r == static_cast<size_t>(-1) && errno != E2BIG) {
            out.push_back('?');
            ++in;
            --inLeft;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    iconv_close(cd);
    return out;
}

} // namespace

int SjisCharLength(const std::string& text, size_t i) {
    if (i >= text.size()) return 0;
    if (IsSjisLeadByte(static_cast<uint8_t>(text[i])) && i + 1 < text.size() &&
        IsSjisTrailByte(static_cast<uint8_t>(text[i + 1])))
        return 2;
    return 1;
}

int SjisCharCode(const std::string& text, size_t i) {
    if (i >= text.size()) return 0;
    const int first = static_cast<uint8_t>(text[i]);
    return SjisCharLength(text, i) == 2 ? first << 8 | static_cast<uint8_t>(text[i + 1]) : first;
}

size_t SjisFind(const std::string& text, const std::string& needle, size_t from) {
    if (needle.empty()) return std::string::npos;
    for (size_t i = 0; i < text.size();) {
        if (i >= from && text.compare(i, needle.size(), needle) == 0) return i;
        i += static_cast<size_t>(SjisCharLength(text, i));
    }
    return std::string::npos;
}

std::string SjisUpper(const std::string& text) {
    std::string out = text;
    for (size_t i = 0; i < out.size();) {
        int n = SjisCharLength(out, i);
        if (n == 1) out[i] = AsciiUpper(out[i]);
        i += static_cast<size_t>(n);
    }
    return out;
}

bool SjisEqualNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size();) {
        int n = SjisCharLength(a, i);
        if (n != SjisCharLength(b, i)) return false;
        if (n == 1) {
            if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
        } else if (a[i] != b[i] || a[i + 1] != b[i + 1]) {
            return false;
        }
        i += static_cast<size_t>(n);
    }
    return true;
}

std::string SjisToUtf8(const std::string& sjis) {
    return Convert("UTF-8", "CP932", sjis);
}

std::string Utf8ToSjis(const std::string& utf8) {
    return Convert("CP932", "UTF-8", utf8);
}
