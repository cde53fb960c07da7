/*
 * Implements the archive's shared byte-level helpers: a 12-byte key derived from a text and XORed
 * over data at a phase, code-page lookup and conversion of Shift-JIS names, and the search names
 * that the tables compare. An unknown code page number falls back to the first table entry,
 * Shift-JIS, so NormaliseArchiveCodePage, ConvertToArchiveCodePage and MakeArchiveSearchName agree
 * on one page for any header value. Upper-casing follows the page's character layout, so that only
 * a character standing alone as a to z changes.
 */
#include "kit/format/KitArchiveFormat.h"

#include <iconv.h>

#include <cstring>

#include "kit/Sjis.h"

namespace {

// Each key byte's own transformation: rotate left, XOR, then complement.
struct KeyStep {
    int rotate;
    uint8_t mask;
    bool complement;
};
// Indexed by key position, so byte i of the derived key always goes through step i; keys derived
// by DeriveArchiveKey depend on these entries staying as they are.
constexpr KeyStep kKeySteps[12] = {
    {0, 0x00, true}, {4, 0x00, false}, {0, 0x8A, false}, {4, 0x00, true}, {0, 0x00, true},  {0, 0xAC, false},
    {3, 0x00, true}, {5, 0x00, false}, {0, 0x7F, false}, {6, 0x55, true}, {2, 0x3C, false}, {1, 0x00, true},
};

// How the characters of a code page are laid out, for upper-casing a name without
// touching the second byte of a double-byte character.
enum class CharLayout { ShiftJis, DoubleByte, SingleByte, Utf16Le, Utf16Be, Utf32Le, Utf32Be };

struct CodePageInfo {
    uint32_t number;
    const char* iconvName;
    CharLayout layout;
};
// 32764 is the kit's own number for single bytes, 32766 and 32767 for 4-byte units.
constexpr CodePageInfo kCodePages[] = {
    {932, "CP932", CharLayout::ShiftJis},     {936, "CP936", CharLayout::DoubleByte},
    {949, "CP949", CharLayout::DoubleByte},   {950, "CP950", CharLayout::DoubleByte},
    {1200, "UTF-16LE", CharLayout::Utf16Le},  {1201, "UTF-16BE", CharLayout::Utf16Be},
    {1252, "CP1252", CharLayout::SingleByte}, {32764, "ASCII", CharLayout::SingleByte},
    {32766, "UTF-32LE", CharLayout::Utf32Le}, {32767, "UTF-32BE", CharLayout::Utf32Be},
    {65001, "UTF-8", CharLayout::SingleByte},
};

// An unknown number returns the first entry, 932, which is how NormaliseArchiveCodePage maps it to
// Shift-JIS.
const CodePageInfo& FindCodePage(uint32_t number) {
    for (const CodePageInfo& info : kCodePages)
        if (info.number == number) return info;
    return kCodePages[0];
}

uint8_t UpperAscii(uint8_t b) {
    return b >= 'a' && b <= 'z' ? static_cast<uint8_t>(b - 32) : b;
}

std::string UpperInCodePage(const std::string& name, CharLayout layout) {
    std::string upper = name;
    auto byte = [&](size_t i) { return static_cast<uint8_t>(upper[i]); };
    switch (layout) {
    case CharLayout::ShiftJis:
        return SjisUpper(name);
    case CharLayout::SingleByte:
        for (size_t i = 0; i < upper.size(); ++i)
            upper[i] = static_cast<char>(UpperAscii(byte(i)));
        return upper;
    case CharLayout::DoubleByte:
        for (size_t i = 0; i < upper.size(); ++i) {
            // A byte from 0x81 to 0xFE is taken as a lead byte and the byte after it is skipped,
            // so a trail byte in the a to z range keeps its value.
            if (byte(i) >= 0x81 && byte(i) <= 0xFE) {
                ++i;
                continue;
            }
            upper[i] = static_cast<char>(UpperAscii(byte(i)));
        }
        return upper;
    default:
        break;
    }
    // Units of 2 or 4 bytes: only a unit whose value is a to z changes, in its low byte.
    size_t width = layout == CharLayout::Utf16Le || layout == CharLayout::Utf16Be ? 2 : 4;
    bool little = layout == CharLayout::Utf16Le || layout == CharLayout::Utf32Le;
    // A trailing partial unit is left as it is. Example: UTF-16LE 'a' is 61 00 and becomes 41 00,
    // while 61 01 keeps its bytes because its high byte is not zero.
    for (size_t i = 0; i + width <= upper.size(); i += width) {
        size_t low = little ? i : i + width - 1;
        bool otherBytesZero = true;
        for (size_t k = 0; k < width; ++k)
            if (i + k != low && byte(i + k) != 0) otherBytesZero = false;
        if (otherBytesZero) upper[low] = static_cast<char>(UpperAscii(byte(low)));
    }
    return upper;
}

} // namespace

