#include "kit/KitOggEncoders.h"

#include "kit/KitTheora.h"

namespace {

// The sonames of the versions the headers describe, unchanged since libtheora 1.0 and libvorbis 1.0.
constexpr const char* kTheoraEncoderLibrary = "libtheoraenc.so.1";
constexpr const char* kVorbisEncoderLibrary = "libvorbisenc.so.2";

SharedFunctions<OggEncoders> Load() {
    SharedFunctions<OggEncoders> loaded;
    // libtheoraenc takes the header functions it shares with the decoder from libtheoradec
    // without naming it as a dependency, so the decoder comes first and lends them.
    OpenSharedLibrary(kTheoraDecoderLibrary, &loaded.error, SharedSymbols::kForLaterLibraries);
    void* const theoraenc = OpenSharedLibrary(kTheoraEncoderLibrary, &loaded.error);
    void* const vorbisenc = OpenSharedLibrary(kVorbisEncoderLibrary, &loaded.error);
    TOLV_OGG_ENCODER_FUNCTIONS(TOLV_FIND_SHARED_FUNCTION)
    return loaded;
}

} // namespace

const OggEncoders* LoadOggEncoders(std::string* error) {
    return LoadOnce<OggEncoders, Load>().Get(error);
}

const OggEncoders& Enc() {
    return LoadOnce<OggEncoders, Load>().functions;
}
