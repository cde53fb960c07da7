#include "scene/Graph.h"

// The transition area fills these in.
void DrawTransition() {}
void StartTransition(int /*transition*/) {}
void StartRuleTransition(int /*speed*/, const std::string& /*name*/) {}
void MakeTransitionMask(int /*kind*/) {}
int gTransition[3] = {};
int gTransitionSource = -1;
