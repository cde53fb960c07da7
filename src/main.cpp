#include <malloc.h>

#include <cstdio>
#include <cstdlib>

#include "app/Main.h"
#include "app/Replay.h"
#include "kit/KitWindow.h"

namespace {

// Pictures and sound come and go a few megabytes at a time. glibc raises its threshold for
// giving a block its own mapping to the largest block freed so far, after which freed pictures
// are holes in the heap that stay resident (2 MB at the sample's busiest moment); with the
// threshold fixed, each large block goes back to the system when it is freed.
constexpr int kOwnMappingBytes = 128 * 1024;

// Headless, nothing but a replay presses a key or closes the window: without one the program
// would run for ever, unseen.
bool HeadlessWithoutReplay() {
    const char* replay = std::getenv("TOLV_REPLAY");
    return GetKitBackend() == KitBackendKind::Headless && !(replay && *replay);
}

} // namespace

int main() {
    mallopt(M_MMAP_THRESHOLD, kOwnMappingBytes);
    if (HeadlessWithoutReplay()) {
        std::fputs("tolv: TOLV_KIT=headless plays only a replay; name its file in TOLV_REPLAY\n", stderr);
        return 1;
    }
    if (StartReplayFromEnvironment() != 0) return 1;
    return RunProcess();
}
