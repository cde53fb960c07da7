#include "scene/Graph.h"

// The picture-layer and transition areas fill these in.
void LoadBackground(const std::string& /*name*/, int /*transition*/) {}
void LoadOverlayPicture(const std::string& /*name*/, int /*transition*/) {}
void ScrollPicture(const std::string& /*name*/, int /*direction*/, int /*speed*/) {}
void SetBackgroundZoom(int /*zoom*/, int /*time*/, int /*x*/, int /*y*/) {}
void StartBackgroundAnimation(const std::string& /*name*/) {}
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
