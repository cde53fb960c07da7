// MPEG-1 and MPEG-2 movies (program streams and bare video streams) through FFmpeg, which
// reads the movie through the kit's own input so movies inside archives play too.

#include <algorithm>
#include <climits>
#include <deque>

#include "kit/KitFfmpeg.h"
#include "kit/KitMovieDecoder.h"

namespace {

// A stream that gives no frame rate is shown at the most common MPEG rate.
constexpr AVRational kDefaultFrameRate = {25, 1};
// Pictures read ahead for the sound wait in a queue; a file that puts its sound this far
// behind its pictures is not followed further.
constexpr int64_t kMaxReadAheadBytes = 16 << 20;

// Sets the chroma shifts for the planar YUV formats the kit converts and tells whether the format
// is one of them; the J variants take the same shifts as the plain ones. For 4:2:2, for example,
// chroma is halved across (shiftX 1) but kept at full height (shiftY 0).
bool IsPlanarYuv(int format, int* shiftX, int* shiftY) {
    switch (format) {
    case AV_PIX_FMT_YUV420P:
    case AV_PIX_FMT_YUVJ420P:
        *shiftX = *shiftY = 1;
        return true;
    case AV_PIX_FMT_YUV422P:
    case AV_PIX_FMT_YUVJ422P:
        *shiftX = 1;
        *shiftY = 0;
        return true;
    case AV_PIX_FMT_YUV444P:
    case AV_PIX_FMT_YUVJ444P:
        *shiftX = *shiftY = 0;
        return true;
    default:
        return false;
    }
}

// FFmpeg's read callback over the MovieInput passed as opaque; an empty read is reported as
// AVERROR_EOF, which FFmpeg takes as the end, rather than as 0.
int ReadInput(void* opaque, uint8_t* buffer, int size) {
    const size_t read = static_cast<MovieInput*>(opaque)->Read(buffer, static_cast<size_t>(size));
    return read == 0 ? AVERROR_EOF : static_cast<int>(read);
}

// AVSEEK_SIZE asks only for the total size and moves nothing; AVSEEK_FORCE is stripped so what is
// left is the plain SEEK_SET, SEEK_CUR or SEEK_END that MovieInput::Seek takes.
int64_t SeekInput(void* opaque, int64_t offset, int whence) {
    auto* input = static_cast<MovieInput*>(opaque);
    if (whence & AVSEEK_SIZE) return input->Size();
    whence &= ~AVSEEK_FORCE;
    return input->Seek(offset, whence);
}

// Demuxes with libavformat and decodes the MPEG video, and the best sound stream if it opens, with
// libavcodec. Open must succeed before NextPicture or ReadAheadForSound is called. The object must
// stay where it was made, since FFmpeg's I/O context holds the address of input_.
class MpegDecoder final : public MovieDecoder {
  public:
    explicit MpegDecoder(MovieInput input) : input_(std::move(input)) {}
    ~MpegDecoder() override;
    bool Open(bool programStream, std::string* error);
    bool NextPicture(MoviePicture& picture) override;
    bool ReadAheadForSound() override;

  private:
    AVCodecContext* OpenCodec(int stream);
    bool NextVideoPacket();
    void OpenSound();
    void DecodeSound(const AVPacket* packet);
    bool FillPicture(MoviePicture& picture);

