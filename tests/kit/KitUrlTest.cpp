// Web addresses go to xdg-open only when they are http or https, as one argument, no shell.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "core/ScratchFolder.h"
#include "kit/KitUrl.h"
#include "support/RepeatUntil.h"

namespace {

TEST(KitUrl, OnlyHttpAndHttpsAddressesWithoutControlCharactersAreOpened) {
    struct Case {
        const char* url;
        bool openable;
    };
    for (Case c : {Case{"http://example.com/", true}, Case{"HTTPS://Example.com/a?b=1;c", true},
                   Case{"https://", true}, Case{"", false}, Case{"ftp://example.com/", false},
                   Case{"file:///etc/passwd", false}, Case{"javascript:alert(1)", false},
                   Case{"http:/example.com", false}, Case{" http://example.com", false},
                   Case{"-http://example.com", false}, Case{"http://example.com/\nrm", false},
                   Case{"http://example.com/\x7f", false}, Case{"http://exa\tmple.com", false}}) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(IsOpenableWebAddress(c.url), c.openable);
        if (!c.openable) {
            EXPECT_EQ(OpenWebAddress(c.url), -1);
        }
    }
}

// A stand-in xdg-open on PATH that writes its argument count and arguments to a file.
class FakeOpener : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string script = folder_ + "/xdg-open";
        // The script prints the argument count, then each argument on its own line, into args.tmp,
        // and then renames that file to args. args therefore appears only once it is fully
        // written.
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"" << folder_
                              << "/args.tmp\"\nmv \"" << folder_ << "/args.tmp\" \"" << folder_
                              << "/args\"\n";
        chmod(script.c_str(), 0755);
        const char* path = getenv("PATH");
        previousPath_ = path != nullptr ? path : "";
        // Putting the folder first on PATH makes this script the xdg-open that is found. TearDown
        // restores the old value, or an empty one if PATH was unset.
        setenv("PATH", (folder_ + ":" + previousPath_).c_str(), 1);
    }
    void TearDown() override { setenv("PATH", previousPath_.c_str(), 1); }

    // What the opener received, once it has run.
    std::string ReceivedArguments() const {
        std::string file = folder_ + "/args";
        // RepeatUntil polls every 10 ms for args, so the script can finish after OpenWebAddress
        // has returned.
        RepeatUntil([&] {
            if (std::filesystem::exists(file)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            return false;
        });
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    ScratchFolder scratch_{ScratchFolder::kFolderOnly};
    std::string folder_ = scratch_.Path();
    std::string previousPath_;
};

TEST_F(FakeOpener, TheAddressReachesTheOpenerAsOneUntouchedArgument) {
    const std::string url = "https://example.com/a b?x=$(touch pwned);y=`id`&z='q'";
    ASSERT_EQ(OpenWebAddress(url), 0);
    // The expected text is "1" and then the address: one argument, with its space, $( ), backticks
    // and quotes unchanged. No file named pwned may appear in the working directory.
    EXPECT_EQ(ReceivedArguments(), "1\n" + url + "\n");
    EXPECT_FALSE(std::filesystem::exists("pwned"));
}

} // namespace