KitArchiveKeyBytes DeriveArchiveKey(const std::string& keyText) {
    KitArchiveKeyBytes key{};
    for (size_t i = 0; i < key.size(); ++i) {
        // The key text repeats cyclically: "abc" feeds a, b, c, a, b, c and so on, and only the
        // first 12 bytes of a longer text count.
        uint8_t b = keyText.empty() ? 0 : static_cast<uint8_t>(keyText[i % keyText.size()]);
        const KeyStep& step = kKeySteps[i];
        if (step.rotate) b = static_cast<uint8_t>(b << step.rotate | b >> (8 - step.rotate));
        b ^= step.mask;
        key[i] = step.complement ? static_cast<uint8_t>(~b) : b;
    }
    return key;
}

void XorArchiveBytes(uint8_t* data, size_t size, const KitArchiveKeyBytes& key, uint64_t phase) {
    // The key rotated to the phase, so that whole groups of 12 bytes XOR without an index.
    uint8_t rotated[12];
    // Example: phase 14 makes rotated[0] = key[2], so data[0] pairs with key byte 2, as it would
    // at file offset 14. XOR undoes itself, so the same call scrambles and unscrambles.
    for (size_t k = 0; k < 12; ++k)
        rotated[k] = key[(phase + k) % 12];
    size_t i = 0;
    for (; i + 12 <= size; i += 12)
        for (size_t k = 0; k < 12; ++k)
            data[i + k] ^= rotated[k];
    // The tail of fewer than 12 bytes continues with the rotated key from its start, since i is a
    // multiple of 12 here.
    for (size_t k = 0; i < size; ++i, ++k)
        data[i] ^= rotated[k];
}

uint32_t NormaliseArchiveCodePage(uint64_t value) {
    // A value wider than 32 bits cannot name a known page and is read as Shift-JIS as well.
    if (value > 0xFFFFFFFFu) return kArchiveDefaultCodePage;
    return FindCodePage(static_cast<uint32_t>(value)).number;
}

bool ConvertToArchiveCodePage(const std::string& sjis, uint32_t codePage, std::string* out) {
    const CodePageInfo& info = FindCodePage(codePage);
    // The names arrive in Shift-JIS, so for Shift-JIS, or any page that fell back to it, they are
    // copied without iconv.
    if (info.number == kArchiveDefaultCodePage) {
        *out = sjis;
        return true;
    }
    iconv_t cd = iconv_open(info.iconvName, "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    std::string result(sjis.size() * 4 + 8, '\0');
    char* in = const_cast<char*>(sjis.data());
    size_t inLeft = sjis.size();
    char* o = result.data();
    size_t outLeft = result.size();
    // The whole name must convert in one call. An unconvertible character or a full output buffer
    // leaves input behind, and the name is then refused; nothing is replaced by '?'.
    bool ok = iconv(cd, &in, &inLeft, &o, &outLeft) != static_cast<size_t>(-1) && inLeft == 0;
    iconv_close(cd);
    if (!ok) return false;
    result.resize(result.size() - outLeft);
    *out = std::move(result);
    return true;
}

bool MakeArchiveSearchName(const std::string& name, uint32_t codePage, ArchiveSearchName* out) {
    if (name.size() > kArchiveMaxSearchName) return false;
    std::string upper = UpperInCodePage(name, FindCodePage(codePage).layout);
    // size / 4 + 1 words always leave at least one NUL: 7 bytes give 2 words with one NUL, 8 bytes
    // give 3 words with four. At most 1024 bytes keeps the count at 257 or below.
    out->wordCount = static_cast<uint16_t>(upper.size() / 4 + 1);
    out->words.assign(size_t(out->wordCount) * 4, 0);
    std::memcpy(out->words.data(), upper.data(), upper.size());
    unsigned sum = 0;
    // The sum covers the upper-cased bytes without their padding and is kept in its low 16 bits.
    // FindInDirectory compares it with the sum stored in front of each name.
    for (char c : upper)
        sum += static_cast<uint8_t>(c);
    out->checkSum = static_cast<uint16_t>(sum);
    return true;
}
