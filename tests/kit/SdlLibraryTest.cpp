// Opening SDL2 at run time: the installed library has every function the window calls, and a
// library that is missing or is not SDL is refused with the reason.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "kit/KitSdl.h"

namespace {

TEST(SdlLibrary, TheInstalledLibraryHasEveryFunctionTheWindowCalls) {
    Sdl functions;
    std::string error;
    ASSERT_TRUE(OpenSdl(kSdlLibrary, &functions, &error)) << error;
    EXPECT_STREQ(functions.SDL_getenv("PATH"), std::getenv("PATH"));
}

TEST(SdlLibrary, ALibraryThatIsMissingOrIsNotSdlIsRefusedWithTheReason) {
    struct Case {
        const char* library;
        const char* reason;
    };
    for (const Case& refused :
         {Case{"libSDL2-0.0.so.404", "libSDL2-0.0.so.404: cannot open shared object file"},
          Case{"libz.so.1", "libz.so.1 has no SDL_"}}) {
        Sdl functions;
        std::string error;
        EXPECT_FALSE(OpenSdl(refused.library, &functions, &error)) << refused.library;
        EXPECT_NE(error.find(refused.reason), std::string::npos) << error;
    }
}

} // namespace
