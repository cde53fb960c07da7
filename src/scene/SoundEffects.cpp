// Music from Ogg files or the streamed track, the one-shot effect, the looping effect slots,
// system sounds and multi sounds.
#include <algorithm>
#include <cstdio>

#include "core/FileArchives.h"
#include "core/Global.h"
#include "core/ScriptVariables.h"
#include "kit/KitArchiveReader.h"
#include "kit/KitClock.h"
#include "kit/KitSound.h"
#include "kit/Sjis.h"
#include "scene/FileArchivesMusic.h"
#include "scene/Sound.h"
#include "scene/SoundInternal.h"
#include "scene/SoundStream.h"

// Plays music, effects, system sounds and multi sounds through kit sound handles kept in the
// shared SoundChannels record. Each entry point first asks IsSoundRefused, often together with the
// voice-name mute. On a refusal, most still check that the named file exists, so a wrong name is
// reported at any volume. Music comes either from an Ogg file per track or from the track
// archive's stream. Looping effects live in SE slots whose level and step describe a fade in
// progress, and slots 0 and 1 alternate for cross-fades.
std::string gLoopSeName;

namespace {

// Effects are searched in three folders, highest index first.
constexpr int kSeArchiveCount = 3;
constexpr int kBgmLoopPointCount = 32;
constexpr int kFadeUnitMs = 60;
constexpr int kDefaultFadeMs = 2000;
constexpr int kBgmSwitch = ClassicSoundOff;
constexpr int kVoiceSwitch = ClassicSoundOff + 1;
constexpr int kSeSwitch = ClassicSoundOff + 2;
constexpr int kSystemSwitch = ClassicSoundOff + 3;

bool IsValidSlot(int slot) {
    return slot >= 0 && slot < kSeSlotCount;
}

// Fade steps of a time in milliseconds: time / 60, 2000 ms when the time is 0.
int FadeSteps(int time) {
    // Example: a time of 0 gives 2000 / 60 = 33 steps and 3000 gives 50. Any time under 60 gives
    // 0, which callers treat as an immediate change.
    return (time == 0 ? kDefaultFadeMs : time) / kFadeUnitMs;
}

bool IsLoopSeRefused(const std::string& name, VolumeZeroRefuses zero) {
    return IsVoiceMutedForName(name) || IsSoundRefused(kSoundLoopEffect, kNoClassicSwitch, zero);
}

// A slot's old sound gets the blocking fade before the slot is used again.
void FadeOutSlotSound(SeSlot& slot) {
    if (slot.sound < 0) return;
    // The fade blocks for at least 33 ms and starts from the loop-effect category volume, not from
    // the slot's own level.
    FadeOutAndDeleteSound(slot.sound, GetCategoryVolume(kSoundLoopEffect));
    slot.sound = -1;
}

// The file of an effect in the SE archives: the name with ".ogg" unless it names an MP3.
std::string SeFileName(const std::string& name) {
    // The check runs on the upper-cased name, so ".mp3" anywhere in it, in any case, keeps the
    // name as given.
    return SjisUpper(name).find(".MP3") != std::string::npos ? name : name + ".ogg";
}

bool DataFileExists(const std::string& path) {
    DataFileHandle file = OpenDataFileHook(path);
    // A handle of 0 means the file could not be opened.
    if (file == 0) return false;
    CloseDataFileHook(file);
    return true;
}

// A refused effect is not loaded, yet a name that finds no file is still the author's
// mistake, whatever the player's volume.
void ReportIfSeMissing(const std::string& name) {
    if (name.empty()) return;
    // Every effect folder is tried before the name is reported.
    for (int n = kSeArchiveCount - 1; n >= 0; --n)
        if (DataFileExists(gSeFolders[n] + SeFileName(name))) return;
    ReportMissingSound("SE: ", name);
}

int LoadSeReporting(const std::string& name) {
    int sound = LoadSe(name);
    if (sound < 0) ReportMissingSound("SE: ", name);
    return sound;
}

std::string BgmFileName(int track) {
    char file[32];
    // Example: track 7 gives "qv_ogmBGM07.OGG".
    std::snprintf(file, sizeof(file), "qv_ogmBGM%02d.OGG", track);
    return file;
}

// False when the track's file does not load.
bool PlayBgmFile(int track) {
    SoundChannels& c = Channels();
    // Music always plays at the normal rate, undoing any voice speed factor that LoadVoice left.
    SetNewSoundRateFactor(1.0);
    int sound = LoadSoundFile(BgmFileName(track), 3, -1);
    if (sound < 0) return false;
    c.bgm = sound;
    // Only the game definition's 32 tracks have loop points.
    if (track >= 1 && track <= kBgmLoopPointCount) SetSoundLoopStart(gBgmLoopPoints[track - 1], sound);
    SetSoundVolume(ApplyMasterVolume(GetCategoryVolume(kSoundBgm)), sound);
    // With the play-once flag set the track plays once; otherwise it loops.
    PlaySoundHandle(sound, gVarS[BgmPlayOnce] != 0 ? kPlayOnce : kPlayLoop, 1);
    // Starting a track cancels any pending fade-out.
    c.bgmFadeLeft = 0;
    return true;
}

} // namespace

