// Music from files, the effect slots and their fades, system sounds, multi sounds, ducking and
// the focus.
#include "kit/KitSoundMixer.h"
#include "kit/Sjis.h"
#include "scene/SoundFixture.h"

namespace {

// Returns the gain the mixer is heading toward for a sound handle, so checks can compare it with
// GainForVolume results without waiting for any ramp to finish.
float TargetGain(int sound) {
    return GetSoundMixer().sounds.Get(sound)->gain.target;
}

TEST_F(SoundScene, MusicFromFilesPlaysOnceFadesAndRestarts) {
    data.WriteFile("qv_ogmBGM03.OGG", ToneOgg(220, 2000));
    data.WriteFile("qv_ogmBGM40.OGG", ToneOgg(220, 500));
    gBgmLoopPoints[2] = 500;
    PlayBgm(3);
    // The handle is kept so the later checks can tell whether a request replaced the channel or
    // left it alone.
    const int first = Channels().bgm;
    ASSERT_GE(first, 0);
    EXPECT_EQ(gVarS[SavedBgmNumber], 3);
    PlayBgm(3);
    EXPECT_EQ(Channels().bgm, first) << "the same track again does nothing";
    // 3000 ms is past the end of the 2000 ms tone, so the sound still playing at this point shows
    // the track is looping rather than having ended.
    HeadlessAdvanceClock(3000);
    EXPECT_EQ(IsSoundPlaying(first), 1) << "music loops";

    // MUSIC -30: 3000 / 30 updates.
    StartBgmFadeOut(30);
    // The fade clears the saved number at once, even though the channel stays alive until the fade
    // has run its course.
    EXPECT_EQ(gVarS[SavedBgmNumber], 0);
    // The channel is still the same after the 99th update and is gone after the 100th.
    Updates(99);
    EXPECT_EQ(Channels().bgm, first);
    Updates(1);
    EXPECT_EQ(Channels().bgm, -1);
    // The fade left the saved number at 0, so track 3 no longer counts as the current track and it
    // starts again.
    PlayBgm(3);
    EXPECT_GE(Channels().bgm, 0) << "after a fade the same track starts again";

    // A track past the 32 loop points plays without one.
    PlayBgm(40);
    // Track 40 is the 500 ms file written at the start of the test.
    EXPECT_GE(Channels().bgm, 0);

    // A refused track still takes its number, so asking again does nothing.
    gVarG[ClassicSoundOff] = 1;
    PlayBgm(5);
    EXPECT_EQ(Channels().bgm, -1);
    EXPECT_EQ(gVarS[SavedBgmNumber], 5);
    EXPECT_EQ(gVarS[BgmRequested], 5);
    // Track 0 clears the saved number, so a later request for track 5 would be tried again.
    PlayBgm(0);
    EXPECT_EQ(gVarS[SavedBgmNumber], 0);
}

TEST_F(SoundScene, SlotFadesStepOncePerUpdate) {
    SeArchive(0, "qv_se.qvx", {{"WIND.OGG", ToneOgg(300, 300)}, {"RAIN.OGG", ToneOgg(500, 300)}});
    FadeInSeSlot("WIND", 2, 0);
    SeSlot& slot = Channels().seSlots[2];
    ASSERT_GE(slot.sound, 0);
    // A fade-in starts its slot at level 0 and raises it by the slot's step on each UpdateSound.
    EXPECT_EQ(slot.level, 0);
    Updates(32);
    EXPECT_LT(slot.level, kFullSeLevel);
    // 32 updates leave the level short of full and 34 reach it; reaching full also zeroes the
    // step, which ends the fade.
    Updates(2);
    EXPECT_EQ(slot.level, kFullSeLevel) << "2000 ms over 33 steps";
    EXPECT_EQ(slot.step, 0);

    // Playing in slot 0 records the effect's name in gLoopSeName.
    PlaySeSlot("RAIN", 0);
    EXPECT_EQ(gLoopSeName, "RAIN");
    FadeOutSeSlot(0, 120); // every slot, over two updates
    Updates(1);
    EXPECT_GT(Channels().seSlots[0].level, 0);
    Updates(1);
    EXPECT_EQ(Channels().seSlots[0].sound, -1);
    // Slot 2 was at full level and not playing a fade of its own, yet this fade stopped it too, so
    // slot argument 0 reached every slot.
    EXPECT_EQ(slot.sound, -1);
    EXPECT_EQ(gLoopSeName, "") << "the end of slot 0's fade forgets its name";

    PlaySeSlot("RAIN", 4);
    FadeOutSeSlot(4, 30); // under one step: silenced at once
    EXPECT_EQ(Channels().seSlots[4].level, 0);
    Updates(1);
    // The slot keeps its sound, and the loop below still finds slot 4 occupied; only the mixer's
    // target gain drops to 0 once an update applies the level.
    EXPECT_FLOAT_EQ(TargetGain(Channels().seSlots[4].sound), 0.0f);

    // Slot numbers outside 0-7 are ignored; 255 stops them all.
    PlaySeSlot("RAIN", 9);
    FadeInSeSlot("RAIN", 8, 100);
    FadeOutSeSlot(-1, 100);
    // Only slot 4 holds a sound: the requests for slots 9 and 8 and the fade of slot -1 left
    // everything as it was.
    for (int i = 0; i < kSeSlotCount; ++i)
        EXPECT_EQ(Channels().seSlots[i].sound >= 0, i == 4) << i;
    PlaySeSlot("RAIN", 0);
    StopSeSlot(12);
    EXPECT_EQ(gLoopSeName, "RAIN") << "a stop of a slot that does not exist changes nothing";
    PlaySeSlot("RAIN", 7);
    // 255 stops every slot and, because slot 0 is among them, also clears the remembered name.
    StopSeSlot(255);
    EXPECT_EQ(gLoopSeName, "");
    for (const SeSlot& s : Channels().seSlots)
        EXPECT_EQ(s.sound, -1);
}

TEST_F(SoundScene, ACrossFadeMovesSlotZeroToTheOtherSlot) {
    SeArchive(0, "qv_se.qvx", {{"A.OGG", ToneOgg(300, 300)}, {"B.OGG", ToneOgg(500, 300)}});
    PlaySeSlot("A", 0);
    CrossFadeSe("B", 600);
    // The new effect goes to slot 1, which rises by a tenth of kFullSeLevel per update while slot
    // 0 falls by the same step.
    EXPECT_EQ(Channels().crossFadeSlot, 1);
    EXPECT_EQ(Channels().seSlots[1].step, kFullSeLevel / 10);
    EXPECT_EQ(Channels().seSlots[0].step, -kFullSeLevel / 10);
    Updates(11); // 65536 / 10 rounds down: one more step
    EXPECT_EQ(Channels().seSlots[0].sound, -1);
    EXPECT_EQ(Channels().seSlots[1].level, kFullSeLevel);
    // After the cross-fade, crossFadeSlot redirects requests for slot 0 to slot 1, so slot 0 stays
    // empty.
    PlaySeSlot("A", 0);
    EXPECT_GE(Channels().seSlots[1].sound, 0) << "slot 0 means slot 1 after the cross-fade";
    EXPECT_EQ(Channels().seSlots[0].sound, -1);
}

TEST_F(SoundScene, TheFifthSystemSoundCutsTheFirstAndTheNinthMultiSoundTheFirstSlot) {
    std::vector<KitArchiveSourceFile> sounds;
    for (int i = 1; i <= 5; ++i)
        sounds.push_back({"SSE0" + std::to_string(i) + ".OGG", ToneOgg(400 + 50 * i, 1000)});
    sounds.push_back({"HIT.OGG", ToneOgg(800, 1000)});
    SeArchive(0, "qv_se.qvx", sounds);
    // The four system sounds fill the ring; from now on each new sound takes the place of the
    // oldest one.
    for (int i = 1; i <= 4; ++i)
        PlaySystemSound(i);
    const int first = Channels().systemSounds[0];
    EXPECT_EQ(IsSoundPlaying(first), 1);
    // The fifth sound reuses ring entry 0 and stops the first; 5 plays wrap systemSoundNext to 5
    // mod 4 = 1.
    PlaySystemSound(5);
    EXPECT_EQ(IsSoundPlaying(first), -1);
    EXPECT_EQ(Channels().systemSoundNext, 1);
    PlaySystemSound(9); // missing: the ring stays where it is
    EXPECT_EQ(Channels().systemSoundNext, 1);

    // Eight plays fill every multi-sound entry, and the ninth then replaces entry 0, which holds
    // the oldest sound.
    for (int i = 0; i < 8; ++i)
        PlayMultiSound("HIT");
    const int oldest = Channels().multiSounds[0];
    PlayMultiSound("HIT");
    EXPECT_EQ(IsSoundPlaying(oldest), -1);
    EXPECT_EQ(IsSoundPlaying(Channels().multiSounds[0]), 1);
    // ReapMultiSounds reports true while any entry is still playing; once 1100 ms have passed, all
    // the 1000 ms tones have ended, so it returns false and every entry has been reset to -1.
    EXPECT_TRUE(ReapMultiSounds());
    HeadlessAdvanceClock(1100);
    EXPECT_FALSE(ReapMultiSounds());
    for (int sound : Channels().multiSounds)
        EXPECT_EQ(sound, -1);
}

// A name that finds no effect is told whatever the volumes, also when they keep the effect
// from playing at all; an effect that is there is never told.
TEST_F(SoundScene, AMissingEffectIsToldWhateverTheVolume) {
    SeArchive(0, "qv_se.qvx", {{"HIT.OGG", ToneOgg(800, 200)}});
    for (int volume : {255, 0}) {
        SCOPED_TRACE(volume);
        for (int i = 0; i < 5; ++i)
            gVarG[ClassicVolume + i] = volume;
        messages.clear();
        PlayOneShotSe("NOPE");
        PlaySeSlot("GONE", 2);
        FadeInSeSlot("LOST", 3, 0);
        PlayOneShotSe("HIT");
        PlaySeSlot("HIT", 4);
        // Only the three absent names are reported, in call order, each as "SE: <name> がない"
        // converted to Shift JIS.
        EXPECT_EQ(messages,
                  (std::vector<std::string>{Utf8ToSjis("SE: NOPE がない"), Utf8ToSjis("SE: GONE がない"),
                                            Utf8ToSjis("SE: LOST がない")}));
    }
}

TEST_F(SoundScene, AVoiceDucksTheEffectSlotsToTheDuckingShare) {
    VoiceArchive(0, "qv_cv.qvx", {{"V.OGG", ToneOgg(440, 500)}});
    SeArchive(0, "qv_se.qvx", {{"RAIN.OGG", ToneOgg(500, 300)}});
    gVarS[VoiceDucking] = 4;
    PlaySeSlot("RAIN", 3);
    const int rain = Channels().seSlots[3].sound;
    PlayVoice("V");
    UpdateSound();
    // With VoiceDucking at 4, the slot's volume while the voice plays is 255 * 6 / 10 = 153, and
    // it then goes through the master scale like any other volume.
    EXPECT_FLOAT_EQ(TargetGain(rain), GainForVolume(ApplyMasterVolume(255 * 6 / 10)));
    // 600 ms is past the end of the 500 ms voice, so the next update lifts the ducking.
    HeadlessAdvanceClock(600);
    UpdateSound();
    EXPECT_FLOAT_EQ(TargetGain(rain), GainForVolume(ApplyMasterVolume(255)));
}

TEST_F(SoundScene, LosingTheFocusSilencesAndRegainingRampsWithoutTouchingTheSettings) {
    SeArchive(0, "qv_se.qvx", {{"RAIN.OGG", ToneOgg(500, 300)}});
    PlaySeSlot("RAIN", 1);
    const int rain = Channels().seSlots[1].sound;
    HeadlessSetWindowActive(false);
    ProcessWindowMessages();
    // Both the window message pump and a sound update have to run before the loss of focus appears
    // in gSoundActive and the gains.
    UpdateSound();
    EXPECT_EQ(gSoundActive, 0);
    EXPECT_FLOAT_EQ(TargetGain(rain), 0.0f);
    HeadlessSetWindowActive(true);
    ProcessWindowMessages();
    const int slept = HeadlessSleepTotal();
    UpdateSound();
    // The ramp back sleeps inside UpdateSound: 255 steps take 255 ms of headless sleep.
    EXPECT_EQ(HeadlessSleepTotal() - slept, 255) << "one millisecond per master step";
    EXPECT_EQ(gVarG[ClassicVolume], 255);
    EXPECT_FLOAT_EQ(TargetGain(rain), GainForVolume(ApplyMasterVolume(255)));
    // With SOUND_GLOBAL on, focus plays no part.
    gVarG[SoundWhenInactive] = 1;
    HeadlessSetWindowActive(false);
    ProcessWindowMessages();
    UpdateSound();
    EXPECT_EQ(gSoundActive, 1);
}

TEST_F(SoundScene, TheSwitchesPauseAndRestoreTheLoopingEffect) {
    SeArchive(0, "qv_se.qvx", {{"RAIN.OGG", ToneOgg(500, 300)}});
    PlaySeSlot("RAIN", 0);
    gVarG[ClassicSoundOff + 3] = 1;
    ApplySoundSwitches();
    // Switch 3 stops the slot's sound but keeps gLoopSeName, and that remembered name is what lets
    // the effect come back when the switch clears.
    EXPECT_EQ(Channels().seSlots[0].sound, -1);
    EXPECT_EQ(gLoopSeName, "RAIN");
    gVarG[ClassicSoundOff + 3] = 0;
    ApplySoundSwitches();
    EXPECT_GE(Channels().seSlots[0].sound, 0);
}

} // namespace
