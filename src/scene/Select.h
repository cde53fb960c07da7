// Choices and click maps: the options of a SELECT or CLICKMAP shown over the scene, the
// pointer followed, the decision taken (with an optional confirm blink) and handed back to
// the script as the chosen case's body.
#pragma once

#include <string>

// Shows the ChoiceSet of gBlockDepth; the pick continues slot 0 at its body.
void BeginChoices();
// Opens the click map `name` of "_MAP" over the ChoiceSet of gBlockDepth.
void BeginClickMap(const std::string& name);
// Free what is shown and leave the choice to the script (the decision, or a window reset).
void EndChoices();
void EndClickMap();
// The compositor's drawing of the choices (game mode 2) and the click map (game mode 3).
void DrawChoices();
void DrawClickMap();
// The click map has no base picture (its areas lie over the scene, drawn above it).
extern int gMapHasNoBase;
// A press in game modes 2 and 3 (bit 0 left, bit 1 right).
void HandleSelectionInput(int pressed);
// A pointer move in game modes 2 and 3.
void UpdateSelectionHover();
// After every graph was thrown away: the shown choices or map make their graphs again from
// the pictures they keep.
void CreateClickMapGraphs();
void RecreateChoiceGraphs();
// Nothing shown, every picture freed (start-up and test fixtures).
void ResetSelectState();
