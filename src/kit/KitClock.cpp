/*
 * Clock, sleep and local time: milliseconds and sleeping go to the active kit backend, and the
 * date comes from the C library's local time.
 */
#include "kit/KitClock.h"

#include <algorithm>
#include <ctime>

#include "kit/KitBackend.h"

int GetMilliseconds(int /*unused*/) {
    // The mask drops the top bit, so the count fits a non-negative int.
    return static_cast<int>(GetActiveKitBackend().milliseconds() & 0x7FFFFFFFu);
}

void Sleep(int milliseconds) {
    GetActiveKitBackend().sleep(std::max(milliseconds, 0));
}

LocalDateTime GetLocalDateTime() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}
