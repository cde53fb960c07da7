// MPEG-1 test movies (a program stream with MPEG-1 video and an MP2 tone) through FFmpeg's
// own encoders and muxer.

#include <algorithm>
#include <cstring>

#include "kit/KitFfmpeg.h"
#include "kit/KitMovieWrite.h"

namespace {

// The sound track's timestamps count samples at this rate, and WriteTone's targets are computed
// from it.
constexpr int kSoundRate = 44100;
constexpr int64_t kSoundBitRate = 64000;
// A fixed fine quantiser keeps the colours of the test pictures close.
constexpr int kQuantiser = 2;
constexpr int kPicturesPerGroup = 12;
constexpr int64_t kVideoBitRate = 8000000;

// Write callback for the muxer's I/O: opaque is the output vector, and returning size tells FFmpeg
// every byte was taken.
int AppendBytes(void* opaque, uint8_t* data, int size) {
    auto* bytes = static_cast<std::vector<uint8_t>*>(opaque);
    bytes->insert(bytes->end(), data, data + size);
    return size;
}

// Owns every FFmpeg object of one encode; its destructor frees them whichever way EncodeMpegMovie
// returns.
struct MpegWriter {
    AVFormatContext* format = nullptr;
    AVIOContext* io = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    AVStream* videoStream = nullptr;
    AVStream* audioStream = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;

    // The format context is freed before the callback I/O it writes through as pb.
    ~MpegWriter() {
        Av().av_packet_free(&packet);
        Av().av_frame_free(&frame);
        Av().avcodec_free_context(&audio);
        Av().avcodec_free_context(&video);
        Av().avformat_free_context(format);
        FreeCallbackIo(io);
    }

    AVStream* AddStream(AVCodecContext* context) {
        AVStream* stream = Av().avformat_new_stream(format, nullptr);
        if (stream == nullptr || Av().avcodec_parameters_from_context(stream->codecpar, context) < 0)
            return nullptr;
        // This is only a request: avformat_write_header may change the stream's time base, which
        // is why Encode rescales each packet.
        stream->time_base = context->time_base;
        return stream;
    }

    // Sends a frame (nullptr: the end) and writes the packets it gives.
    bool Encode(AVCodecContext* context, AVStream* stream, const AVFrame* input) {
        if (Av().avcodec_send_frame(context, input) < 0) return false;
        // Drains every packet the frame released; any nonzero result ends the loop, which covers
        // "needs more input" and, after a nullptr flush, the end of the stream.
        while (Av().avcodec_receive_packet(context, packet) == 0) {
            // Converts from codec ticks to the muxer's: at 25 fps, pts 3 in 1/25 becomes 10800 if
            // the muxer chose 1/90000.
            Av().av_packet_rescale_ts(packet, context->time_base, stream->time_base);
            packet->stream_index = stream->index;
            // The muxer takes over the packet's data and leaves packet blank for the next receive.
            if (Av().av_interleaved_write_frame(format, packet) < 0) return false;
        }
        return true;
    }

    bool OpenVideo(const MovieClip& clip) {
        const AVCodec* codec = Av().avcodec_find_encoder(AV_CODEC_ID_MPEG1VIDEO);
        video = codec ? Av().avcodec_alloc_context3(codec) : nullptr;
        if (video == nullptr) return false;
        video->width = clip.width;
        video->height = clip.height;
        video->time_base = AVRational{1, clip.framesPerSecond};
        video->framerate = AVRational{clip.framesPerSecond, 1};
        video->pix_fmt = AV_PIX_FMT_YUV420P;
        video->gop_size = kPicturesPerGroup;
        // Without B pictures, packets come out in display order.
        video->max_b_frames = 0;
        // A fixed quantiser of 2 replaces rate control; WritePicture also copies global_quality
        // into each frame's quality, which the encoder reads per picture in this mode.
        video->flags |= AV_CODEC_FLAG_QSCALE;
        video->global_quality = FF_QP2LAMBDA * kQuantiser;
        // The same movie from every machine, so the tests' pictures compare byte for byte.
        video->thread_count = 1;
        video->flags |= AV_CODEC_FLAG_BITEXACT;
        // The muxer paces its packs by the rate; the fixed quantiser stays well under it.
        video->bit_rate = kVideoBitRate;
        // The encoder checks size and rate here; a refusal becomes the "refused the picture size
        // or rate" error.
        if (Av().avcodec_open2(video, codec, nullptr) < 0) return false;
        videoStream = AddStream(video);
        return videoStream != nullptr;
    }

    bool OpenAudio() {
        const AVCodec* codec = Av().avcodec_find_encoder(AV_CODEC_ID_MP2);
        audio = codec ? Av().avcodec_alloc_context3(codec) : nullptr;
        if (audio == nullptr) return false;
        audio->sample_fmt = AV_SAMPLE_FMT_S16;
        audio->sample_rate = kSoundRate;
        audio->ch_layout = AV_CHANNEL_LAYOUT_MONO;
        audio->bit_rate = kSoundBitRate;
        // Ticks of one sample, so the pts WriteTone sets is a sample count.
        audio->time_base = AVRational{1, kSoundRate};
        audio->flags |= AV_CODEC_FLAG_BITEXACT;
        if (Av().avcodec_open2(audio, codec, nullptr) < 0) return false;
        audioStream = AddStream(audio);
        return audioStream != nullptr;
    }

