/*
 * Opens FFmpeg's four libraries by versioned name on first use and looks up every function listed
 * in TOLV_FFMPEG_FUNCTIONS. LoadOnce keeps the single result, so LoadFfmpeg reports whether
 * loading worked and Av hands back the same table afterwards.
 */
#include "kit/KitFfmpeg.h"

namespace {

// The library of the major version the kit was built against, as the linker would name it.
std::string LibraryName(const char* library, int major) {
    // avutil with major 58 gives libavutil.so.58.
    return "lib" + std::string(library) + ".so." + std::to_string(major);
}

SharedFunctions<Ffmpeg> Load() {
    SharedFunctions<Ffmpeg> loaded;
    // The handles keep the libraries' own names because the lookup macro refers to each one by the
    // library listed beside the function.
    void* const avformat =
        OpenSharedLibrary(LibraryName("avformat", LIBAVFORMAT_VERSION_MAJOR), &loaded.error);
    void* const avcodec = OpenSharedLibrary(LibraryName("avcodec", LIBAVCODEC_VERSION_MAJOR), &loaded.error);
    void* const avutil = OpenSharedLibrary(LibraryName("avutil", LIBAVUTIL_VERSION_MAJOR), &loaded.error);
    void* const swresample =
        OpenSharedLibrary(LibraryName("swresample", LIBSWRESAMPLE_VERSION_MAJOR), &loaded.error);
    TOLV_FFMPEG_FUNCTIONS(TOLV_FIND_SHARED_FUNCTION)
    return loaded;
}

} // namespace

const Ffmpeg* LoadFfmpeg(std::string* error) {
    return LoadOnce<Ffmpeg, Load>().Get(error);
}

const Ffmpeg& Av() {
    return LoadOnce<Ffmpeg, Load>().functions;
}

// The buffer is taken from io->buffer rather than the one first allocated, and it is freed while
// io still points at it, before the context itself.
void FreeCallbackIo(AVIOContext*& io) {
    if (io != nullptr) Av().av_freep(&io->buffer);
    Av().avio_context_free(&io);
}
