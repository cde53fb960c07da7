#include "scene/Graph.h"

// The sprite, object and transition areas fill these in.
std::string ApplyNameVariation(const std::string& name) {
    return name;
}
void DrawCharacters() {}
void DrawObjectsOfLayer(int /*layer*/) {}
void DrawTransition() {}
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
void StartTransition(int /*transition*/) {}
void StartRuleTransition(int /*speed*/, const std::string& /*name*/) {}
void MakeTransitionMask(int /*kind*/) {}
// The sprite-set and transition areas fill these in.
TextLineList gSpriteDefs;
TextLineList gBgDefs;
int gTransition[3] = {};
int gTransitionSource = -1;
void ExpandSetDefinitions(const TextLineList& /*lines*/, int /*mode*/) {}
