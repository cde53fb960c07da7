// Streamed music: tracks of the music archive decoded and fed to the kit's streaming buffer.
#pragma once

#include <cstdint>
#include <string>

// Opens the track whose entry starts at `offset` of the archive `path` (a game path) and is
// `size` bytes long, and starts it. A failure leaves the music off; callers use no result.
void OpenWadyStream(const std::string& path, uint32_t offset, uint32_t size);
