// The battle's sounds come after its start, one a frame, or when first played if that is
// sooner; a voice given another sound before its turn keeps the new one.
#include <gtest/gtest.h>

#include "scene/SoundFixture.h"
#include "title/BattleState.h"

namespace {

class BattleSoundLoading : public SoundScene {
  protected:
    void TearDown() override {
        ResetBattleState();
        SoundScene::TearDown();
    }
};

TEST_F(BattleSoundLoading, SoundsLoadWhenFirstPlayedOrByTheFramesAfterTheStart) {
    SeArchive(0, "qv_se.qvx",
              {{"BSE0010.OGG", ToneOgg(300, 200)},
               {"BSE0011.OGG", ToneOgg(400, 300)},
               {"BSE0017.OGG", ToneOgg(500, 700)},
               {"BSE0018.OGG", ToneOgg(600, 200)}});
    gBattle.playerType = 0;
    LoadBattleSounds();
    const int* voices = gBattle.sounds.voices;
    EXPECT_EQ(voices[kVoiceHurt], -1) << "nothing is decoded at the start";

    PlayBattleVoice(kVoiceHurt);
    ASSERT_NE(voices[kVoiceHurt], -1);
    EXPECT_EQ(IsSoundPlaying(voices[kVoiceHurt]), 1);

    ReplaceBattleVoice(kVoiceHurt + 1, "bSE0017");
    const int replaced = voices[kVoiceHurt + 1];
    for (int frame = 0; frame < 60; ++frame)
        LoadNextBattleSound();
    EXPECT_EQ(voices[kVoiceHurt + 1], replaced);
    EXPECT_EQ(GetSoundLengthMs(replaced), 700);
    EXPECT_NE(voices[kVoiceCharge], -1) << "the frames after the start load the rest";
    EXPECT_EQ(GetSoundLengthMs(voices[kVoiceCharge]), 200);
}

} // namespace
