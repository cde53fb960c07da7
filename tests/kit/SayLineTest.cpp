// Lines on stderr quote text from files the player did not write; nothing in them may act on the
// terminal.
#include <gtest/gtest.h>

#include "kit/KitSay.h"

namespace {

TEST(SayLine, ShowsEveryControlCharacterEscapedAndKeepsPrintableText) {
    const struct {
        std::string text;
        const char* shown;
    } cases[] = {
        {"plain text, ソルヴェナA, a\\b", "plain text, ソルヴェナA, a\\b"},
        {"\x1b[2J\x1b]0;pwned\x07", "\\x1b[2J\\x1b]0;pwned\\x07"},
        {std::string("a\0b\tc\nd\re\x7f", 10), "a\\x00b\\x09c\\x0ad\\x0de\\x7f"},
        // C1 controls: U+009B is a CSI to some terminals.
        {"\xc2\x9b"
         "31m\xc2\x80\xc2\xa0",
         "\\u009b31m\\u0080\xc2\xa0"},
        // Bytes that are no UTF-8: a lone trail byte, a cut character, an overlong form.
        {"\x9b"
         "x\xe3\x82"
         "y\xc0\xafz",
         "\\x9bx\\xe3\\x82y\\xc0\\xafz"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EscapeControlCharacters(c.text), c.shown);

    testing::internal::CaptureStderr();
    SayLine("\"AB\x1b[2J\x07"
            "C\" is no setting");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "tolv: \"AB\\x1b[2J\\x07C\" is no setting\n");
}

} // namespace