    bool WritePicture(const MovieClip& clip, int index, MovieYuvFrame& yuv) {
        PaintMovieYuvFrame(clip, index, &yuv);
        // Releases the previous picture's buffer, which the encoder may still hold, and resets the
        // fields; a fresh buffer per picture leaves any held picture unchanged.
        Av().av_frame_unref(frame);
        frame->format = AV_PIX_FMT_YUV420P;
        frame->width = clip.width;
        frame->height = clip.height;
        if (Av().av_frame_get_buffer(frame, 0) < 0) return false;
        // Copies row by row, because linesize may carry alignment padding past the picture's
        // width.
        for (int p = 0; p < 3; ++p) {
            const int rows = p == 0 ? clip.height : clip.height / 2;
            const int columns = p == 0 ? clip.width : clip.width / 2;
            const int stride = p == 0 ? yuv.lumaStride : yuv.lumaStride / 2;
            for (int y = 0; y < rows; ++y)
                std::memcpy(frame->data[p] + size_t(y) * size_t(frame->linesize[p]),
                            yuv.planes[p].data() + size_t(y) * size_t(stride), size_t(columns));
        }
        // The picture index, in the 1/fps time base.
        frame->pts = index;
        frame->quality = video->global_quality;
        return Encode(video, videoStream, frame);
    }

    // The tone up to the sample `until`, in whole encoder frames.
    bool WriteTone(const MovieClip& clip, int64_t* written, int64_t until) {
        // Writes only whole encoder frames, so *written may pass until by up to size - 1 samples,
        // and the next call carries on from there. At 25 fps with 1152-sample frames, picture 0
        // asks for 1764 and gets 2304; picture 1 asks for 3528 and gets 4608.
        const int size = audio->frame_size;
        std::vector<float> tone(static_cast<size_t>(size));
        while (*written < until) {
            Av().av_frame_unref(frame);
            frame->format = AV_SAMPLE_FMT_S16;
            frame->nb_samples = size;
            frame->sample_rate = kSoundRate;
            // The unref above cleared the layout, so it is copied in again for each frame.
            if (Av().av_channel_layout_copy(&frame->ch_layout, &audio->ch_layout) < 0 ||
                Av().av_frame_get_buffer(frame, 0) < 0)
                return false;
            MakeMovieTone(clip, kSoundRate, *written, *written + size, tone.data());
            auto* samples = reinterpret_cast<int16_t*>(frame->data[0]);
            for (int i = 0; i < size; ++i)
                samples[i] = static_cast<int16_t>(tone[size_t(i)] * 32767.0f);
            frame->pts = *written;
            *written += size;
            if (!Encode(audio, audioStream, frame)) return false;
        }
        return true;
    }
};

} // namespace

bool EncodeMpegMovie(const MovieClip& clip, std::vector<uint8_t>* bytes, std::string* error) {
    if (!CheckMovieClip(clip, error) || LoadFfmpeg(error) == nullptr) return false;
    // The muxer's advice on disc players' buffer sizes does not apply to these movies.
    Av().av_log_set_level(AV_LOG_ERROR);
    bytes->clear();
    MpegWriter writer;
    // The muxer's output reaches *bytes through AppendBytes.
    writer.io = OpenCallbackIo(1, bytes, nullptr, AppendBytes, nullptr);
    writer.frame = Av().av_frame_alloc();
    writer.packet = Av().av_packet_alloc();
    if (writer.io == nullptr || writer.frame == nullptr || writer.packet == nullptr ||
        Av().avformat_alloc_output_context2(&writer.format, nullptr, "mpeg", nullptr) < 0) {
        *error = "out of memory";
        return false;
    }
    writer.format->pb = writer.io;
    // The audio encoder opens only for a tone; otherwise writer.audio stays nullptr, and the later
    // audio steps test for that.
    if (!writer.OpenVideo(clip) || (clip.toneHz > 0 && !writer.OpenAudio())) {
        *error = "the MPEG encoders refused the picture size or rate";
        return false;
    }
    if (Av().avformat_write_header(writer.format, nullptr) < 0) {
        *error = "the MPEG muxer did not start";
        return false;
    }
    MovieYuvFrame yuv;
    // No padding: the stride equals the width.
    yuv.lumaStride = clip.width;
    yuv.lumaRows = clip.height;
    int64_t soundWritten = 0;
    for (int index = 0; index < clip.frameCount; ++index) {
        // Sound up to the end of each picture's time goes in before the picture, so the muxer gets
        // both streams in time order: at 25 fps, picture 0 is preceded by samples up to 1764.
        if (writer.audio != nullptr &&
            !writer.WriteTone(clip, &soundWritten, int64_t{index + 1} * kSoundRate / clip.framesPerSecond)) {
            *error = "the MP2 encoder failed";
            return false;
        }
        if (!writer.WritePicture(clip, index, yuv)) {
            *error = "the MPEG-1 encoder failed";
            return false;
        }
    }
    // A nullptr frame drains the packets the encoders still hold, video first and then audio; the
    // trailer follows.
    if (!writer.Encode(writer.video, writer.videoStream, nullptr) ||
        (writer.audio != nullptr && !writer.Encode(writer.audio, writer.audioStream, nullptr)) ||
        Av().av_write_trailer(writer.format) < 0) {
        *error = "the MPEG stream did not end cleanly";
        return false;
    }
    // Pushes whatever the I/O context still buffers through AppendBytes before the writer is
    // destroyed.
    Av().avio_flush(writer.io);
    return true;
}
