// Ogg Theora test movies through libtheoraenc, with a Vorbis tone through libvorbisenc.
#include "kit/KitMovieWrite.h"
#include "kit/KitOggEncoders.h"
#include "kit/KitTheora.h"

namespace {

// The Vorbis rate; each frame's share of samples is computed from it.
constexpr int kSoundRate = 22050;
constexpr float kSoundQuality = 0.1f;
// On libtheora's 0 to 63 quality scale.
constexpr int kPictureQuality = 48;
// A key frame comes at least every 1 << 6 = 64 frames.
constexpr int kKeyFrameShift = 6;

// The file is exactly the pages in the order Drain is called, so the call order sets how the two
// streams interleave.
struct OggWriter {
    std::vector<uint8_t>* bytes;
    void Append(const ogg_page& page) {
        bytes->insert(bytes->end(), page.header, page.header + page.header_len);
        bytes->insert(bytes->end(), page.body, page.body + page.body_len);
    }
    // Pages that are full; with flush, whatever the stream holds.
    void Drain(ogg_stream_state* stream, bool flush) {
        ogg_page page;
        // pageout yields only full pages; flush also forces out a partial one, so right after a
        // single packetin it puts that packet on a page by itself.
        while (flush ? ogg_stream_flush(stream, &page) : ogg_stream_pageout(stream, &page))
            Append(page);
    }
};

// started marks that the Vorbis and Ogg states were set up, so the destructor clears only
// initialised state; a failed Start clears its own info and comment and leaves started false.
struct ToneEncoder {
    vorbis_info info{};
    vorbis_comment comment{};
    vorbis_dsp_state state{};
    vorbis_block block{};
    ogg_stream_state stream{};
    bool started = false;

