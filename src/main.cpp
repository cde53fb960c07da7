#include <cstdlib>

#include "app/Main.h"
#include "app/Replay.h"
#include "kit/KitSay.h"
#include "kit/KitWindow.h"

namespace {

// Headless, nothing but a replay presses a key or closes the window: without one the program
// would run for ever, unseen.
bool HeadlessWithoutReplay() {
    const char* replay = std::getenv("TOLV_REPLAY");
    return GetKitBackend() == KitBackendKind::Headless && !(replay && *replay);
}

} // namespace

int main() {
    KeepLargeBlocksInOwnMappings();
    if (HeadlessWithoutReplay()) {
        SayLine("TOLV_KIT=headless plays only a replay; name its file in TOLV_REPLAY");
        return 1;
    }
    if (StartReplayFromEnvironment() != 0) return 1;
    return RunProcess();
}
