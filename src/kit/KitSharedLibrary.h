// Libraries the kit opens the first time it needs them instead of linking them: linked, they
// and everything they pull in (FFmpeg's encoders and network code, libtheoradec's cairo and
// X11) would be loaded and resident at every start of a game that may play no movie.
#pragma once

#include <string>

// Whether a library's functions stay its own or also serve the libraries opened after it.
enum class SharedSymbols { kPrivate, kForLaterLibraries };

// Opens the library for the rest of the run; nullptr when it cannot be, with the reason
// (dlerror's) in *error unless *error already holds an earlier one.
void* OpenSharedLibrary(const std::string& name, std::string* error,
                        SharedSymbols symbols = SharedSymbols::kPrivate);
// The function of that name in an opened library; nullptr when it is missing (or library is),
// reported like OpenSharedLibrary's failures.
void* FindSharedFunction(void* library, const char* name, std::string* error);

// A table of functions found in libraries opened at run time, and the first thing missing.
template <typename Functions> struct SharedFunctions {
    Functions functions;
    std::string error; // empty when every library and function was found

    // The table, or nullptr with the reason in *reason.
    const Functions* Get(std::string* reason) const {
        if (error.empty()) return &functions;
        *reason = error;
        return nullptr;
    }
};

// The table that Load fills, filled once, the first time it is asked for.
template <typename Functions, SharedFunctions<Functions> (*Load)()>
const SharedFunctions<Functions>& LoadOnce() {
    static const SharedFunctions<Functions> loaded = Load();
    return loaded;
}

// The rows of a table of functions: X(library, name) lists a function and the handle of the
// library that holds it. The pointer has the type the library's own header gives the function.
#define TOLV_SHARED_FUNCTION_POINTER(library, name) decltype(&::name) name = nullptr;
// Fills one row of `loaded`, a SharedFunctions in scope, from the handle named by `library`.
#define TOLV_FIND_SHARED_FUNCTION(library, name)                                                             \
    loaded.functions.name =                                                                                  \
        reinterpret_cast<decltype(&::name)>(FindSharedFunction(library, #name, &loaded.error));
