#include "kit/KitSharedLibrary.h"

#include <dlfcn.h>

namespace {

// dlerror's text of the last failure, which names the file and what went wrong.
std::string LastLoaderError() {
    const char* text = dlerror();
    return text != nullptr ? text : "unknown reason";
}

} // namespace

void* OpenSharedLibrary(const std::string& name, std::string* error, SharedSymbols symbols) {
    const int scope = symbols == SharedSymbols::kForLaterLibraries ? RTLD_GLOBAL : RTLD_LOCAL;
    void* library = dlopen(name.c_str(), RTLD_NOW | scope);
    if (library == nullptr && error->empty()) *error = name + " cannot be loaded: " + LastLoaderError();
    return library;
}

void* FindSharedFunction(void* library, const char* name, std::string* error) {
    // dlsym on a null handle would search the whole program instead.
    if (library == nullptr) return nullptr;
    void* function = dlsym(library, name);
    if (function == nullptr && error->empty())
        *error = std::string(name) + " is missing: " + LastLoaderError();
    return function;
}
