/*
 * Decodes a JPEG from memory with libjpeg into the target's rows as B, G, R, A, and turns
 * libjpeg's fatal errors into a false return carrying its message. DecodeJpegInto owns the
 * decompress and error objects and destroys the decompressor after DecodeInto returns, whichever
 * way it returns. DecodeInto holds the setjmp point.
 */
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

#include "kit/KitPictureLoad.h"

namespace {

struct JpegErrorExit {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// libjpeg reports a damaged file through this and must not return.
[[noreturn]] void OnJpegError(j_common_ptr cinfo) {
    // The manager is the struct's first member, so its address is also the address of the whole
    // JpegErrorExit.
    auto* error = reinterpret_cast<JpegErrorExit*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, error->message);
    std::longjmp(error->jump, 1);
}

void IgnoreJpegMessage(j_common_ptr) {}

// The caller's objects live outside the frame that an error jumps back to.
bool DecodeInto(jpeg_decompress_struct* cinfo, JpegErrorExit* error, const uint8_t* data, size_t size,
                const PictureTarget& target, std::string* problem) {
    // Set before the decompressor is created, so any libjpeg error from creation to finish lands
    // here with setjmp returning 1.
    if (setjmp(error->jump)) {
        *problem = std::string("JPEG: ") + error->message;
        return false;
    }
    jpeg_create_decompress(cinfo);
    jpeg_mem_src(cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(cinfo, TRUE);
    // Checked after the header is read but before decompression starts, so an oversized picture is
    // refused before the target is asked for memory.
    if (uint64_t{cinfo->image_width} * cinfo->image_height > kMaxPicturePixels) {
        *problem = "JPEG: " + std::to_string(cinfo->image_width) + " x " +
                   std::to_string(cinfo->image_height) + " pixels is too large";
        return false;
    }
    // A libjpeg-turbo extension that gives 4 bytes a pixel, with the fourth byte set to 255.
    cinfo->out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(cinfo);
    uint8_t* pixels =
        target(static_cast<int>(cinfo->output_width), static_cast<int>(cinfo->output_height), false);
    if (!pixels) {
        *problem = "JPEG: no memory for the picture";
        return false;
    }
    size_t stride = size_t(cinfo->output_width) * 4;
    while (cinfo->output_scanline < cinfo->output_height) {
        JSAMPROW row = pixels + stride * cinfo->output_scanline;
        jpeg_read_scanlines(cinfo, &row, 1);
    }
    jpeg_finish_decompress(cinfo);
    return true;
}

} // namespace

bool DecodeJpegInto(const uint8_t* data, size_t size, const PictureTarget& target, std::string* error) {
    jpeg_decompress_struct cinfo{};
    JpegErrorExit errorExit{};
    cinfo.err = jpeg_std_error(&errorExit.manager);
    errorExit.manager.error_exit = OnJpegError;
    errorExit.manager.output_message = IgnoreJpegMessage;
    bool ok = DecodeInto(&cinfo, &errorExit, data, size, target, error);
    jpeg_destroy_decompress(&cinfo);
    return ok;
}