void ClearSeSlot(SeSlot& slot) {
    FreeSound(&slot.sound);
    slot.level = 0;
    slot.step = 0;
}

void PlayBgm(int track) {
    SoundChannels& c = Channels();
    // The request is stored before any check, even without a device, so it stays the number asked
    // for.
    gVarS[BgmRequested] = track;
    if (gDirectSoundReady == 0) return;
    // Zero and negative numbers stop both the stream and the file music and become the saved
    // number, so a later real track differs from it and plays.
    if (track <= 0) {
        StopWadyStream();
        FreeSound(&c.bgm);
        gVarS[SavedBgmNumber] = track;
        return;
    }
    // A request for the track already saved does nothing, so the track is not restarted.
    if (track == gVarS[SavedBgmNumber]) return;
    // As with effects, a track that is not there is told whether or not it would be heard.
    if (gBgmFromBgmArchive != 0) {
        StopWadyStream();
        gVarS[SavedBgmNumber] = track;
        const std::string entry = ArchiveBgmName(track);
        // A refused archive track is missing only if the archive has no record of it. Otherwise a
        // non-zero result from PlayArchiveBgm counts as missing.
        const bool missing = IsSoundRefused(kSoundBgm, kBgmSwitch, VolumeZeroRefuses::kNever)
                                 ? FindArchiveRecord(gBgmArchive, entry) < 0
                                 : PlayArchiveBgm(track) != 0;
        if (missing) ReportMissingSound("BGM: ", entry);
        return;
    }
    FreeSound(&c.bgm);
    gVarS[SavedBgmNumber] = track;
    const std::string file = BgmFileName(track);
    // When refused, with a zero volume refusing only in mixer style, only the file's existence is
    // checked. Otherwise a failed load is the miss.
    const bool missing = IsSoundRefused(kSoundBgm, kBgmSwitch, VolumeZeroRefuses::kMixerStyleOnly)
                             ? !DataFileExists(file)
                             : !PlayBgmFile(track);
    if (missing) ReportMissingSound("BGM: ", file);
}

void StartBgmFadeOut(int step) {
    SoundChannels& c = Channels();
    // Clearing the saved number lets a later request for the same track start it again.
    gVarS[SavedBgmNumber] = 0;
    if (gBgmFromBgmArchive != 0) {
        SetWadyFadeStep(step);
    } else if (c.bgm >= 0 && step != 0) {
        c.bgmFadeLeft = kBgmFadeFull;
        c.bgmFadeStep = step;
    }
}

int LoadSe(const std::string& name) {
    SetNewSoundRateFactor(1.0);
    const std::string file = SeFileName(name);
    // Highest-index folder first, so that folder's copy wins.
    for (int n = kSeArchiveCount - 1; n >= 0; --n) {
        int sound = LoadSoundFile(gSeFolders[n] + file, 3, -1);
        if (sound >= 0) return sound;
    }
    return -1;
}

void PlayOneShotSe(const std::string& name) {
    SoundChannels& c = Channels();
    // A refused effect leaves the one already playing and only checks that its file exists.
    if (IsVoiceMutedForName(name) ||
        IsSoundRefused(kSoundEffect, kSeSwitch, VolumeZeroRefuses::kBothStyles)) {
        ReportIfSeMissing(name);
        return;
    }
    // Each new effect replaces the previous one; an empty name just stops it.
    FreeSound(&c.oneShotSe);
    if (name.empty()) return;
    int sound = LoadSeReporting(name);
    if (sound < 0) return;
    c.oneShotSe = sound;
    SetSoundVolume(ApplyMasterVolume(GetCategoryVolume(kSoundEffect)), sound);
    PlaySoundHandle(sound, kPlayOnce, 1);
}

void StopOneShotSe() {
    SoundChannels& c = Channels();
    if (c.oneShotSe < 0) return;
    // The volume drops to 0 and one millisecond passes before the stop.
    SetSoundVolume(0, c.oneShotSe);
    Sleep(1);
    FreeSound(&c.oneShotSe);
}

