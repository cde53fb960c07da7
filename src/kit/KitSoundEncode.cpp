/*
 * Writes sounds out as files. EncodeWav16 writes a 44-byte RIFF header followed by the samples.
 * EncodeOggVorbis writes the three Vorbis header packets on their own pages, then feeds 4096-frame
 * chunks through libvorbisenc's analysis loop, appending each Ogg page to out until the
 * end-of-stream page.
 */
#include "kit/KitSoundEncode.h"

#include <algorithm>

#include "kit/KitOggEncoders.h"
#include "kit/format/ByteWriter.h"

std::vector<uint8_t> EncodeWav16(const std::vector<int16_t>& samples, int channels, int rate) {
    // Two bytes per sample; the RIFF size that follows, 36 plus the data, covers everything after
    // its own field.
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> out;
    ByteWriter w(&out);
    w.Bytes(reinterpret_cast<const uint8_t*>("RIFF"), 4);
    w.U32(36 + dataBytes);
    w.Bytes(reinterpret_cast<const uint8_t*>("WAVEfmt "), 8);
    w.U32(16);
    w.U16(1);
    w.U16(static_cast<uint16_t>(channels));
    w.U32(static_cast<uint32_t>(rate));
    // Byte rate and block align; for example, 48000 Hz stereo gives 192000 and 4.
    w.U32(static_cast<uint32_t>(rate * channels * 2));
    w.U16(static_cast<uint16_t>(channels * 2));
    w.U16(16);
    w.Bytes(reinterpret_cast<const uint8_t*>("data"), 4);
    w.U32(dataBytes);
    for (int16_t sample : samples)
        w.I16(sample);
    return out;
}

namespace {

void AppendPage(const ogg_page& page, std::vector<uint8_t>* out) {
    out->insert(out->end(), page.header, page.header + page.header_len);
    out->insert(out->end(), page.body, page.body + page.body_len);
}

} // namespace

bool EncodeOggVorbis(const std::vector<int16_t>& samples, int channels, int rate, std::vector<uint8_t>* out,
                     std::string* problem) {
    if (LoadOggEncoders(problem) == nullptr) return false;
    vorbis_info info;
    vorbis_info_init(&info);
    // Only mono or stereo is attempted; info is cleared on refusal so nothing leaks.
    if (channels < 1 || channels > 2 || Enc().vorbis_encode_init_vbr(&info, channels, rate, 0.4f) != 0) {
        vorbis_info_clear(&info);
        *problem = "the Vorbis encoder refuses this layout";
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1);
    ogg_packet header, commentPacket, codebooks;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentPacket, &codebooks);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentPacket);
    ogg_stream_packetin(&stream, &codebooks);
    ogg_page page;
    out->clear();
    // Flushing puts the header packets on their own pages, so the audio starts on a fresh page.
    while (ogg_stream_flush(&stream, &page) != 0)
        AppendPage(page, out);

    // A trailing partial frame is not encoded.
    const size_t frames = samples.size() / size_t(channels);
    const size_t chunk = 4096;
    bool ended = false;
    for (size_t at = 0; !ended;) {
        const size_t count = std::min(chunk, frames - at);
        // Once every frame is fed, wrote(0) marks the end of input; the encoder then emits the
        // end-of-stream page, which ends the loop. Empty input takes this branch on the first
        // pass.
        if (count == 0) {
            vorbis_analysis_wrote(&dsp, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
            for (size_t i = 0; i < count; ++i)
                for (int c = 0; c < channels; ++c)
                    buffer[c][i] = samples[(at + i) * size_t(channels) + size_t(c)] / 32768.0f;
            vorbis_analysis_wrote(&dsp, static_cast<int>(count));
            at += count;
        }
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    AppendPage(page, out);
                    if (ogg_page_eos(&page)) ended = true;
                }
            }
        }
    }
    // Frees the encoder state in the reverse order it was set up.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return true;
}
