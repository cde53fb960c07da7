// Opening SDL2 at run time: the installed library has every function the window calls, and a
// library that is not SDL is refused with the function it lacks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "kit/KitSdl.h"

namespace {

TEST(SdlLibrary, TheInstalledLibraryHasEveryFunctionTheWindowCalls) {
    const SharedFunctions<Sdl> loaded = OpenSdl(kSdlLibrary);
    std::string error;
    const Sdl* sdl = loaded.Get(&error);
    ASSERT_NE(sdl, nullptr) << error;
    EXPECT_STREQ(sdl->SDL_getenv("PATH"), std::getenv("PATH"));
}

TEST(SdlLibrary, ALibraryThatIsNotSdlIsRefusedWithTheFunctionItLacks) {
    const SharedFunctions<Sdl> loaded = OpenSdl("libz.so.1");
    std::string error;
    EXPECT_EQ(loaded.Get(&error), nullptr);
    EXPECT_NE(error.find("SDL_CloseAudioDevice is missing"), std::string::npos) << error;
}

} // namespace
