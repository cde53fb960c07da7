// The kit's table of file calls with a test's hook in front: every call the kit makes on a file
// or a folder is handed to the hook first, which may fail it or end the process there.
#pragma once

#include <functional>
#include <string>

// Called with the call's name ("open", "write", "rename", ...) and the path it acts on (for a
// call on a descriptor, the path it was opened by; for a rename, its target); an errno it
// returns fails the call with it, 0 lets the system make it.
using FileCallHook = std::function<int(const std::string& call, const std::string& path)>;
// An empty hook puts the system's own table back.
void SetFileCallHook(FileCallHook hook);

enum class FileFault {
    kFailOnce,      // the chosen call fails, the later ones are made
    kFailFromThere, // the chosen call and every later one fail, as on a disk that gave up
    kEndProcess,    // the process is killed at the chosen call, before it is made
};
// A hook that counts the calls from 1 and, at the `at`-th, makes `fault` with `error`;
// `*fired` tells whether the count reached it.
FileCallHook FaultAt(FileFault fault, int at, int error, bool* fired);
