#include "scene/Select.h"

int gMapHasNoBase = 0;

// The choices and click-map area fills these in.
void EndChoices() {}
void EndClickMap() {}
void BeginChoices() {}
void BeginClickMap(const std::string& /*name*/) {}
void DrawChoices() {}
void DrawClickMap() {}
void HandleSelectionInput(int /*pressed*/) {}
void UpdateSelectionHover() {}