void FadeOutOneShotSe() {
    SoundChannels& c = Channels();
    FadeOutAndDeleteSound(c.oneShotSe, GetCategoryVolume(kSoundLoopEffect));
    c.oneShotSe = -1;
}

bool IsOneShotSePlaying() {
    return IsSoundPlaying(Channels().oneShotSe) == 1;
}

void PlaySystemSound(int number) {
    SoundChannels& c = Channels();
    if (IsSoundRefused(kSoundSystem, kSystemSwitch, VolumeZeroRefuses::kMixerStyleOnly)) return;
    // System sounds use a ring: the entry at the cursor is freed and reused.
    int& entry = c.systemSounds[c.systemSoundNext];
    FreeSound(&entry);
    char name[16];
    std::snprintf(name, sizeof(name), "SSE%02d", number);
    entry = LoadSe(name);
    if (entry < 0) return;
    SetSoundVolume(ApplyMasterVolume(GetCategoryVolume(kSoundSystem)), entry);
    PlaySoundHandle(entry, kPlayOnce, 1);
    // The cursor advances only after a load succeeds, so a missing file reuses the same entry next
    // time; after the last entry it wraps to 0.
    c.systemSoundNext = (c.systemSoundNext + 1) % kSystemSoundCount;
}

void PlaySeSlot(const std::string& name, int slot) {
    SoundChannels& c = Channels();
    if (!IsValidSlot(slot)) return;
    // Slot 0's name is kept for the restart after a pause or load, even when refused, except
    // during the configuration screen.
    if (gOverlayMode != kConfigOverlay && slot == 0) gLoopSeName = name;
    if (IsLoopSeRefused(name, VolumeZeroRefuses::kBothStyles)) {
        ReportIfSeMissing(name);
        return;
    }
    // While a cross-fade has moved the live effect to slot 1, requests for slot 0 go there.
    if (slot == 0 && c.crossFadeSlot == 1) slot = 1;
    if (name.empty()) {
        // An empty name stops the slot, and StopSeSlot also clears the kept name.
        StopSeSlot(slot);
        return;
    }
    SeSlot& target = c.seSlots[slot];
    FadeOutSlotSound(target);
    int sound = LoadSeReporting(name);
    if (sound < 0) return;
    target = SeSlot{sound, kFullSeLevel, 0};
    SetSoundVolume(
        ApplyMasterVolume(GetCategoryVolume(kSoundLoopEffect) * GetCharacterVoiceVolume(name) / 256), sound);
    // In the configuration screen the effect plays once, as a test.
    PlaySoundHandle(sound, gOverlayMode == kConfigOverlay ? kPlayOnce : kPlayLoop, 1);
}

void FadeInSeSlot(const std::string& name, int slot, int time) {
    SoundChannels& c = Channels();
    if (!IsValidSlot(slot)) return;
    if (IsLoopSeRefused(name, VolumeZeroRefuses::kBothStyles)) {
        ReportIfSeMissing(name);
        return;
    }
    SeSlot& target = c.seSlots[slot];
    FadeOutSlotSound(target);
    int sound = LoadSeReporting(name);
    if (sound < 0) return;
    const int steps = FadeSteps(time);
    // Example: a time of 3000 gives 50 steps, so the level rises from 0 by kFullSeLevel / 50 per
    // step. A time under 60 gives 0 steps and one step to full level.
    target = SeSlot{sound, 0, steps > 0 ? kFullSeLevel / steps : kFullSeLevel};
    SetSoundVolume(0, sound);
    PlaySoundHandle(sound, kPlayLoop, 1);
    // Unlike PlaySeSlot, here the name is kept only after the effect has loaded.
    if (slot == 0) gLoopSeName = name;
}

void FadeOutSeSlot(int slot, int time) {
    SoundChannels& c = Channels();
    if (!IsValidSlot(slot)) return;
    const int steps = FadeSteps(time);
    for (int i = 0; i < kSeSlotCount; ++i) {
        // Slot 0 fades every slot; any other number fades that slot alone.
        if (slot != 0 && i != slot) continue;
        SeSlot& s = c.seSlots[i];
        if (s.sound < 0) {
            s.level = s.step = 0;
            continue;
        }
        // The step is a negative share of the current level; for example, level 600 over 50 steps
        // gives -12. When it rounds to 0, the level drops to 0 at once.
        s.step = steps > 0 ? -s.level / steps : 0;
        if (s.step == 0) s.level = 0;
    }
}

