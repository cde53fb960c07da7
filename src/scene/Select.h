// Choices and click maps.
#pragma once

#include <string>

void EndChoices();
void EndClickMap();
// Shows the ChoiceSet of gBlockDepth; the pick continues slot 0 at its body.
void BeginChoices();
// Opens the click map `name` over the ChoiceSet of gBlockDepth.
void BeginClickMap(const std::string& name);
// The click map has no base picture (its areas lie over the scene).
extern int gMapHasNoBase;
// A press in game modes 2 and 3 (bit 0 left, bit 1 right).
void HandleSelectionInput(int pressed);
void UpdateSelectionHover();
