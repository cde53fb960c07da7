// Choices and click maps.
#pragma once

void EndChoices();
void EndClickMap();
