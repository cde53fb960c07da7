#include "scene/Graph.h"

// The sprite and object areas fill these in.
std::string ApplyNameVariation(const std::string& name) {
    return name;
}
void DrawCharacters() {}
void DrawObjectsOfLayer(int /*layer*/) {}
void LayoutSprites(int /*transition*/) {}
void ClearAllSprites(int /*transition*/) {}
void PlaceSprite(int /*slot*/, const std::string& /*name*/, int /*x*/, int /*y*/) {}
void SetSpritePosition(int /*slot*/, int /*centreX*/, int /*baseY*/) {}
void ClearSprite(int /*slot*/) {}
void MoveSprite(int /*mode*/, int /*slot*/, int /*time*/, int /*x*/, int /*y*/) {}
void SetObjectSlot(int /*slot*/, const std::string& /*name*/, int /*x*/, int /*y*/) {}
void DeleteObjectSlot(int /*slot*/) {}
void MoveObjectSlot(int /*mode*/, int /*slot*/, int /*time*/, int /*x*/, int /*y*/) {}
void LoadFace(const std::string& /*name*/, int /*transition*/) {}
// The sprite-set area fills these in.
TextLineList gSpriteDefs;
TextLineList gBgDefs;
void ExpandSetDefinitions(const TextLineList& /*lines*/, int /*mode*/) {}
