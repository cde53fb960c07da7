// Choices and click maps.
#pragma once

#include <string>

void EndChoices();
void EndClickMap();
// Shows the ChoiceSet of gBlockDepth; the pick continues slot 0 at its body.
void BeginChoices();
// Opens the click map `name` over the ChoiceSet of gBlockDepth.
void BeginClickMap(const std::string& name);
// 1 when the open click map has no base picture: it is drawn over the scene.
extern int gMapHasNoBase;
// The compositor's drawing of the choices (game mode 2) and the click map (game mode 3).
void DrawChoices();
void DrawClickMap();
