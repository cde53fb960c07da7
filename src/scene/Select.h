// Choices and click maps.
#pragma once

#include <string>

void EndChoices();
void EndClickMap();
// Shows the ChoiceSet of gBlockDepth; the pick continues slot 0 at its body.
void BeginChoices();
// Opens the click map `name` over the ChoiceSet of gBlockDepth.
void BeginClickMap(const std::string& name);
