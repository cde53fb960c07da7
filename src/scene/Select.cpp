#include "scene/Select.h"

// The choices and click-map area fills these in.
void EndChoices() {}
void EndClickMap() {}
void BeginChoices() {}
void BeginClickMap(const std::string& /*name*/) {}
// The choices and click-map area fills these in.
int gMapHasNoBase = 0;
void HandleSelectionInput(int /*pressed*/) {}
void UpdateSelectionHover() {}
