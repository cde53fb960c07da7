// qvtool image: packs a PNG (or JPEG or BMP) picture into a packed picture, the entry format
// of the engine's picture archives (qvtool pack pictures collects them into an archive).
#include "QvTool.h"
#include "core/PackedImage.h"
#include "kit/KitFiles.h"
#include "kit/KitPictureLoad.h"

namespace {

const char kName[] = "image";

int RunImage(const QvToolArgs& args) {
    // Both stages are on unless --stages narrows them; "all" keeps this default.
    uint8_t flags = kPackedImageRunLength | kPackedImageDelta;
    const std::string stages = args.Value("--stages", "all");
    // "lz" sets no flag bits, so neither the run-length nor the delta stage is asked for. Any name
    // other than the four is a usage error, reported before any file is read.
    if (stages == "lz")
        flags = 0;
    else if (stages == "rle")
        flags = kPackedImageRunLength;
    else if (stages == "delta")
        flags = kPackedImageDelta;
    else if (stages != "all")
        return QvToolUsageError(kName, "stages are lz, rle, delta or all");
    // Both operands exist because the command is registered with exactly two ("IN OUT", 2, 2).
    const std::string& input = args.operands[0];
    const std::string& output = args.operands[1];
    std::vector<uint8_t> bytes;
    if (!ReadToolInput(kName, input, &bytes)) return 1;
    DecodedPicture picture;
    std::string error;
    if (!DecodePictureBytes(bytes.data(), bytes.size(), &picture, &error))
        return QvToolFail(kName, input + ": " + error);
    // Checked before encoding, so EncodePackedImage is never given a side above 65535 pixels; a
    // 70000 x 10 picture stops here.
    if (picture.width > 0xFFFF || picture.height > 0xFFFF)
        return QvToolFail(kName, input + ": a packed picture is at most 65535 pixels on a side");
    std::vector<uint8_t> packed =
        EncodePackedImage(picture.bgra.data(), picture.width, picture.height, flags);
    // The whole packed picture is built in memory first and only then written in one call.
    if (!WriteFileAtomically(output, packed.data(), packed.size()))
        return QvToolFail(kName, "cannot write " + output);
    return 0;
}

const QvToolCommand
    kCommand(kName, "IN OUT", "pack a PNG, JPEG or BMP picture for a picture archive",
             {{"--stages", "lz|rle|delta|all", "the packing stages to use (all unless given)"}}, 2, 2,
             RunImage);

} // namespace
