// Picture layers: the background with its overlay, zoom, scroll and animation; the sprites;
// the objects and the face. The transitions between scenes are in GraphTransition.h.
#pragma once

#include <string>

#include "kit/TextLineList.h"

// The background picture or composite `name`, then StartTransition(transition).
void LoadBackground(const std::string& name, int transition);
// The overlay picture over the scene; "OFF" removes it.
void LoadOverlayPicture(const std::string& name, int transition);
// Scrolls the picture `name` across the screen while the script waits; direction and speed
// as the script gives them.
void ScrollPicture(const std::string& name, int direction, int speed);
// zoom in thousandths, time in milliseconds, (x, y) the picture point for the screen centre.
void SetBackgroundZoom(int zoom, int time, int x, int y);
// A looping picture sequence in place of the background; "" stops it.
void StartBackgroundAnimation(const std::string& name);

// The picture name with the first matching variant word replaced by the variant the player
// chose.
std::string ApplyNameVariation(const std::string& name);
// Lays out sprite slots 0 to count - 1 from their names.
void LayoutSprites(int transition);
void ClearAllSprites(int transition);
// Manual placement of one of the 40 sprite slots.
void PlaceSprite(int slot, const std::string& name, int x, int y);
void SetSpritePosition(int slot, int centreX, int baseY);
// Places every named slot again at its kept place (manual layout after a load).
void RepositionAllSprites();
// After a load restored the names, the count and the layout tables: the sprites are shown as
// they were saved, their moves kept; the comic-symbol marks are left to the load.
void RestoreSprites();
// Every slot at once: a script's byte operand says it as 255, the engine as -1.
constexpr int kEverySpriteSlot = -1;
constexpr int kEverySpriteSlotByte = 255;
// kEverySpriteSlot or kEverySpriteSlotByte clears every slot.
void ClearSprite(int slot);
// mode 0 in, 1 out, 2 move; runs its own frames while the script waits.
void MoveSprite(int mode, int slot, int time, int x, int y);

void SetObjectSlot(int slot, const std::string& name, int x, int y);
// 255 or -1 deletes every slot.
void DeleteObjectSlot(int slot);
// mode 0 in, 1 out, 2 move; runs its own frames while the script waits.
void MoveObjectSlot(int mode, int slot, int time, int x, int y);
// Makes the graphs of all shown objects again from their names (after a load).
void ReloadObjectSlotPictures();
// The speaker's face in the message window; -1 starts no transition. gFaceName is the name
// after the naming hook, from which the face is made again.
void LoadFace(const std::string& name, int transition);
extern std::string gFaceName;
// No face, and when faces narrow the text, the text line's whole width back.
void HideFace();
// The message window draws the face inside itself, at the text's opacity.
void DrawFace(int alpha);

// Sprites, objects and the face back to nothing shown, their caches empty.
void ResetSceneLayers();
// After every graph was thrown away: the sprite caches are empty and the objects are made
// again; then, by game mode, the sprites (adventure, choices, battle) and the face
// (adventure) are shown again without a transition.
void ForgetSceneLayerGraphs();
void RebuildSceneLayers(int gameMode);

// Per-frame drawing, from the compositor: the character sprites, and the objects of one
// layer (1 behind the characters, 2 in front of them, 3 above the message window).
void DrawCharacters();
void DrawObjectsOfLayer(int layer);

// mode 0 expands "_sprset" into gSpriteDefs, 1 "_bgset" into gBgDefs.
void ExpandSetDefinitions(const TextLineList& lines, int mode);