void CrossFadeSe(const std::string& name, int time) {
    SoundChannels& c = Channels();
    if (IsVoiceMutedForName(name) ||
        IsSoundRefused(kSoundLoopEffect, kSystemSwitch, VolumeZeroRefuses::kNever))
        return;
    const int steps = FadeSteps(time);
    SeSlot& outgoing = c.seSlots[c.crossFadeSlot];
    if (outgoing.sound >= 0) {
        outgoing.step = steps > 0 ? -outgoing.level / steps : 0;
        if (steps == 0) outgoing.level = 0;
    }
    // crossFadeSlot toggles between 0 and 1 on each call that gets past the refusal, even when the
    // load then fails.
    c.crossFadeSlot = 1 - c.crossFadeSlot;
    SeSlot& incoming = c.seSlots[c.crossFadeSlot];
    SeSlot& other = c.seSlots[1 - c.crossFadeSlot];
    // Any sound still in the incoming slot gets the blocking fade before it is replaced.
    FadeOutSlotSound(incoming);
    int sound = LoadSeReporting(name);
    if (sound < 0) return;
    incoming = SeSlot{sound, 0, steps > 0 ? kFullSeLevel / steps : kFullSeLevel};
    // other is the outgoing slot again. After a successful load its fade restarts from full level
    // over the same steps; on a failed load the step set above stays.
    other.level = kFullSeLevel;
    other.step = steps > 0 ? -kFullSeLevel / steps : -kFullSeLevel;
    SetSoundVolume(0, sound);
    PlaySoundHandle(sound, kPlayLoop, 1);
}

void StopSeSlot(int slot) {
    SoundChannels& c = Channels();
    // kAllSeSlots stops every slot; other out-of-range numbers do nothing.
    if (slot != kAllSeSlots && !IsValidSlot(slot)) return;
    for (int i = 0; i < kSeSlotCount; ++i) {
        if (slot != kAllSeSlots && i != slot) continue;
        FadeOutSlotSound(c.seSlots[i]);
        c.seSlots[i].level = c.seSlots[i].step = 0;
    }
    // Any stop, even of a slot other than 0, forgets the kept slot-0 name.
    gLoopSeName.clear();
}

void PlayMultiSound(const std::string& name) {
    SoundChannels& c = Channels();
    if (SjisEqualNoCase(name, "OFF")) {
        StopMultiSounds();
        return;
    }
    // The name is tried as a voice first, then as an effect; the kind found decides which refusal
    // rules and volume apply.
    bool isVoice = true;
    int sound = LoadVoice(name);
    if (sound < 0) {
        isVoice = false;
        sound = LoadSe(name);
    }
    if (sound < 0) {
        // Both misses are reported with the effect prefix.
        ReportMissingSound("SE: ", name);
        return;
    }
    const bool refused =
        isVoice ? IsVoiceMutedForName(name) ||
                      IsSoundRefused(kSoundVoice, kVoiceSwitch, VolumeZeroRefuses::kMixerStyleOnly)
                : IsSoundRefused(kSoundEffect, kSeSwitch, VolumeZeroRefuses::kBothStyles);
    if (refused) {
        // A refused sound is already loaded, so it is deleted unplayed.
        DeleteSoundHandle(sound);
        return;
    }
    // The first free entry (-1) is used. When all entries are busy, entry 0's sound is stopped and
    // replaced.
    int* slot = std::find(std::begin(c.multiSounds), std::end(c.multiSounds), -1);
    if (slot == std::end(c.multiSounds)) {
        slot = &c.multiSounds[0];
        FreeSound(slot);
    }
    *slot = sound;
    // Voices get the character factor times the voice volume / 256; effects get the plain effect
    // volume.
    const int level = isVoice ? GetCharacterVoiceVolume(name) * GetCategoryVolume(kSoundVoice) / 256
                              : GetCategoryVolume(kSoundEffect);
    SetSoundVolume(ApplyMasterVolume(level), sound);
    PlaySoundHandle(sound, kPlayOnce, 1);
}

void StopMultiSounds() {
    for (int& sound : Channels().multiSounds)
        FreeSound(&sound);
}

bool ReapMultiSounds() {
    bool anyPlaying = false;
    for (int& sound : Channels().multiSounds) {
        if (sound < 0) continue;
        // Finished sounds are freed on the spot, leaving their entries free for PlayMultiSound.
        if (IsSoundPlaying(sound) == 1)
            anyPlaying = true;
        else
            FreeSound(&sound);
    }
    return anyPlaying;
}
