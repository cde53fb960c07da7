// Where the reporter's messages go when no sink takes them.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/ScriptReporter.h"
#include "kit/Sjis.h"

namespace {

// A fault met every frame reports every frame; stderr shows each different message once.
TEST(ScriptReporter, WithoutASinkEachDifferentMessageReachesStderrOnce) {
    // With no sink each message is a "tolv: " line on stderr. The run-time one is given in
    // Shift-JIS yet appears in UTF-8, and its three identical reports print once.
    SetScriptMessageSink(nullptr);
    ::testing::internal::CaptureStderr();
    for (int frame = 0; frame < 3; ++frame)
        ReportScriptMessage(kRunTimeMessage, Utf8ToSjis("ラベル:REPORTER_TEST"));
    ReportCompileError("Syntax: REPORTER_TEST");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "tolv: ラベル:REPORTER_TEST\ntolv: Syntax: REPORTER_TEST\n");
}

TEST(ScriptReporter, ASinkTakesMessagesInsteadOfStderr) {
    std::vector<std::pair<int, std::string>> taken;
    // The sink receives the kind with the text, and a compile error arrives as kCompileMessage.
    SetScriptMessageSink([&](int kind, const std::string& text) { taken.emplace_back(kind, text); });
    ::testing::internal::CaptureStderr();
    ReportScriptMessage(kRunTimeMessage, "SINK_TEST");
    ReportCompileError("SINK_TEST");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    // Cleared before taken goes out of scope, so no later report reaches a sink that refers to it.
    SetScriptMessageSink(nullptr);
    const std::vector<std::pair<int, std::string>> expected = {{kRunTimeMessage, "SINK_TEST"},
                                                               {kCompileMessage, "SINK_TEST"}};
    EXPECT_EQ(taken, expected);
}

} // namespace
