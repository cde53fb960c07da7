// The voice-timed events: run in queue order as the voice time passes, sprite slots beyond the
// layer skipped, the queue emptied for a new voice and when the voice stops.
#include <gtest/gtest.h>

#include "core/Global.h"
#include "kit/KitClock.h"
#include "kit/KitHeadless.h"
#include "kit/KitWindow.h"
#include "scene/Sound.h"
#include "scene/TimedEvents.h"

namespace {

class TimedEvents : public ::testing::Test {
  protected:
    void SetUp() override {
        SelectKitBackend(KitBackendKind::Headless);
        ASSERT_EQ(InitializeKit(), 0);
        ClearWaveformAndEvents();
        for (std::string& name : gSpriteNames)
            name.clear();
    }
    void TearDown() override {
        ClearWaveformAndEvents();
        for (std::string& name : gSpriteNames)
            name.clear();
        ShutdownKit();
    }

    // A sprite event: slot `slot` shows `name` at `time` ms after the voice.
    static void Queue(int time, int slot, const std::string& name) {
        TimedEventQueue& queue = gTimedEvents;
        queue.events[queue.count++] = {time, 1, slot, 0, name};
    }
    // The voice started `ago` milliseconds before now.
    static void VoiceStarted(int ago) { gTimedEvents.baseTime = (GetMilliseconds(0) - ago) & 0x7FFFFFFF; }
};

TEST_F(TimedEvents, EventsRunInQueueOrderOnceTheirTimeHasCome) {
    // Equal times run in queue order: the later event of slot 0 wins.
    Queue(0, 0, "FIRST");
    Queue(0, 0, "SECOND");
    Queue(1500, 1, "LATE");
    VoiceStarted(0);
    RunTimedEvents();
    EXPECT_EQ(gSpriteNames[0], "SECOND");
    EXPECT_EQ(gSpriteNames[1], "");
    EXPECT_EQ(gTimedEvents.next, 2);

    VoiceStarted(1499);
    RunTimedEvents();
    EXPECT_EQ(gSpriteNames[1], "") << "not before its time";
    VoiceStarted(1500);
    RunTimedEvents();
    EXPECT_EQ(gSpriteNames[1], "LATE");
    EXPECT_EQ(gTimedEvents.next, 3);
    gSpriteNames[1].clear();
    RunTimedEvents();
    EXPECT_EQ(gSpriteNames[1], "") << "an event runs once";
}

TEST_F(TimedEvents, TheTimeIsCountedAcrossTheClocksWrap) {
    Queue(100, 0, "AFTER_WRAP");
    // The voice started just before the 31-bit clock wrapped: the clock reads below the base.
    gTimedEvents.baseTime = (GetMilliseconds(0) - 150) & 0x7FFFFFFF;
    ASSERT_GT(gTimedEvents.baseTime, GetMilliseconds(0));
    RunTimedEvents();
    EXPECT_EQ(gSpriteNames[0], "AFTER_WRAP");
}

TEST_F(TimedEvents, ASpriteSlotBeyondTheLayerIsSkipped) {
    Queue(0, kSpriteSlotCount, "OUTSIDE");
    Queue(0, -1, "NEGATIVE");
    Queue(0, kSpriteSlotCount - 1, "LAST");
    VoiceStarted(0);
    RunTimedEvents();
    EXPECT_EQ(gSpriteNames[kSpriteSlotCount - 1], "LAST");
    EXPECT_EQ(gTimedEvents.next, 3);
}

// A new voice empties the queue before its SYNC lines fill it; a stopped voice (a click, ANIM,
// skipping) takes its events along, also when it was never found or has ended.
TEST_F(TimedEvents, ANewOrAStoppedVoiceDropsThePendingEvents) {
    const struct {
        const char* how;
        void (*end)();
    } cases[] = {{"a new voice", ClearWaveformAndEvents},
                 {"a second voice played (inline tag, replay, voice test)", [] { PlayVoice("SECOND"); }},
                 {"the voice stopped", StopVoice}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        ClearWaveformAndEvents();
        gSpriteNames[1].clear();
        Queue(0, 0, "NOW");
        Queue(1500, 1, "DROPPED");
        VoiceStarted(0);
        RunTimedEvents();
        c.end();
        EXPECT_EQ(gTimedEvents.count, 0);
        EXPECT_EQ(gTimedEvents.next, 0);
        EXPECT_EQ(gTimedEvents.events[1].text, "");
        VoiceStarted(2000);
        RunTimedEvents();
        EXPECT_EQ(gSpriteNames[1], "");
    }
}

} // namespace
