/*
 * Runs queued events as time passes since a base time. RunTimedEvents walks gTimedEvents from its
 * next index, runs each event whose time has been reached, and stops at the first one whose time
 * has not come, so an event only runs once every event queued before it has run.
 * ClearWaveformAndEvents resets every slot and sets both counters back to 0.
 */
#include "scene/TimedEvents.h"

#include "core/FrameClock.h"
#include "core/Global.h"
#include "scene/Graph.h"
#include "scene/Manpu.h"
#include "scene/Sound.h"

namespace {

enum TimedEventKind : int {
    kSpriteEvent = 1,
    kBackgroundEvent = 2,
    kSoundEvent = 3,
    kManpuEvent = 4,
    kFaceEvent = 5,
};

void RunTimedEvent(const TimedEvent& event) {
    switch (event.kind) {
    case kSpriteEvent:
        // A slot beyond the sprite layer names nothing to change.
        if (event.a < 0 || event.a >= kSpriteSlotCount) return;
        gSpriteNames[event.a] = event.text;
        // A second value of 0 lays the sprites out with 1.
        LayoutSprites(event.b != 0 ? event.b : 1);
        break;
    case kBackgroundEvent:
        LoadBackground(event.text, event.a);
        break;
    case kSoundEvent:
        PlayMultiSound(event.text);
        break;
    case kManpuEvent:
        StartManpu(event.text, event.a, 0);
        break;
    case kFaceEvent:
        LoadFace(event.text, 1);
        break;
    default:
        break;
    }
}

} // namespace

void RunTimedEvents() {
    TimedEventQueue& queue = gTimedEvents;
    // The clock wraps; the time since the voice started does not.
    const int elapsed = MillisecondsSince(queue.baseTime);
    // The cursor must stay within the filled count and the array's capacity; once outside either,
    // the loop ends.
    while (queue.next >= 0 && queue.next < queue.count && queue.next < kTimedEventCapacity) {
        const TimedEvent& event = queue.events[queue.next];
        if (elapsed < event.time) return;
        // The cursor moves on before the event runs, so this event is not met again by a later
        // call.
        ++queue.next;
        RunTimedEvent(event);
    }
}

void ClearWaveformAndEvents() {
    TimedEventQueue& queue = gTimedEvents;
    for (TimedEvent& event : queue.events)
        event = TimedEvent{};
    queue.count = 0;
    queue.next = 0;
}
