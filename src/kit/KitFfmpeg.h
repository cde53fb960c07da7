// FFmpeg's libraries, opened the first time an MPEG movie is read or written. Linked into the
// program they would load some 130 shared libraries (encoders, network, vector graphics) at
// every start: 20 MB of resident memory and tens of milliseconds before the first frame that
// a game without MPEG movies never uses.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
}

#include <string>

#include "kit/KitSharedLibrary.h"

// Every FFmpeg function the kit calls, with the library that holds it.
#define TOLV_FFMPEG_FUNCTIONS(X)                                                                             \
    X(avformat, avformat_alloc_context)                                                                      \
    X(avformat, avformat_alloc_output_context2)                                                              \
    X(avformat, avformat_close_input)                                                                        \
    X(avformat, avformat_find_stream_info)                                                                   \
    X(avformat, avformat_free_context)                                                                       \
    X(avformat, avformat_new_stream)                                                                         \
    X(avformat, avformat_open_input)                                                                         \
    X(avformat, avformat_write_header)                                                                       \
    X(avformat, av_find_best_stream)                                                                         \
    X(avformat, av_find_input_format)                                                                        \
    X(avformat, av_guess_frame_rate)                                                                         \
    X(avformat, av_interleaved_write_frame)                                                                  \
    X(avformat, av_read_frame)                                                                               \
    X(avformat, av_write_trailer)                                                                            \
    X(avformat, avio_alloc_context)                                                                          \
    X(avformat, avio_context_free)                                                                           \
    X(avformat, avio_flush)                                                                                  \
    X(avcodec, avcodec_alloc_context3)                                                                       \
    X(avcodec, avcodec_find_decoder)                                                                         \
    X(avcodec, avcodec_find_encoder)                                                                         \
    X(avcodec, avcodec_free_context)                                                                         \
    X(avcodec, avcodec_open2)                                                                                \
    X(avcodec, avcodec_parameters_from_context)                                                              \
    X(avcodec, avcodec_parameters_to_context)                                                                \
    X(avcodec, avcodec_receive_frame)                                                                        \
    X(avcodec, avcodec_receive_packet)                                                                       \
    X(avcodec, avcodec_send_frame)                                                                           \
    X(avcodec, avcodec_send_packet)                                                                          \
    X(avcodec, av_packet_alloc)                                                                              \
    X(avcodec, av_packet_free)                                                                               \
    X(avcodec, av_packet_move_ref)                                                                           \
    X(avcodec, av_packet_rescale_ts)                                                                         \
    X(avcodec, av_packet_unref)                                                                              \
    X(avutil, av_channel_layout_copy)                                                                        \
    X(avutil, av_frame_alloc)                                                                                \
    X(avutil, av_frame_free)                                                                                 \
    X(avutil, av_frame_get_buffer)                                                                           \
    X(avutil, av_frame_unref)                                                                                \
    X(avutil, av_free)                                                                                       \
    X(avutil, av_freep)                                                                                      \
    X(avutil, av_log_set_level)                                                                              \
    X(avutil, av_malloc)                                                                                     \
    X(avutil, av_rescale_q)                                                                                  \
    X(avutil, av_rescale_q_rnd)                                                                              \
    X(swresample, swr_alloc_set_opts2)                                                                       \
    X(swresample, swr_convert)                                                                               \
    X(swresample, swr_free)                                                                                  \
    X(swresample, swr_get_out_samples)                                                                       \
    X(swresample, swr_init)

// The functions, each of the type FFmpeg's own header gives it.
struct Ffmpeg {
    TOLV_FFMPEG_FUNCTIONS(TOLV_SHARED_FUNCTION_POINTER)
};

// Opens the libraries once; nullptr, with the reason in *error, when one of them or one of the
// functions is missing (the movie is then reported like any that cannot be read).
const Ffmpeg* LoadFfmpeg(std::string* error);
// The functions once LoadFfmpeg succeeded.
const Ffmpeg& Av();

// An I/O context of FFmpeg's over the kit's own callbacks (avio_alloc_context's read, write and
// seek, in its order), with a buffer of its own; nullptr when out of memory.
template <typename... Callbacks>
AVIOContext* OpenCallbackIo(int writable, void* opaque, Callbacks... callbacks) {
    constexpr int kBufferBytes = 32768;
    auto* buffer = static_cast<unsigned char*>(Av().av_malloc(kBufferBytes));
    AVIOContext* io = buffer != nullptr
                          ? Av().avio_alloc_context(buffer, kBufferBytes, writable, opaque, callbacks...)
                          : nullptr;
    if (io == nullptr) Av().av_free(buffer);
    return io;
}
// Frees the context and its buffer (FFmpeg may have replaced the one it was given); io becomes
// nullptr.
void FreeCallbackIo(AVIOContext*& io);
