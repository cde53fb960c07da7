// Pictures by name, from the two stores: PNG files in the kit-format picture archives
// (qv_pg.qvx, qv_pg2.qvx ...) and packed pictures in the engine's picture archives
// (qv_gra.qvx ...). Every PNG store is searched before any packed store, each kind from its
// last-numbered archive down. Names carry no extension and are matched without regard to case.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A new ARGB8 soft image that the caller owns, or -1 when no store has the picture (reported
// for a name that is not empty). A listed packed picture decides the search even when it is
// damaged (then -1, with a message).
int LoadImageFromArchives(const std::string& name);
// Tells the author that no store has the picture ("GRA:NAME がない"), as every missing picture
// is told; for pictures loaded as optional that a screen cannot do without.
void ReportMissingPicture(const std::string& name);
// The same, for pictures that a game may leave out: their absence is not reported.
int LoadOptionalImage(const std::string& name);
// 1 when the name can be shown: a set ("#...") that the sprite or background set definitions
// list, a solid colour ("S" and three more characters), a PNG that loads, or a name a packed
// store lists (not decoded); else 0.
int ImageExists(const std::string& name);
// LoadOptionalImage for each name, the pictures of the PNG stores decoded side by side on
// worker threads: a soft image or -1 for each.
std::vector<int> LoadOptionalImages(const std::vector<std::string>& names);
// The file bytes of the picture in the PNG store that LoadOptionalImage searches first, without
// decoding them; false when no PNG store has it.
bool ReadPngStoreBytes(const std::string& name, std::vector<uint8_t>* bytes);
// A picture file through the kit's file layer as a new ARGB8 soft image; -1 when it does not load.
int LoadPngSoftImage(const std::string& path);
