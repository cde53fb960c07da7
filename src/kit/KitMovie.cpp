#include "kit/KitMovie.h"
#include "kit/KitProblemLines.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "kit/KitClock.h"
#include "kit/KitDraw.h"
#include "kit/KitDrawInternal.h"
#include "kit/KitMovieDecoder.h"
#include "kit/KitMoviePlayback.h"
#include "kit/KitSound.h"
#include "kit/Sjis.h"

constexpr int kMaxMovieVolume = 10000;
// How far the sound handed to the mixer runs ahead of the clock: more than the time between
// two frames plus what the audio device holds, so the feed never runs dry while the movie is
// drawn every frame.
constexpr int64_t kSoundLeadMs = 200;

struct MoviePlayback {
    std::unique_ptr<MovieDecoder> decoder;
    // The next picture, decoded but not yet due.
    MoviePicture pending;
    bool hasPending = false;
    bool picturesEnded = false;
    // The end of the time of the picture on show.
    int64_t shownUntilMs = 0;
    bool playing = false;
    // While halted: the movie's time. While playing: the clock at the movie's time 0.
    int64_t positionMs = 0;
    int startClock = 0;
    int volume = kMaxMovieVolume;
    // The sound track: the decoder's sound holds the decoded sound from frame soundStart on
    // (frames of the track's own rate, counted from the movie's start); the frames before
    // soundPushed are in the mixer's feed, made at the first push (-1 before, and without an
    // audio device).
    int64_t soundStart = 0;
    int64_t soundPushed = 0;
    int soundFeed = -1;

    ~MoviePlayback() { DeleteSoundFeed(soundFeed); }
};

void MoviePlaybackDeleter::operator()(MoviePlayback* movie) const {
    delete movie;
}

namespace {

// The movie's time by the 31-bit clock, which wraps.
int64_t MovieTime(const MoviePlayback& movie) {
    return (GetMilliseconds(0) - movie.startClock) & 0x7FFFFFFF;
}

void ShowPicturesUpTo(Graph& graph, int64_t timeMs) {
    MoviePlayback& movie = *graph.movie;
    for (;;) {
        if (!movie.hasPending) {
            if (movie.picturesEnded || !movie.decoder->NextPicture(movie.pending)) {
                movie.picturesEnded = true;
                return;
            }
            movie.hasPending = true;
        }
        if (movie.pending.timeMs > timeMs) return;
        ConvertYuvToBgra(movie.pending, graph.pixels.Writable());
        movie.shownUntilMs = movie.pending.timeMs + movie.pending.durationMs;
        movie.hasPending = false;
    }
}

int MovieVolumeToSoundVolume(int volume) {
    return volume * 255 / kMaxMovieVolume;
}

// Sound frame n is due at n / rate seconds of the movie's time.
int64_t SoundFrameAt(const MovieSound& sound, int64_t timeMs) {
    return timeMs * sound.rate / 1000;
}

int64_t HeldSoundEnd(const MoviePlayback& movie) {
    const MovieSound& sound = movie.decoder->sound;
    return movie.soundStart + static_cast<int64_t>(sound.samples.size()) / sound.channels;
}

// Keeps the mixer's feed holding the sound from the clock to kSoundLeadMs ahead of it. What the
// clock has passed is let go; where the feed ran dry it picks up at the clock, so the sound
// never falls behind the pictures.
void PassMovieSoundOn(MoviePlayback& movie, int64_t timeMs) {
    MovieSound& sound = movie.decoder->sound;
    if (sound.channels <= 0 || sound.rate <= 0) return;
    const int64_t due = SoundFrameAt(sound, timeMs);
    const int64_t until = SoundFrameAt(sound, timeMs + kSoundLeadMs);
    while (HeldSoundEnd(movie) < until && movie.decoder->ReadAheadForSound()) {
    }
    const int64_t passed =
        std::clamp<int64_t>(due - movie.soundStart, 0, HeldSoundEnd(movie) - movie.soundStart);
    sound.samples.erase(sound.samples.begin(), sound.samples.begin() + passed * sound.channels);
    movie.soundStart += passed;
    movie.soundPushed = std::max(movie.soundPushed, due);
    const int64_t end = std::min(until, HeldSoundEnd(movie));
    if (end <= movie.soundPushed || !IsSoundDeviceOpen()) return;
    if (movie.soundFeed < 0) {
        movie.soundFeed = CreateSoundFeed(sound.channels, sound.rate);
        SetSoundFeedVolume(MovieVolumeToSoundVolume(movie.volume), movie.soundFeed);
    }
    const int16_t* from = sound.samples.data() + (movie.soundPushed - movie.soundStart) * sound.channels;
    PushSoundFeed(movie.soundFeed, from, static_cast<int>(end - movie.soundPushed));
    movie.soundPushed = end;
}

MoviePlayback* FindMovie(int graph) {
    Graph* found = FindGraph(graph);
    return found != nullptr ? found->movie.get() : nullptr;
}

} // namespace

