// Clock, sleeping and local time.
#pragma once

// Milliseconds masked to 31 bits. The headless backend's clock moves only on a present
// (16 ms), on Sleep and when a test advances it; it starts at 0 with each InitializeKit.
int GetMilliseconds(int unused = 0);
void Sleep(int milliseconds);

struct LocalDateTime {
    int year, month, day, hour, minute, second;
};
LocalDateTime GetLocalDateTime();
