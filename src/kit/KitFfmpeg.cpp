#include "kit/KitFfmpeg.h"

#include <dlfcn.h>

namespace {

// The library of the major version the kit was built against, as the linker would name it.
std::string LibraryName(const char* library, int major) {
    return "lib" + std::string(library) + ".so." + std::to_string(major);
}

struct Loaded {
    Ffmpeg functions;
    std::string error; // empty when every function was found
};

Loaded Load() {
    Loaded loaded;
    auto open = [&loaded](const char* library, int major) -> void* {
        const std::string name = LibraryName(library, major);
        void* handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr && loaded.error.empty()) loaded.error = name + " cannot be loaded";
        return handle;
    };
    // Each library stays open for the rest of the run.
    void* const avformat = open("avformat", LIBAVFORMAT_VERSION_MAJOR);
    void* const avcodec = open("avcodec", LIBAVCODEC_VERSION_MAJOR);
    void* const avutil = open("avutil", LIBAVUTIL_VERSION_MAJOR);
    void* const swresample = open("swresample", LIBSWRESAMPLE_VERSION_MAJOR);
    if (!loaded.error.empty()) return loaded;
#define TOLV_FFMPEG_RESOLVE(library, name)                                                                   \
    loaded.functions.name = reinterpret_cast<decltype(&::name)>(dlsym(library, #name));                      \
    if (loaded.functions.name == nullptr && loaded.error.empty()) loaded.error = "FFmpeg has no " #name;
    TOLV_FFMPEG_FUNCTIONS(TOLV_FFMPEG_RESOLVE)
#undef TOLV_FFMPEG_RESOLVE
    return loaded;
}

const Loaded& Libraries() {
    static const Loaded loaded = Load();
    return loaded;
}

} // namespace

const Ffmpeg* LoadFfmpeg(std::string* error) {
    const Loaded& loaded = Libraries();
    if (loaded.error.empty()) return &loaded.functions;
    *error = loaded.error;
    return nullptr;
}

const Ffmpeg& Av() {
    return Libraries().functions;
}

void FreeCallbackIo(AVIOContext*& io) {
    if (io != nullptr) Av().av_freep(&io->buffer);
    Av().avio_context_free(&io);
}
