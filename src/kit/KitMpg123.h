// libmpg123, opened the first time an MP3 sound loads: few games have any, and linked it would
// be loaded and relocated at every start.
#pragma once

#include <mpg123.h>

#include <string>

#include "kit/KitSharedLibrary.h"

// Every libmpg123 function the kit calls.
#define TOLV_MPG123_FUNCTIONS(X)                                                                             \
    X(mpg123, mpg123_delete)                                                                                 \
    X(mpg123, mpg123_feed)                                                                                   \
    X(mpg123, mpg123_format)                                                                                 \
    X(mpg123, mpg123_format_none)                                                                            \
    X(mpg123, mpg123_getformat)                                                                              \
    X(mpg123, mpg123_new)                                                                                    \
    X(mpg123, mpg123_open_feed)                                                                              \
    X(mpg123, mpg123_param2)                                                                                 \
    X(mpg123, mpg123_rates)                                                                                  \
    X(mpg123, mpg123_read)

struct Mpg123 {
    TOLV_MPG123_FUNCTIONS(TOLV_SHARED_FUNCTION_POINTER)
};

// Opens the library once; nullptr, with the reason in *error, when it or one of the functions
// is missing (the sound is then refused like one that cannot be read).
const Mpg123* LoadMpg123(std::string* error);
