// Shared text-field parsers and the CRC-32 that guards the system save.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Fields are separated by ',' or ':' (the two are equivalent and may be mixed). Blanks at
// the start of the whole text are dropped; blanks inside a field stay.
// Field n (from 0); empty when the text is empty or the field is missing.
std::string GetArgField(const std::string& text, int n);
// As GetArgField, but "_EOL_" when the text is empty or the field is missing, so that the
// compiler can tell a missing argument from an empty one.
std::string GetArgFieldOrEnd(const std::string& text, int n);
// Field n read by ParseIntLiteral; 0 when missing.
int GetArgInt(const std::string& text, int n);
// Optional leading blanks, an optional '-', then decimal digits or '$' and hexadecimal
// digits; the first other byte ends the number. 0 when the text spells none. Wraps on overflow.
int ParseIntLiteral(const std::string& text);
// The value of a hexadecimal digit in either case; -1 for any other character.
int HexDigitValue(char c);

// The CRC-32 register (reflected polynomial 0xEDB88320) after feeding `length` bytes into
// `crc`. No inversion before or after: the system save starts from 0 and stores the result.
uint32_t UpdateCrc32(const void* data, size_t length, uint32_t crc);
