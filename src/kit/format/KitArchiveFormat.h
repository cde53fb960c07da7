// The byte-level pieces of the kit-format archive that its reader and its writer share:
// the scrambling key, entry search names in the archive's code page, and the packer's
// token format. Used only by KitArchiveReader*.cpp and KitArchiveWriter.cpp.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

using KitArchiveKeyBytes = std::array<uint8_t, 12>;

struct KitArchiveKeys {
    std::string keyText;           // KitArchiveKey is derived from it
    KitArchiveKeyBytes fallback{}; // KitArchiveFallbackKey, used as it is
};

constexpr uint32_t kArchiveDirectoryAttribute = 0x10;
constexpr uint32_t kArchiveDefaultCodePage = 932;
constexpr size_t kArchivePackedHeaderSize = 9;
// Search names longer than this are not looked up.
constexpr size_t kArchiveMaxSearchName = 1024;

// The 12-byte key built from a key text: its bytes repeated or cut to 12, each then put
// through a fixed transformation of its own.
KitArchiveKeyBytes DeriveArchiveKey(const std::string& keyText);
// XORs each byte with key[(phase + i) mod 12].
void XorArchiveBytes(uint8_t* data, size_t size, const KitArchiveKeyBytes& key, uint64_t phase);

// A code page from a header; values the kit does not know are read as Shift-JIS.
uint32_t NormaliseArchiveCodePage(uint64_t value);
// A Shift-JIS path component in the archive's code page; false when it cannot be said there.
bool ConvertToArchiveCodePage(const std::string& sjis, uint32_t codePage, std::string* out);

// A name as the archive's tables compare it: a to z upper-cased (never a trail byte),
// NUL-padded to whole 4-byte words with at least one NUL, its word count and byte sum.
struct ArchiveSearchName {
    std::vector<uint8_t> words;
    uint16_t wordCount = 0;
    uint16_t checkSum = 0;
};
// False when the name is longer than kArchiveMaxSearchName.
bool MakeArchiveSearchName(const std::string& name, uint32_t codePage, ArchiveSearchName* out);

// Unpacks a packed entry (its 9-byte header included) into exactly the size that header
// names; false on a damaged block or when that size differs from expectedSize.
bool UnpackArchiveBlock(const uint8_t* block, size_t blockSize, uint64_t expectedSize,
                        std::vector<uint8_t>* out);
// Packs bytes into a block that UnpackArchiveBlock restores.
std::vector<uint8_t> PackArchiveBlock(const uint8_t* data, size_t size);
