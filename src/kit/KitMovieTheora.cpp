// Ogg Theora movies with an optional Vorbis sound track: libogg splits the pages into the two
// streams, libtheoradec decodes the pictures and libvorbis the sound.
#include <vorbis/codec.h>

#include <algorithm>
#include <cmath>

#include "kit/KitMovieDecoder.h"
#include "kit/KitTheora.h"

namespace {

// Each Theora and Vorbis stream opens with three header packets.
constexpr int kHeaderPackets = 3;
// Bytes asked of the input for each refill of the Ogg sync buffer.
constexpr size_t kReadBlock = 4096;
// Past this frame number a granule position is damage, not a movie.
constexpr int64_t kMaxFrameNumber = int64_t{1} << 31;
// Sound with more channels than this is dropped and the pictures play alone.
constexpr int kMaxSoundChannels = 8;
// A frame that stays longer than an hour is a damaged rate.
constexpr uint32_t kMaxFrameSeconds = 3600;
// Pictures read ahead for the sound wait in their stream; a file that puts its sound this far
// behind its pictures is not followed further.
constexpr long kMaxReadAheadBytes = 16 << 20;

// Pulls Ogg pages from the input on demand and routes each to the video and sound stream states.
// NextPicture takes packets from the video stream, and each page it reads also feeds DecodeSound,
// so sound gathers in step with the pictures. Open must succeed before NextPicture or
// ReadAheadForSound is called.
class TheoraDecoder final : public MovieDecoder {
  public:
    // These inits pair with the clears in the destructor; the stream states are set up later, only
    // for streams Open finds.
    explicit TheoraDecoder(MovieInput input) : input_(std::move(input)) {
        ogg_sync_init(&sync_);
        Th().th_info_init(&info_);
        Th().th_comment_init(&comment_);
        vorbis_info_init(&soundInfo_);
        vorbis_comment_init(&soundComment_);
    }
    ~TheoraDecoder() override;
    bool Open(std::string* error);
    bool NextPicture(MoviePicture& picture) override;
    bool ReadAheadForSound() override;

  private:
    bool NextPage(ogg_page* page);
    void RoutePage(ogg_page* page);
    bool ReadHeaderPackets(std::string* error);
    bool StartStreams(std::string* error);
    void DropSound();
    void DecodeSound();
    void FillPicture(int64_t frame, MoviePicture& picture);

