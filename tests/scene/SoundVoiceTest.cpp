// Categories, refusals, the voice filter, the voice lookup and the voice channel.
#include "app/Gamemain.h"
#include "kit/KitSoundMixer.h"
#include "kit/Sjis.h"
#include "scene/SoundFixture.h"

namespace {

TEST_F(SoundScene, RefusalsFollowTheStyleTheSwitchesAndTheVolumes) {
    struct Case {
        const char* what;
        bool mixer;
        int setting; // G index set to `value` before the check
        int value;
        int category;
        int classicSwitch;
        VolumeZeroRefuses zero;
        bool refused;
    };
    const auto never = VolumeZeroRefuses::kNever;
    const auto mixerOnly = VolumeZeroRefuses::kMixerStyleOnly;
    const auto both = VolumeZeroRefuses::kBothStyles;
    // The master mute bit refuses BGM even with the zero rule `never`; a mute bit belonging to
    // another channel refuses nothing.
    const Case cases[] = {
        {"classic, nothing off", false, 0, 0, kSoundVoice, ClassicSoundOff + 1, mixerOnly, false},
        {"classic, voice switch", false, ClassicSoundOff + 1, 1, kSoundVoice, ClassicSoundOff + 1, mixerOnly,
         true},
        {"classic, all off", false, AllSoundOff, 1, kSoundSystem, ClassicSoundOff + 3, mixerOnly, true},
        {"classic, all off without a switch", false, AllSoundOff, 1, kSoundLoopEffect, kNoClassicSwitch, both,
         true},
        {"classic, another category's switch", false, ClassicSoundOff, 1, kSoundEffect, ClassicSoundOff + 2,
         both, false},
        {"classic, voice volume 0 is no refusal", false, ClassicVolume + 2, 0, kSoundVoice,
         ClassicSoundOff + 1, mixerOnly, false},
        {"classic, SE volume 0 refuses", false, ClassicVolume + 3, 0, kSoundEffect, ClassicSoundOff + 2, both,
         true},
        {"mixer, the classic switch plays no part", true, ClassicSoundOff + 1, 1, kSoundVoice,
         ClassicSoundOff + 1, mixerOnly, false},
        {"mixer, master muted", true, ChannelMuteBits, 1 << 0, kSoundBgm, ClassicSoundOff, never, true},
        {"mixer, own channel muted", true, ChannelMuteBits, 1 << 5, kSoundSystem, ClassicSoundOff + 3,
         mixerOnly, true},
        {"mixer, other channel muted", true, ChannelMuteBits, 1 << 3, kSoundSystem, ClassicSoundOff + 3,
         mixerOnly, false},
        {"mixer, volume 0", true, ChannelVolume + 2, 0, kSoundVoice, ClassicSoundOff + 1, mixerOnly, true},
        {"mixer, volume 0 with no volume rule", true, ChannelVolume + 4, 0, kSoundLoopEffect,
         ClassicSoundOff + 3, never, false},
    };
    // Each case starts from cleared settings with every volume at 255, so only the case's own
    // setting differs.
    for (const Case& c : cases) {
        ClearSoundSettings();
        std::fill(gVarG + ClassicVolume, gVarG + ClassicVolume + 5, 255);
        std::fill(gVarG + ChannelVolume, gVarG + ChannelVolume + kMixerChannelCount, 255);
        gSystemLayout[kLayoutMixerStyle] = c.mixer ? 1 : 0;
        gVarG[c.setting] = c.value;
        EXPECT_EQ(IsSoundRefused(c.category, c.classicSwitch, c.zero), c.refused) << c.what;
    }
}

TEST_F(SoundScene, CategoryVolumesAndTheMasterScale) {
    gVarG[ClassicVolume] = 128;
    // The value 999 on the BGM volume comes back as 255; the two effect categories read entries 4
    // and 3 until gSeVolumeSwap exchanges them.
    gVarG[ClassicVolume + 1] = 999;
    gVarG[ClassicVolume + 3] = 30;
    gVarG[ClassicVolume + 4] = 40;
    EXPECT_EQ(GetCategoryVolume(kSoundBgm), 255) << "clamped";
    EXPECT_EQ(GetCategoryVolume(kSoundLoopEffect), 40);
    EXPECT_EQ(GetCategoryVolume(kSoundSystem), 30);
    gSeVolumeSwap = 1;
    EXPECT_EQ(GetCategoryVolume(kSoundLoopEffect), 30);
    EXPECT_EQ(GetCategoryVolume(kSoundSystem), 40);
    // ClassicVolume, set to 128 above, acts as the master: a volume of 255 comes out as 127.
    EXPECT_EQ(ApplyMasterVolume(255), 127);
    gOverlayMode = kPanicOverlay;
    EXPECT_EQ(ApplyMasterVolume(255), 0);
    gOverlayMode = kNoOverlay;
    // In the mixer style, a category's volume comes from ChannelVolume at
    // gMixerChannelOf[category].
    gSystemLayout[kLayoutMixerStyle] = 1;
    gVarG[ChannelVolume + 7] = 77;
    gMixerChannelOf[kSoundVoice] = 7;
    EXPECT_EQ(GetCategoryVolume(kSoundVoice), 77);
    gMixerChannelOf[kSoundVoice] = 12;
    gVarG[ChannelVolume + 2] = 22;
    EXPECT_EQ(GetCategoryVolume(kSoundVoice), 22) << "a channel outside 0-9 keeps the category's own";
    // gMixerChannelOf is not reset by ClearSoundSettings, so the test puts the voice mapping back
    // itself.
    gMixerChannelOf[kSoundVoice] = kSoundVoice;
}

TEST_F(SoundScene, TheVoiceFilterAndTheCharacterFactors) {
    gVoicePrefixes[0] = "HAR";
    gVoicePrefixVolume[0] = 128;
    gVoiceFilterNames[0] = "MIO";
    gVoiceFilterNames[1] = "RIN";
    gVoiceFilterX[1] = -1;
    // A filter X of -1 links the name to the character entry given in gSystemLayout at the same
    // index: RIN takes entry 3, while SAKI's 77 is out of range, so SAKI keeps its own entry.
    gSystemLayout[1] = 3;
    gVoiceFilterNames[2] = "SAKI";
    gVoiceFilterX[2] = -1;
    gSystemLayout[2] = 77;
    gVarG[CharacterVoiceVolume + 0] = 255;
    gVarG[CharacterVoiceVolume + 2] = 90;
    gVarG[CharacterVoiceVolume + 3] = 200;
    struct Case {
        const char* name;
        int filterMatch;
        int prefixBits;
        int filterBits;
        bool muted;
    };
    // With filter match 0, a prefix matches anywhere in the name ("XHAR_001" is muted); with 1,
    // only at the start. Muting is case-sensitive ("har_001" is heard), although the volume lookup
    // below upper-cases the name.
    const Case cases[] = {
        {"HAR_001", 0, 1, 0, true}, {"XHAR_001", 0, 1, 0, true}, {"XHAR_001", 1, 1, 0, false},
        {"HAR_001", 1, 1, 0, true}, {"HAR_001", 0, 0, 0, false}, {"MIO_01", 0, 0, 1, true},
        {"MIO_01", 0, 0, 2, false}, {"har_001", 0, 1, 0, false},
    };
    for (const Case& c : cases) {
        gSystemLayout[kLayoutFilterMatch] = c.filterMatch;
        gVarG[VoicePrefixMuteBits] = c.prefixBits;
        gVarG[VoiceFilterMuteBits] = c.filterBits;
        EXPECT_EQ(IsVoiceMutedForName(c.name), c.muted) << c.name << " match " << c.filterMatch;
    }
    // "har_MIO" is matched both by prefix HAR and by filter MIO; the prefix volume wins, giving
    // 128 * 255 / 255 = 128.
    EXPECT_EQ(GetCharacterVoiceVolume("har_MIO"), 128 * 255 / 255)
        << "the prefix wins, on the upper-cased name";
    EXPECT_EQ(GetCharacterVoiceVolume("RIN_3"), 200) << "linked to entry 3";
    EXPECT_EQ(GetCharacterVoiceVolume("SAKI_1"), 90) << "a link outside the entries is no link";
    // A name that matches no prefix and no filter gets 256.
    EXPECT_EQ(GetCharacterVoiceVolume("NOBODY"), 256);
}

TEST_F(SoundScene, VoicesComeFromTheHighestArchiveThatHasThem) {
    VoiceArchive(0, "qv_cv.qvx", {{"A.OGG", ToneOgg(440, 300)}, {"C.OGG", ToneOgg(440, 300)}});
    VoiceArchive(1, "qv_cv2.qvx", {{"B.OGG", ToneOgg(440, 200)}});
    VoiceArchive(3, "qv_cv4.qvx", {{"a.ogg", ToneOgg(440, 600)}, {"CX.OGG", ToneOgg(440, 900)}});
    const int a = LoadVoice("A");
    // The 600 ms length shows that archive 3's lower-case "a.ogg" was chosen over archive 0's 300
    // ms "A.OGG".
    EXPECT_NEAR(GetSoundLengthMs(a), 600, 5);
    EXPECT_EQ(LoadVoice("NONE"), -1);

    PlayVoice("C");
    const int before = Channels().voice;
    ASSERT_TRUE(IsVoicePlaying());
    // Muting the second voice archive suppresses B, which lives in archive index 1, but the
    // request still stops the voice already playing.
    gVarG[MuteSecondVoiceArchive] = 1;
    PlayVoice("B");
    EXPECT_EQ(Channels().voice, -1) << "the previous voice is gone";
    EXPECT_EQ(IsSoundPlaying(before), -1);
    EXPECT_TRUE(messages.empty()) << "a suppressed voice is not missing";

    // With NamesChanged set, "C" resolves to its X variant, the 900 ms "CX" in archive 3.
    gVarS[NamesChanged] = 1;
    PlayVoice("C");
    EXPECT_NEAR(GetSoundLengthMs(Channels().voice), 900, 5) << "the X variant";
    PlayVoice("MISSING");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "CV: MISSING " + Utf8ToSjis("がない"));
}