    MovieInput input_;
    AVIOContext* io_ = nullptr;
    AVFormatContext* format_ = nullptr;
    AVCodecContext* video_ = nullptr;
    AVCodecContext* audio_ = nullptr;
    SwrContext* resampler_ = nullptr;
    AVPacket* packet_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVFrame* soundFrame_ = nullptr;
    int videoStream_ = -1;
    int audioStream_ = -1;
    bool flushed_ = false;
    bool fileEnded_ = false;
    // Video packets read ahead of the pictures for the sound, and their bytes.
    std::deque<AVPacket*> videoAhead_;
    int64_t videoAheadBytes_ = 0;
    AVRational timeBase_{1, 1};
    int64_t startPts_ = 0;
    int64_t frameTicks_ = 1;
    int64_t lastPts_ = INT64_MIN;
};

// Queued packets are freed first, and the demuxer is closed before the I/O context it reads
// through. The FFmpeg free calls accept null pointers, so a decoder whose Open failed part way
// goes down the same path.
MpegDecoder::~MpegDecoder() {
    for (AVPacket* packet : videoAhead_)
        Av().av_packet_free(&packet);
    Av().av_frame_free(&soundFrame_);
    Av().av_frame_free(&frame_);
    Av().av_packet_free(&packet_);
    Av().swr_free(&resampler_);
    Av().avcodec_free_context(&audio_);
    Av().avcodec_free_context(&video_);
    Av().avformat_close_input(&format_);
    FreeCallbackIo(io_);
}

// Returns nullptr when no decoder exists for the codec or it will not open; the half-made context
// is freed in that case.
AVCodecContext* MpegDecoder::OpenCodec(int stream) {
    const AVCodecParameters* parameters = format_->streams[stream]->codecpar;
    const AVCodec* codec = Av().avcodec_find_decoder(parameters->codec_id);
    if (codec == nullptr) return nullptr;
    AVCodecContext* context = Av().avcodec_alloc_context3(codec);
    // One thread and bit-exact transforms: the same bytes give the same pictures on every
    // machine.
    if (context != nullptr) {
        context->thread_count = 1;
        context->flags |= AV_CODEC_FLAG_BITEXACT;
    }
    if (context == nullptr || Av().avcodec_parameters_to_context(context, parameters) < 0 ||
        Av().avcodec_open2(context, codec, nullptr) < 0) {
        Av().avcodec_free_context(&context);
        return nullptr;
    }
    return context;
}

bool MpegDecoder::Open(bool programStream, std::string* error) {
    // FFmpeg's own messages are silenced; failures reach the caller only through *error.
    Av().av_log_set_level(AV_LOG_QUIET);
    // The I/O context reads and seeks through input_ with the callbacks above; no write callback
    // is given.
    io_ = OpenCallbackIo(0, &input_, ReadInput, nullptr, SeekInput);
    format_ = Av().avformat_alloc_context();
    packet_ = Av().av_packet_alloc();
    frame_ = Av().av_frame_alloc();
    soundFrame_ = Av().av_frame_alloc();
    if (io_ == nullptr || format_ == nullptr || packet_ == nullptr || frame_ == nullptr ||
        soundFrame_ == nullptr) {
        *error = "out of memory";
        return false;
    }
    format_->pb = io_;
    // With this flag libavformat leaves pb to the caller, which is why the destructor frees io_
    // itself.
    format_->flags |= AVFMT_FLAG_CUSTOM_IO;
    // "mpeg" demuxes a program stream (pack header 0xBA), "mpegvideo" a bare video stream
    // (sequence header 0xB3).
    const AVInputFormat* demuxer = Av().av_find_input_format(programStream ? "mpeg" : "mpegvideo");
    // On failure the context is freed and set to nullptr; the input stays ours.
    if (Av().avformat_open_input(&format_, nullptr, demuxer, nullptr) < 0 ||
        Av().avformat_find_stream_info(format_, nullptr) < 0) {
        *error = "not a readable MPEG stream";
        return false;
    }
    videoStream_ = Av().av_find_best_stream(format_, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (videoStream_ < 0) {
        *error = "no video stream";
        return false;
    }
    AVStream* stream = format_->streams[videoStream_];
    const AVCodecParameters* parameters = stream->codecpar;
    // Any other codec found in the container is refused, so only MPEG-1 and MPEG-2 video plays.
    if (parameters->codec_id != AV_CODEC_ID_MPEG1VIDEO && parameters->codec_id != AV_CODEC_ID_MPEG2VIDEO) {
        *error = "the video is not MPEG-1 or MPEG-2";
        return false;
    }
    // The product is taken in 64 bits so huge sizes cannot wrap; 720 x 576 is 414,720 pixels, far
    // under the limit of 16,777,216.
    if (parameters->width <= 0 || parameters->height <= 0 ||
        int64_t{parameters->width} * parameters->height > kMaxMoviePixels) {
        *error = "picture size out of range";
        return false;
    }
    video_ = OpenCodec(videoStream_);
    if (video_ == nullptr) {
        *error = "the MPEG video decoder did not start";
        return false;
    }
    width = parameters->width;
    height = parameters->height;
    AVRational rate = Av().av_guess_frame_rate(format_, stream, nullptr);
    if (rate.num <= 0 || rate.den <= 0) rate = kDefaultFrameRate;
    timeBase_ = stream->time_base;
    if (timeBase_.num <= 0 || timeBase_.den <= 0) {
        *error = "no time base";
        return false;
    }
    // One frame's length in stream ticks: 1/rate rescaled into timeBase_. At 25 frames per second
    // and a 1/90000 time base that is 3600 ticks; the floor of 1 keeps times advancing when the
    // time base is coarser than the rate.
    frameTicks_ = std::max<int64_t>(Av().av_rescale_q(1, av_inv_q(rate), timeBase_), 1);
    // Times count from the stream's first timestamp, so the first picture falls at 0 ms.
    startPts_ = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    OpenSound();
    return true;
}

// A movie whose sound cannot be decoded still shows its pictures.
void MpegDecoder::OpenSound() {
    // Passing videoStream_ as the related stream makes FFmpeg prefer sound tied to the chosen
    // video.
    audioStream_ = Av().av_find_best_stream(format_, AVMEDIA_TYPE_AUDIO, -1, videoStream_, nullptr, 0);
    if (audioStream_ < 0) return;
    audio_ = OpenCodec(audioStream_);
    // The resampler changes only the sample format, to interleaved 16-bit, and keeps the layout
    // and rate; one to eight channels are taken. Any failure leaves the movie silent rather than
    // failing Open.
    if (audio_ == nullptr || audio_->sample_rate <= 0 || audio_->ch_layout.nb_channels < 1 ||
        audio_->ch_layout.nb_channels > 8 ||
        Av().swr_alloc_set_opts2(&resampler_, &audio_->ch_layout, AV_SAMPLE_FMT_S16, audio_->sample_rate,
                                 &audio_->ch_layout, audio_->sample_fmt, audio_->sample_rate, 0,
                                 nullptr) < 0 ||
        Av().swr_init(resampler_) < 0) {
        Av().avcodec_free_context(&audio_);
        Av().swr_free(&resampler_);
        audioStream_ = -1;
        return;
    }
    sound.rate = audio_->sample_rate;
    sound.channels = audio_->ch_layout.nb_channels;
}

void MpegDecoder::DecodeSound(const AVPacket* packet) {
    // Without a sound decoder, or when the packet is refused, nothing is decoded.
    if (audio_ == nullptr || Av().avcodec_send_packet(audio_, packet) < 0) return;
    while (Av().avcodec_receive_frame(audio_, soundFrame_) == 0) {
        // A frame that changed its layout on the way is left out rather than garbled.
        if (!sound.Full() && soundFrame_->ch_layout.nb_channels == sound.channels &&
            soundFrame_->format == audio_->sample_fmt && soundFrame_->sample_rate == sound.rate) {
            // swr_get_out_samples gives an upper bound, so the vector grows by that much and is
            // then cut back to what swr_convert really made; a negative result keeps nothing.
            const int room = Av().swr_get_out_samples(resampler_, soundFrame_->nb_samples);
            if (room > 0) {
                const size_t start = sound.samples.size();
                sound.samples.resize(start + size_t(room) * size_t(sound.channels));
                auto* out = reinterpret_cast<uint8_t*>(sound.samples.data() + start);
                const int made = Av().swr_convert(resampler_, &out, room,
                                                  const_cast<const uint8_t**>(soundFrame_->extended_data),
                                                  soundFrame_->nb_samples);
                sound.samples.resize(start + size_t(std::max(made, 0)) * size_t(sound.channels));
            }
        }
        // Each frame is released whether kept or skipped, so soundFrame_ can take the next one.
        Av().av_frame_unref(soundFrame_);
    }
}

bool MpegDecoder::FillPicture(MoviePicture& picture) {
    // A picture whose size differs from the stream's header, or whose format IsPlanarYuv rejects,
    // ends the pictures, because NextPicture returns this false.
    if (frame_->width != width || frame_->height != height ||
        !IsPlanarYuv(frame_->format, &picture.chromaShiftX, &picture.chromaShiftY))
        return false;
    picture.width = width;
    picture.height = height;
    for (int p = 0; p < 3; ++p) {
        // The planes point into frame_, which is refilled at the next receive.
        picture.planes[p] = frame_->data[p];
        picture.strides[p] = frame_->linesize[p];
    }
    int64_t pts = frame_->best_effort_timestamp;
    // Pictures without a time, or out of order, follow the one before.
    if (pts == AV_NOPTS_VALUE || pts <= lastPts_)
        pts = lastPts_ == INT64_MIN ? startPts_ : lastPts_ + frameTicks_;
    lastPts_ = pts;
    // Milliseconds rounded down, as the Theora path counts them.
    auto timeOf = [this](int64_t ticks) {
        // Example with a 1/90000 time base and startPts_ 0: a picture at 3600 ticks is due at 40
        // ms and lasts timeOf(7200) - timeOf(3600) = 80 - 40 = 40 ms.
        return Av().av_rescale_q_rnd(ticks - startPts_, timeBase_, AVRational{1, 1000}, AV_ROUND_DOWN);
    };
    // A picture stamped before startPts_ is held at 0 ms.
    picture.timeMs = std::max<int64_t>(timeOf(pts), 0);
    picture.durationMs = timeOf(pts + frameTicks_) - timeOf(pts);
    return true;
}

bool MpegDecoder::ReadAheadForSound() {
    // Read-ahead stops without sound, at the end of the file, or once more than 16 MiB of video
    // packets wait in videoAhead_.
    if (audio_ == nullptr || fileEnded_ || videoAheadBytes_ > kMaxReadAheadBytes) return false;
    if (Av().av_read_frame(format_, packet_) < 0) {
        fileEnded_ = true;
        return false;
    }
    if (packet_->stream_index == videoStream_) {
        AVPacket* kept = Av().av_packet_alloc();
        if (kept == nullptr) {
            Av().av_packet_unref(packet_);
            return false;
        }
        // The size is counted before the move, which leaves packet_ empty.
        videoAheadBytes_ += packet_->size;
        // The packet's data moves to kept by reference; NextVideoPacket later moves it back into
        // packet_ in the same order.
        Av().av_packet_move_ref(kept, packet_);
        videoAhead_.push_back(kept);
    } else if (packet_->stream_index == audioStream_) {
        DecodeSound(packet_);
    }
    // Releases sound packets and those of other streams; after a move packet_ is already blank.
    Av().av_packet_unref(packet_);
    return true;
}

// The next video packet into packet_, the ones read ahead first; false at the end of the file.
bool MpegDecoder::NextVideoPacket() {
    // Packets read ahead go first, so the video reaches the decoder in file order.
    if (!videoAhead_.empty()) {
        AVPacket* kept = videoAhead_.front();
        videoAhead_.pop_front();
        videoAheadBytes_ -= kept->size;
        Av().av_packet_move_ref(packet_, kept);
        Av().av_packet_free(&kept);
        return true;
    }
    // Sound packets met on the way are decoded here too, so the sound keeps pace with the
    // pictures.
    while (!fileEnded_) {
        if (Av().av_read_frame(format_, packet_) < 0) {
            fileEnded_ = true;
            break;
        }
        if (packet_->stream_index == videoStream_) return true;
        if (packet_->stream_index == audioStream_) DecodeSound(packet_);
        Av().av_packet_unref(packet_);
    }
    return false;
}

bool MpegDecoder::NextPicture(MoviePicture& picture) {
    for (;;) {
        // The decoder is asked for a picture first and fed only when it wants input (EAGAIN); any
        // other result, such as AVERROR_EOF after the flush, ends the pictures.
        const int received = Av().avcodec_receive_frame(video_, frame_);
        if (received == 0) return FillPicture(picture);
        if (received != AVERROR(EAGAIN) || flushed_) return false;
        if (!NextVideoPacket()) {
            // The end: the decoder gives out the pictures it still holds.
            Av().avcodec_send_packet(video_, nullptr);
            flushed_ = true;
            continue;
        }
        // A damaged packet is skipped; the decoder finds the next picture.
        Av().avcodec_send_packet(video_, packet_);
        Av().av_packet_unref(packet_);
    }
}

} // namespace

std::unique_ptr<MovieDecoder> OpenMpegDecoder(MovieInput input, std::string* error) {
    // Without a loaded FFmpeg there is no decoder.
    if (LoadFfmpeg(error) == nullptr) return nullptr;
    uint8_t head[4] = {};
    // The fourth byte picks the demuxer: 0xBA, a pack header, means a program stream, anything
    // else the bare video demuxer. The input is rewound so the demuxer starts at byte 0.
    const bool programStream = input.Read(head, sizeof head) == sizeof head && head[3] == 0xBA;
    input.Seek(0, SEEK_SET);
    auto decoder = std::make_unique<MpegDecoder>(std::move(input));
    if (!decoder->Open(programStream, error)) return nullptr;
    return decoder;
}
