// The Theora and Vorbis encoders, for the writers of test movies and sounds that the tools and
// the tests use; opened when first needed, so the player never loads them.
#pragma once

#include <theora/theoraenc.h>
#include <vorbis/vorbisenc.h>

#include <string>

#include "kit/KitSharedLibrary.h"

// Every encoder function the kit calls, with the library that holds it. The Theora writer
// also needs libtheoradec's (kit/KitTheora.h) for its header records.
#define TOLV_OGG_ENCODER_FUNCTIONS(X)                                                                        \
    X(theoraenc, th_encode_alloc)                                                                            \
    X(theoraenc, th_encode_flushheader)                                                                      \
    X(theoraenc, th_encode_free)                                                                             \
    X(theoraenc, th_encode_packetout)                                                                        \
    X(theoraenc, th_encode_ycbcr_in)                                                                         \
    X(vorbisenc, vorbis_encode_init_vbr)

struct OggEncoders {
    TOLV_OGG_ENCODER_FUNCTIONS(TOLV_SHARED_FUNCTION_POINTER)
};

// Opens the libraries once; nullptr, with the reason in *error, when one of them or one of the
// functions is missing.
const OggEncoders* LoadOggEncoders(std::string* error);
// The functions once LoadOggEncoders succeeded.
const OggEncoders& Enc();