void AdvanceMovieGraph(Graph& graph) {
    MoviePlayback& movie = *graph.movie;
    if (!movie.playing) return;
    const int64_t now = MovieTime(movie);
    ShowPicturesUpTo(graph, now);
    PassMovieSoundOn(movie, now);
    if (movie.picturesEnded && now >= movie.shownUntilMs) {
        movie.positionMs = now;
        movie.playing = false;
    }
}

bool IsMovieFile(const std::string& path) {
    const DataFileHandle file = OpenDataFileHook(path);
    if (file == 0) return false;
    uint8_t head[4] = {};
    const int64_t read = ReadDataFileHook(head, 1, sizeof head, file);
    CloseDataFileHook(file);
    return read > 0 && LooksLikeMovie(head, static_cast<size_t>(read));
}

int LoadMovieGraph(const std::string& path) {
    const DataFileHandle file = OpenDataFileHook(path);
    if (file == 0) return -1;
    std::string error;
    std::unique_ptr<MovieDecoder> decoder = OpenMovieDecoder(MovieInput::FromFile(file), &error);
    if (!decoder) {
        SayFileProblemOnce("movie " + SjisToUtf8(path) + ": " + error);
        return -1;
    }
    const int graph = CreateGraph(decoder->width, decoder->height);
    Graph* found = FindGraph(graph);
    if (found == nullptr) return -1;
    found->movie.reset(new (std::nothrow) MoviePlayback{});
    if (!found->movie) {
        DeleteGraphHandle(graph);
        return -1;
    }
    found->movie->decoder = std::move(decoder);
    ShowPicturesUpTo(*found, 0);
    return graph;
}

int PlayMovieGraph(int graph) {
    MoviePlayback* movie = FindMovie(graph);
    if (movie == nullptr) return -1;
    if (!movie->playing && !(movie->picturesEnded && movie->positionMs >= movie->shownUntilMs)) {
        movie->startClock = static_cast<int>((GetMilliseconds(0) - movie->positionMs) & 0x7FFFFFFF);
        movie->playing = true;
    }
    return 0;
}

int PauseMovieGraph(int graph) {
    MoviePlayback* movie = FindMovie(graph);
    if (movie == nullptr) return -1;
    if (movie->playing) {
        movie->positionMs = MovieTime(*movie);
        movie->playing = false;
        // The sound queued ahead is dropped; it is still held, and goes again from the
        // movie's time when it plays on.
        ClearSoundFeed(movie->soundFeed);
        movie->soundPushed = 0;
    }
    return 0;
}

int SetMovieGraphVolume(int volume, int graph) {
    MoviePlayback* movie = FindMovie(graph);
    if (movie == nullptr) return -1;
    movie->volume = std::clamp(volume, 0, kMaxMovieVolume);
    SetSoundFeedVolume(MovieVolumeToSoundVolume(movie->volume), movie->soundFeed);
    return 0;
}

int GetMovieGraphState(int graph) {
    MoviePlayback* movie = FindMovie(graph);
    if (movie == nullptr) return -1;
    return movie->playing ? 1 : 0;
}