    ~ToneEncoder() {
        if (!started) return;
        ogg_stream_clear(&stream);
        vorbis_block_clear(&block);
        vorbis_dsp_clear(&state);
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
    }
    bool Start(OggWriter& out, ogg_packet* header) {
        vorbis_info_init(&info);
        vorbis_comment_init(&comment);
        if (Enc().vorbis_encode_init_vbr(&info, 1, kSoundRate, kSoundQuality) != 0) {
            vorbis_comment_clear(&comment);
            vorbis_info_clear(&info);
            return false;
        }
        vorbis_analysis_init(&state, &info);
        vorbis_block_init(&state, &block);
        // Serial 2 keeps it apart from the video's 1, since each logical stream in one Ogg file
        // needs its own serial.
        ogg_stream_init(&stream, 2);
        started = true;
        ogg_packet commentPacket, codePacket;
        vorbis_analysis_headerout(&state, &comment, header, &commentPacket, &codePacket);
        ogg_stream_packetin(&stream, header);
        // The identification header gets its own page now; the comment and codebook headers wait
        // in the stream for the flush after Theora's remaining headers.
        out.Drain(&stream, true);
        ogg_stream_packetin(&stream, &commentPacket);
        ogg_stream_packetin(&stream, &codePacket);
        return true;
    }
    // Samples from..to of the tone; to == from ends the stream.
    void Encode(const MovieClip& clip, int64_t from, int64_t to) {
        // from and to are absolute sample indices, which keeps the tone's phase continuous. A
        // count of 0 tells vorbis_analysis_wrote that the stream is over, and the loop then drains
        // the last packets.
        if (to > from) {
            float** channels = vorbis_analysis_buffer(&state, static_cast<int>(to - from));
            MakeMovieTone(clip, kSoundRate, from, to, channels[0]);
        }
        vorbis_analysis_wrote(&state, static_cast<int>(to - from));
        ogg_packet packet;
        // Every ready block is analysed and every packet it yields is queued; pages are left for
        // the caller to drain.
        while (vorbis_analysis_blockout(&state, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            while (vorbis_bitrate_flushpacket(&state, &packet) == 1)
                ogg_stream_packetin(&stream, &packet);
        }
    }
};

} // namespace

bool EncodeTheoraMovie(const MovieClip& clip, std::vector<uint8_t>* bytes, std::string* error) {
    if (!CheckMovieClip(clip, error) || LoadTheora(error) == nullptr || LoadOggEncoders(error) == nullptr)
        return false;
    th_info info;
    Th().th_info_init(&info);
    // Theora codes whole 16 x 16 blocks; the picture sits at their top left.
    info.frame_width = static_cast<ogg_uint32_t>((clip.width + 15) & ~15);
    info.frame_height = static_cast<ogg_uint32_t>((clip.height + 15) & ~15);
    info.pic_width = static_cast<ogg_uint32_t>(clip.width);
    info.pic_height = static_cast<ogg_uint32_t>(clip.height);
    info.fps_numerator = static_cast<ogg_uint32_t>(clip.framesPerSecond);
    info.fps_denominator = 1;
    info.pixel_fmt = TH_PF_420;
    info.colorspace = TH_CS_UNSPECIFIED;
    info.quality = kPictureQuality;
    info.keyframe_granule_shift = kKeyFrameShift;
    th_enc_ctx* encoder = Enc().th_encode_alloc(&info);
    Th().th_info_clear(&info);
    if (encoder == nullptr) {
        *error = "the Theora encoder refused the picture size or rate";
        return false;
    }
    bytes->clear();
    OggWriter out{bytes};
    ogg_stream_state video;
    ogg_stream_init(&video, 1);
    th_comment comment;
    Th().th_comment_init(&comment);
    // Each stream's first header is alone on the first page, Theora's first of all.
    ogg_packet packet;
    // Theora's identification header goes alone on the file's first page, ahead of the Vorbis one
    // that tone.Start writes.
    Enc().th_encode_flushheader(encoder, &comment, &packet);
    ogg_stream_packetin(&video, &packet);
    out.Drain(&video, true);
    ToneEncoder tone;
    bool ok = true;
    if (clip.toneHz > 0 && !tone.Start(out, &packet)) {
        *error = "the Vorbis encoder did not start";
        ok = false;
    }
    // Queues the remaining Theora headers, until th_encode_flushheader returns 0.
    while (ok && Enc().th_encode_flushheader(encoder, &comment, &packet) > 0)
        ogg_stream_packetin(&video, &packet);
    Th().th_comment_clear(&comment);
    // All header pages go out before any data page: the video's first, then the tone's.
    out.Drain(&video, true);
    if (tone.started) out.Drain(&tone.stream, true);

    MovieYuvFrame yuv;
    // Padded to the 16 x 16 frame; PaintMovieYuvFrame repeats the edge pixels into the padding.
    yuv.lumaStride = (clip.width + 15) & ~15;
    yuv.lumaRows = (clip.height + 15) & ~15;
    for (int frame = 0; ok && frame < clip.frameCount; ++frame) {
        if (tone.started) {
            // The sound of each frame's time goes before the frame, on pages of their own, so
            // the file holds its two streams in time order as a player reads them.
            tone.Encode(clip, int64_t{frame} * kSoundRate / clip.framesPerSecond,
                        int64_t{frame + 1} * kSoundRate / clip.framesPerSecond);
            // The integer rounding leaves no gap between frames: at 24 fps, frame 0 takes samples
            // 0 to 918 and frame 1 takes 918 to 1837.
            out.Drain(&tone.stream, true);
        }
        PaintMovieYuvFrame(clip, frame, &yuv);
        th_ycbcr_buffer planes;
        for (int p = 0; p < 3; ++p) {
            planes[p].width = p == 0 ? yuv.lumaStride : yuv.lumaStride / 2;
            planes[p].height = p == 0 ? yuv.lumaRows : yuv.lumaRows / 2;
            // The planes are tightly packed, with stride equal to width.
            planes[p].stride = planes[p].width;
            planes[p].data = yuv.planes[p].data();
        }
        if (Enc().th_encode_ycbcr_in(encoder, planes) != 0) {
            *error = "the Theora encoder refused a frame";
            ok = false;
            break;
        }
        // Marks the final frame so the encoder can close the video stream.
        const int last = frame + 1 == clip.frameCount ? 1 : 0;
        while (Enc().th_encode_packetout(encoder, last, &packet) > 0)
            ogg_stream_packetin(&video, &packet);
        // Each frame's packets are flushed onto pages after that frame's sound.
        out.Drain(&video, true);
    }
    if (ok && tone.started) {
        // An empty range ends the Vorbis stream and queues its last packets.
        tone.Encode(clip, 0, 0);
        out.Drain(&tone.stream, true);
    }
    if (ok) out.Drain(&video, true);
    ogg_stream_clear(&video);
    Enc().th_encode_free(encoder);
    return ok;
}
