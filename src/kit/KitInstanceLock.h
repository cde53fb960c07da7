// Single-instance guard: an exclusive flock on a lock file named after the guard, under
// $XDG_RUNTIME_DIR or else the temporary folder. The lock ends with the process at the latest.
#pragma once

#include <string>

// False when another process holds the lock (or the lock file cannot be made); true again
// while this process already holds it.
bool AcquireInstanceLock(const std::string& name);
void ReleaseInstanceLock();

// The same lock for the kit's own second-copy refusal: a descriptor to hand back to
// UnlockInstanceFile, or -1 when another process holds it. Unlocking -1 does nothing.
int LockInstanceFile(const std::string& name);
void UnlockInstanceFile(int lock);
