// Single-instance guard: an exclusive flock on a lock file named after the guard, in
// $XDG_RUNTIME_DIR. Where that folder is missing, or its lock file cannot be used (owned by
// another user, say after a start with sudo), the lock is a per-user file in the temporary
// folder instead; a lock file that is there and cannot be used is said once on stderr. The
// lock ends with the process at the latest.
#pragma once

#include <string>

// Both failures are reported on stderr in one line.
enum class InstanceLockResult {
    kTaken,
    // Another process of this user holds it: a second copy ("already running").
    kHeldElsewhere,
    // No lock file could be made or opened anywhere.
    kUnavailable,
};

// kTaken again while this process already holds it.
InstanceLockResult AcquireInstanceLock(const std::string& name);
void ReleaseInstanceLock();

// The same lock for the kit's own second-copy refusal: a descriptor to hand back to
// UnlockInstanceFile, or -1 with the reason in *result. Unlocking -1 does nothing.
int LockInstanceFile(const std::string& name, InstanceLockResult* result);
void UnlockInstanceFile(int lock);