TEST_F(SoundScene, ARefusedVoiceLeavesThePreviousOnePlaying) {
    VoiceArchive(0, "qv_cv.qvx", {{"A.OGG", ToneOgg(440, 1000)}, {"B.OGG", ToneOgg(440, 1000)}});
    gSystemLayout[kLayoutMixerStyle] = 1;
    std::fill(gVarG + ChannelVolume, gVarG + ChannelVolume + kMixerChannelCount, 255);
    PlayVoice("A");
    const int a = Channels().voice;
    // In the mixer style, mute bit 0 refuses the new voice before anything else happens, so voice
    // A keeps its channel.
    gVarG[ChannelMuteBits] = 1;
    PlayVoice("B");
    EXPECT_EQ(Channels().voice, a);
    EXPECT_TRUE(IsVoicePlaying());
    // Speed 255 plays the next voice at 128 / 255 of its rate.
    gVarG[ChannelMuteBits] = 0;
    gVarG[VoiceSpeed] = 255;
    PlayVoice("B");
    // At 128 / 255 of its rate, the 1000 ms voice lasts about 1000 * 255 / 128 = 1992 ms: it is
    // still playing at 1900 ms and has ended by 2100 ms.
    HeadlessAdvanceClock(1900);
    EXPECT_TRUE(IsVoicePlaying());
    HeadlessAdvanceClock(200);
    EXPECT_FALSE(IsVoicePlaying());
}

