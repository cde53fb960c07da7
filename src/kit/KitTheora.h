// libtheoradec, opened the first time a Theora movie is read or written. Debian builds it with
// a debugging overlay drawn through cairo, so linked it would load cairo, pixman and X11's
// client libraries at every start, resident though the game may play no Theora movie.
#pragma once

#include <theora/theoradec.h>

#include <string>

#include "kit/KitSharedLibrary.h"

// The soname of the version the header describes, unchanged since libtheora 1.0.
inline constexpr const char* kTheoraDecoderLibrary = "libtheoradec.so.1";

// Every libtheoradec function the kit calls.
#define TOLV_THEORA_FUNCTIONS(X)                                                                             \
    X(theoradec, th_comment_clear)                                                                           \
    X(theoradec, th_comment_init)                                                                            \
    X(theoradec, th_decode_alloc)                                                                            \
    X(theoradec, th_decode_free)                                                                             \
    X(theoradec, th_decode_headerin)                                                                         \
    X(theoradec, th_decode_packetin)                                                                         \
    X(theoradec, th_decode_ycbcr_out)                                                                        \
    X(theoradec, th_granule_frame)                                                                           \
    X(theoradec, th_info_clear)                                                                              \
    X(theoradec, th_info_init)                                                                               \
    X(theoradec, th_setup_free)

struct Theora {
    TOLV_THEORA_FUNCTIONS(TOLV_SHARED_FUNCTION_POINTER)
};

// Opens the library once; nullptr, with the reason in *error, when it or one of the functions
// is missing (the movie is then reported like any that cannot be read).
const Theora* LoadTheora(std::string* error);
// The functions once LoadTheora succeeded.
const Theora& Th();
