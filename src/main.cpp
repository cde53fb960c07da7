#include "core/Main.h"
#include "core/Replay.h"

int main() {
    if (StartReplayFromEnvironment() != 0) return 1;
    return RunProcess();
}
