// The name the engine gives a temporary file made for `name`: the name, the engine's mark, the
// CRC-32 of the name in eight hexadecimal digits and six random letters or digits (here
// `random`), so that a test can leave one as a kill would.
#pragma once

#include <zlib.h>

#include <cstdio>
#include <string>

inline std::string EngineTemporaryName(const std::string& name, const std::string& random) {
    char check[9];
    std::snprintf(check, sizeof check, "%08lx",
                  crc32(0, reinterpret_cast<const Bytef*>(name.data()), static_cast<uInt>(name.size())) &
                      0xFFFFFFFFul);
    return name + ".tolv~" + check + random;
}
