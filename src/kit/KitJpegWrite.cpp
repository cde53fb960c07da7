/*
 * Encodes BGRA pixels into an in-memory JPEG with libjpeg. Any libjpeg error longjmps back into
 * EncodeJpeg, which destroys the encoder, frees whatever output buffer exists and returns an empty
 * vector.
 */
#include "kit/KitJpegWrite.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace {

// manager comes first, so the err pointer libjpeg holds can be cast back to the whole JpegFailure.
struct JpegFailure {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// libjpeg's default ends the process; a failed encode returns nothing instead.
[[noreturn]] void JumpOnError(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegFailure*>(info->err)->jump, 1);
}

} // namespace

std::vector<uint8_t> EncodeJpeg(const uint8_t* bgra, int width, int height, int quality) {
    jpeg_compress_struct info{};
    JpegFailure failure{};
    info.err = jpeg_std_error(&failure.manager);
    failure.manager.error_exit = JumpOnError;
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // setjmp returns 0 when first called; a nonzero return means JumpOnError fired, possibly after
    // jpeg_mem_dest had allocated out.
    if (setjmp(failure.jump) != 0) {
        jpeg_destroy_compress(&info);
        std::free(out);
        return {};
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 4;
    info.in_color_space = JCS_EXT_BGRA;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // Row n starts n * width * 4 bytes in, computed in size_t; for example, row 2 at width 640
        // starts at byte 5120.
        JSAMPROW row = const_cast<uint8_t*>(bgra + size_t(info.next_scanline) * size_t(width) * 4);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // size holds the encoded length once compression has finished, and the bytes are copied before
    // libjpeg's buffer is freed.
    std::vector<uint8_t> jpeg(out, out + size);
    std::free(out);
    return jpeg;
}
