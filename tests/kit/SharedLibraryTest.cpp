/*
 * Checks the loader wrappers: a failed open or lookup returns null and writes an error naming the
 * library or function with the loader's own reason, the first error written is kept through later
 * failures, and a null handle is refused rather than searched.
 */
#include <gtest/gtest.h>

#include "kit/KitSharedLibrary.h"

namespace {

constexpr const char* kMissingLibrary = "libtolv-missing-codec.so.1";

TEST(SharedLibrary, AMissingLibraryOrFunctionIsNamedWithTheLoadersReason) {
    std::string error;
    EXPECT_EQ(OpenSharedLibrary(kMissingLibrary, &error), nullptr);
    EXPECT_NE(error.find(kMissingLibrary), std::string::npos) << error;
    EXPECT_NE(error.find("cannot open shared object file"), std::string::npos) << error;

    // libogg is linked into every program of the project and has no Theora function.
    std::string missingFunction;
    void* ogg = OpenSharedLibrary("libogg.so.0", &missingFunction);
    ASSERT_NE(ogg, nullptr) << missingFunction;
    EXPECT_NE(FindSharedFunction(ogg, "ogg_sync_init", &missingFunction), nullptr);
    // The library opened, so this failure comes from the lookup, and its message must name the
    // missing symbol.
    EXPECT_EQ(FindSharedFunction(ogg, "th_decode_alloc", &missingFunction), nullptr);
    EXPECT_NE(missingFunction.find("th_decode_alloc"), std::string::npos) << missingFunction;
    EXPECT_NE(missingFunction.find("undefined symbol"), std::string::npos) << missingFunction;
}

TEST(SharedLibrary, TheFirstFailureIsKeptAndAMissingLibraryIsNotSearchedForFunctions) {
    std::string error;
    void* missing = OpenSharedLibrary(kMissingLibrary, &error);
    const std::string first = error;
    EXPECT_EQ(OpenSharedLibrary("libtolv-other-missing.so.1", &error), nullptr);
    // A null handle would otherwise find the function anywhere in the program.
    EXPECT_EQ(FindSharedFunction(missing, "malloc", &error), nullptr);
    EXPECT_EQ(error, first);
}

} // namespace
