// Choices and click maps.
#pragma once

#include <string>

void EndChoices();
void EndClickMap();
// Shows the ChoiceSet of gBlockDepth; the pick continues slot 0 at its body.
void BeginChoices();
// Opens the click map `name` over the ChoiceSet of gBlockDepth.
void BeginClickMap(const std::string& name);
// The compositor's drawing of the choices (game mode 2) and the click map (game mode 3).
void DrawChoices();
void DrawClickMap();
// The click map has no base picture (its areas lie over the scene, drawn above it).
extern int gMapHasNoBase;
// A press in game modes 2 and 3 (bit 0 left, bit 1 right).
void HandleSelectionInput(int pressed);
void UpdateSelectionHover();