    MovieInput input_;
    ogg_sync_state sync_{};
    ogg_stream_state video_{};
    ogg_stream_state audio_{};
    // Whether video_ and audio_ are initialized and own their buffers.
    bool hasVideo_ = false;
    bool hasAudio_ = false;
    int videoHeaders_ = 0;
    int audioHeaders_ = 0;
    th_info info_{};
    th_comment comment_{};
    th_setup_info* setup_ = nullptr;
    th_dec_ctx* decoder_ = nullptr;
    vorbis_info soundInfo_{};
    vorbis_comment soundComment_{};
    vorbis_dsp_state soundState_{};
    vorbis_block soundBlock_{};
    // Whether soundState_ and soundBlock_ are initialized.
    bool soundStarted_ = false;
    // -1 lets the first frame, number 0, through unchanged.
    int64_t lastFrame_ = -1;
};

// Each state is cleared only if it was set up, by the flags; DropSound resets hasAudio_, so audio_
// is not cleared a second time here.
TheoraDecoder::~TheoraDecoder() {
    if (decoder_ != nullptr) Th().th_decode_free(decoder_);
    Th().th_setup_free(setup_);
    Th().th_comment_clear(&comment_);
    Th().th_info_clear(&info_);
    if (hasVideo_) ogg_stream_clear(&video_);
    if (soundStarted_) {
        vorbis_block_clear(&soundBlock_);
        vorbis_dsp_clear(&soundState_);
    }
    vorbis_comment_clear(&soundComment_);
    vorbis_info_clear(&soundInfo_);
    if (hasAudio_) ogg_stream_clear(&audio_);
    ogg_sync_clear(&sync_);
}

bool TheoraDecoder::NextPage(ogg_page* page) {
    // -1 means bytes were skipped to find the next page; the search goes on.
    while (ogg_sync_pageout(&sync_, page) != 1) {
        char* buffer = ogg_sync_buffer(&sync_, kReadBlock);
        if (buffer == nullptr) return false;
        const size_t read = input_.Read(reinterpret_cast<uint8_t*>(buffer), kReadBlock);
        if (read == 0) return false;
        ogg_sync_wrote(&sync_, static_cast<long>(read));
    }
    return true;
}

// A page goes to the stream of its serial number; pages of other streams are dropped.
void TheoraDecoder::RoutePage(ogg_page* page) {
    if (hasVideo_) ogg_stream_pagein(&video_, page);
    if (hasAudio_) ogg_stream_pagein(&audio_, page);
}

bool TheoraDecoder::Open(std::string* error) {
    // The first page of every stream comes before any other page.
    ogg_page page;
    bool more = NextPage(&page);
    // Each beginning-of-stream page starts a trial stream whose first packet is offered to Theora
    // header parsing, then to Vorbis; the first stream of each kind is kept.
    for (; more && ogg_page_bos(&page); more = NextPage(&page)) {
        ogg_stream_state stream;
        ogg_stream_init(&stream, ogg_page_serialno(&page));
        ogg_stream_pagein(&stream, &page);
        ogg_packet packet;
        if (ogg_stream_packetout(&stream, &packet) == 1) {
            if (!hasVideo_ && Th().th_decode_headerin(&info_, &comment_, &setup_, &packet) > 0) {
                // The struct is copied, so its buffers now belong to video_; the local is
                // deliberately not cleared on this path.
                video_ = stream;
                hasVideo_ = true;
                videoHeaders_ = 1;
                continue;
            }
            if (!hasAudio_ && vorbis_synthesis_headerin(&soundInfo_, &soundComment_, &packet) == 0) {
                audio_ = stream;
                hasAudio_ = true;
                audioHeaders_ = 1;
                continue;
            }
        }
        // A stream of neither kind, or a second one of a kind already found, is discarded.
        ogg_stream_clear(&stream);
    }
    if (!hasVideo_) {
        *error = "no Theora stream";
        return false;
    }
    // The first page after the opening pages was already pulled from the sync; routing it keeps
    // its packets.
    if (more) RoutePage(&page);
    return ReadHeaderPackets(error) && StartStreams(error);
}

bool TheoraDecoder::ReadHeaderPackets(std::string* error) {
    ogg_packet packet;
    // Packets are taken from both streams while either gives one; a page is read only when neither
    // progressed, so no page is pulled while packets still wait.
    while (videoHeaders_ < kHeaderPackets || (hasAudio_ && audioHeaders_ < kHeaderPackets)) {
        bool progressed = false;
        while (videoHeaders_ < kHeaderPackets && ogg_stream_packetout(&video_, &packet) == 1) {
            if (Th().th_decode_headerin(&info_, &comment_, &setup_, &packet) <= 0) {
                *error = "damaged Theora header";
                return false;
            }
            ++videoHeaders_;
            progressed = true;
        }
        while (hasAudio_ && audioHeaders_ < kHeaderPackets && ogg_stream_packetout(&audio_, &packet) == 1) {
            if (vorbis_synthesis_headerin(&soundInfo_, &soundComment_, &packet) != 0) {
                // The pictures can still be shown without their sound.
                DropSound();
                // After DropSound hasAudio_ is false, so the outer loop waits for the video
                // headers alone.
                break;
            }
            ++audioHeaders_;
            progressed = true;
        }
        if (progressed) continue;
        ogg_page page;
        if (!NextPage(&page)) {
            *error = "the movie ends inside its headers";
            return false;
        }
        RoutePage(&page);
    }
    return true;
}

bool TheoraDecoder::StartStreams(std::string* error) {
    const int64_t pixels = int64_t{info_.frame_width} * info_.frame_height;
    // Refuses an empty visible area, one that sticks out of the coded frame, too many pixels, a
    // zero rate, or frames longer than an hour. The last check divides integers: fps_numerator 1
    // with fps_denominator 3600 passes, 3601 does not.
    if (info_.pic_width == 0 || info_.pic_height == 0 || pixels > kMaxMoviePixels ||
        info_.pic_x + info_.pic_width > info_.frame_width ||
        info_.pic_y + info_.pic_height > info_.frame_height || info_.fps_numerator == 0 ||
        info_.fps_denominator == 0 || info_.fps_denominator / info_.fps_numerator > kMaxFrameSeconds ||
        info_.pixel_fmt == TH_PF_RSVD) {
        *error = "Theora picture size, rate or format out of range";
        return false;
    }
    // setup_ stays ours; the destructor frees it.
    decoder_ = Th().th_decode_alloc(&info_, setup_);
    if (decoder_ == nullptr) {
        *error = "Theora decoder refused the headers";
        return false;
    }
    // The visible area is what is shown; the coded frame may be larger.
    width = static_cast<int>(info_.pic_width);
    height = static_cast<int>(info_.pic_height);
    if (hasAudio_) {
        // Sound that cannot start is dropped and the movie plays silent.
        if (soundInfo_.channels < 1 || soundInfo_.channels > kMaxSoundChannels ||
            vorbis_synthesis_init(&soundState_, &soundInfo_) != 0) {
            DropSound();
        } else {
            vorbis_block_init(&soundState_, &soundBlock_);
            soundStarted_ = true;
            sound.rate = static_cast<int>(soundInfo_.rate);
            sound.channels = soundInfo_.channels;
        }
    }
    return true;
}

void TheoraDecoder::DropSound() {
    if (!hasAudio_) return;
    ogg_stream_clear(&audio_);
    hasAudio_ = false;
}

void TheoraDecoder::DecodeSound() {
    // Packets become Vorbis blocks, blocks become float PCM per channel, and those become
    // interleaved 16-bit samples in sound.
    if (!soundStarted_) return;
    ogg_packet packet;
    int result;
    while ((result = ogg_stream_packetout(&audio_, &packet)) != 0) {
        // -1 marks a gap in the stream; the packets after it still decode.
        if (result < 0) continue;
        // A packet that does not synthesize is left out, but samples already pending are still
        // drained below.
        if (vorbis_synthesis(&soundBlock_, &packet) == 0)
            vorbis_synthesis_blockin(&soundState_, &soundBlock_);
        float** channels = nullptr;
        int count;
        while ((count = vorbis_synthesis_pcmout(&soundState_, &channels)) > 0) {
            // When sound is full the pending samples are still consumed, and so dropped, so the
            // Vorbis state does not keep them.
            if (sound.Full()) {
                vorbis_synthesis_read(&soundState_, count);
                continue;
            }
            const size_t start = sound.samples.size();
            sound.samples.resize(start + size_t(count) * size_t(sound.channels));
            int16_t* out = sound.samples.data() + start;
            for (int i = 0; i < count; ++i) {
                for (int c = 0; c < sound.channels; ++c) {
                    // Example: 0.5 becomes lrint(16383.5), which under the default
                    // round-to-nearest-even mode is 16384.
                    const float sample = std::clamp(channels[c][i], -1.0f, 1.0f);
                    *out++ = static_cast<int16_t>(std::lrint(sample * 32767.0f));
                }
            }
            vorbis_synthesis_read(&soundState_, count);
        }
    }
}

void TheoraDecoder::FillPicture(int64_t frame, MoviePicture& picture) {
    th_ycbcr_buffer planes;
    // The planes cover the whole coded frame, so each pointer below is moved to the visible
    // picture's top left.
    Th().th_decode_ycbcr_out(decoder_, planes);
    picture.width = width;
    picture.height = height;
    // 4:2:0 halves chroma both ways, 4:2:2 only across, 4:4:4 neither.
    picture.chromaShiftX = info_.pixel_fmt == TH_PF_444 ? 0 : 1;
    picture.chromaShiftY = info_.pixel_fmt == TH_PF_420 ? 1 : 0;
    for (int p = 0; p < 3; ++p) {
        const int shiftX = p == 0 ? 0 : picture.chromaShiftX;
        const int shiftY = p == 0 ? 0 : picture.chromaShiftY;
        picture.strides[p] = planes[p].stride;
        // The offset shrinks with the plane: in 4:2:0, pic_x 16 and pic_y 8 start the chroma
        // planes 8 across and 4 down.
        picture.planes[p] = planes[p].data +
                            static_cast<ptrdiff_t>(info_.pic_y >> shiftY) * planes[p].stride +
                            (info_.pic_x >> shiftX);
    }
    // The rate was checked to give frames of at most an hour, so the times fit 64 bits.
    auto timeOf = [this](int64_t n) {
        return static_cast<int64_t>(static_cast<__int128>(n) * 1000 * info_.fps_denominator /
                                    info_.fps_numerator);
    };
    // Example at 30000/1001 frames per second: frame 1 is due at 1001000 / 30000 = 33 ms and frame
    // 2 at 66 ms, so frame 1 lasts 33 ms; division rounds down.
    picture.timeMs = timeOf(frame);
    picture.durationMs = timeOf(frame + 1) - picture.timeMs;
}

bool TheoraDecoder::ReadAheadForSound() {
    // body_fill - body_returned is the video bytes held in video_ and not yet taken as packets;
    // past 16 MiB, or with no started sound, nothing is read ahead.
    if (!soundStarted_ || video_.body_fill - video_.body_returned > kMaxReadAheadBytes) return false;
    ogg_page page;
    if (!NextPage(&page)) return false;
    RoutePage(&page);
    DecodeSound();
    return true;
}

bool TheoraDecoder::NextPicture(MoviePicture& picture) {
    ogg_packet packet;
    for (;;) {
        const int result = ogg_stream_packetout(&video_, &packet);
        // 0 means the stream needs another page; each page read here also feeds the sound.
        if (result == 0) {
            ogg_page page;
            if (!NextPage(&page)) return false;
            RoutePage(&page);
            DecodeSound();
            continue;
        }
        // -1 marks a gap; the packets after it are still read.
        if (result < 0) continue;
        ogg_int64_t granule = -1;
        const int decoded = Th().th_decode_packetin(decoder_, &packet, &granule);
        // A damaged packet is skipped; the next key frame repairs the picture.
        if (decoded != 0 && decoded != TH_DUPFRAME) continue;
        // TH_DUPFRAME repeats the previous picture and still takes its own time.
        int64_t frame = Th().th_granule_frame(decoder_, granule);
        // Frame numbers that do not advance go one past the last: after frame 9, a granule giving
        // 9 or less becomes 10.
        if (frame <= lastFrame_) frame = lastFrame_ + 1;
        // A frame number past 2^31 ends the pictures.
        if (frame > kMaxFrameNumber) return false;
        lastFrame_ = frame;
        FillPicture(frame, picture);
        return true;
    }
}

} // namespace

std::unique_ptr<MovieDecoder> OpenTheoraDecoder(MovieInput input, std::string* error) {
    // Without a loaded Theora library there is no decoder.
    if (LoadTheora(error) == nullptr) return nullptr;
    auto decoder = std::make_unique<TheoraDecoder>(std::move(input));
    if (!decoder->Open(error)) return nullptr;
    return decoder;
}