TEST_F(SoundScene, LoopVoicesStopAtAMissingFirstNameAndSkipAMutedOne) {
    VoiceArchive(0, "qv_cv.qvx", {{"A.OGG", ToneOgg(440, 300)}, {"B.OGG", ToneOgg(440, 300)}});
    // Names are separated by dots; because the first name is missing, neither loop voice starts.
    PlayLoopVoices("MISSING.B");
    EXPECT_EQ(Channels().loopVoices[0], -1);
    EXPECT_EQ(Channels().loopVoices[1], -1);
    gVoiceFilterNames[0] = "A";
    gVarG[VoiceFilterMuteBits] = 1;
    // Filter entry 0 mutes A, so its entry stays -1 while B still starts in entry 1.
    PlayLoopVoices("A.B");
    EXPECT_EQ(Channels().loopVoices[0], -1);
    ASSERT_GE(Channels().loopVoices[1], 0);
    HeadlessAdvanceClock(1000);
    EXPECT_EQ(IsSoundPlaying(Channels().loopVoices[1]), 1) << "loop voices loop";
    PlayLoopVoices("OFF");
    EXPECT_EQ(Channels().loopVoices[1], -1);
}

TEST_F(SoundScene, AVoiceDucksTheLoopVoiceUntilItEnds) {
    VoiceArchive(0, "qv_cv.qvx", {{"LOOP.OGG", ToneOgg(330, 300)}, {"V.OGG", ToneOgg(440, 500)}});
    PlayLoopVoices("LOOP");
    const int loop = Channels().loopVoices[0];
    auto target = [](int sound) { return GetSoundMixer().sounds.Get(sound)->gain.target; };
    const float full = GainForVolume(ApplyMasterVolume(255));
    EXPECT_FLOAT_EQ(target(loop), full);
    PlayVoice("V");
    // Starting a voice silences the loop voice at once, with no update needed.
    EXPECT_FLOAT_EQ(target(loop), 0.0f);
    HeadlessAdvanceClock(600);
    // The 500 ms voice has ended, and the following update brings the loop voice back to full.
    UpdateSound();
    EXPECT_FLOAT_EQ(target(loop), full);
}

// The frame dispatcher's wait for the voice ends when the device has played it.
TEST_F(SoundScene, UntilCvWaitsForTheVoiceOnTheVirtualClock) {
    VoiceArchive(0, "qv_cv.qvx", {{"V.OGG", ToneOgg(440, 500)}});
    gGameMode = kAdventureMode;
    PlayVoice("V");
    gScriptWaitState = kWaitVoice;
    int frames = 0;
    // The 200-frame cap keeps the loop from running forever if the wait never ends.
    while (gScriptWaitState == kWaitVoice && frames < 200) {
        RunFrame();
        PresentFrame();
        ++frames;
    }
    // 500 / 16 = 31 frames, within 2, ties the wait to the voice's length at about 16 ms of
    // virtual clock per frame.
    EXPECT_NEAR(frames, 500 / 16, 2);
}

} // namespace
