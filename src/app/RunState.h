// What a run starts from. The engine's state is of two kinds: run state, which one run of the
// game makes and the next must not see, and process state (caches, settings read once, the
// kit's devices), which says so where it is declared. Each unit with run state puts it back in
// one reset beside it; a run starts from all of them, called here, so that a run after another
// in the same process (the soak's, the tests') starts as the first did.
#pragma once

// Every unit's run reset, in an order in which none undoes another. Test fixtures begin here too.
void ResetRunState();
