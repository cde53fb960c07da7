#include "kit/KitMpg123.h"

namespace {

// The soname of the version the header describes, unchanged since libmpg123 1.0.
constexpr const char* kMpg123Library = "libmpg123.so.0";

SharedFunctions<Mpg123> Load() {
    SharedFunctions<Mpg123> loaded;
    void* const mpg123 = OpenSharedLibrary(kMpg123Library, &loaded.error);
    TOLV_MPG123_FUNCTIONS(TOLV_FIND_SHARED_FUNCTION)
    return loaded;
}

} // namespace

const Mpg123* LoadMpg123(std::string* error) {
    return LoadOnce<Mpg123, Load>().Get(error);
}
