// Shift-JIS (code page 932) helpers; nothing else walks Shift-JIS by hand.
#pragma once

#include <cstdint>
#include <string>

// Bytes of the character starting at text[i]: 2 for a lead byte followed by a trail byte.
int SjisCharLength(const std::string& text, size_t i);
// Code of the character starting at text[i]: lead × 256 + trail, or the single byte; 0 past
// the end.
int SjisCharCode(const std::string& text, size_t i);
// Where `needle` starts at a character boundary of `text` (never inside a double-byte
// character), from `from` on; std::string::npos when it does not.
size_t SjisFind(const std::string& text, const std::string& needle, size_t from = 0);
// Upper-cases single-byte ASCII letters only; a trail byte is never changed.
std::string SjisUpper(const std::string& text);
// Compares ignoring the case of single-byte ASCII letters only.
bool SjisEqualNoCase(const std::string& a, const std::string& b);
// Conversions through iconv (CP932); an unconvertible character becomes '?'.
std::string SjisToUtf8(const std::string& sjis);
std::string Utf8ToSjis(const std::string& utf8);
