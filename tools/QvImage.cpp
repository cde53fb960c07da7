// qvtool image: packs a PNG (or JPEG or BMP) picture into a packed picture, the entry format
// of the engine's picture archives (qvtool pack pictures collects them into an archive).
#include <fstream>
#include <iterator>

#include "QvTool.h"
#include "core/PackedImage.h"
#include "kit/KitFiles.h"
#include "kit/KitPictureLoad.h"

namespace {

const char kName[] = "image";

int RunImage(const QvToolArgs& args) {
    uint8_t flags = kPackedImageRunLength | kPackedImageDelta;
    size_t at = 0;
    if (args.size() == 4 && args[0] == "--stages") {
        const std::string& stages = args[1];
        if (stages == "lz")
            flags = 0;
        else if (stages == "rle")
            flags = kPackedImageRunLength;
        else if (stages == "delta")
            flags = kPackedImageDelta;
        else if (stages != "all")
            return QvToolFail(kName, "stages are lz, rle, delta or all");
        at = 2;
    }
    if (args.size() != at + 2)
        return QvToolFail(kName, "usage: qvtool image [--stages lz|rle|delta|all] IN OUT");
    std::ifstream in(args[at], std::ios::binary);
    if (!in) return QvToolFail(kName, "cannot read " + args[at]);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    DecodedPicture picture;
    std::string error;
    if (!DecodePictureBytes(bytes.data(), bytes.size(), &picture, &error))
        return QvToolFail(kName, args[at] + ": " + error);
    if (picture.width > 0xFFFF || picture.height > 0xFFFF)
        return QvToolFail(kName, args[at] + ": a packed picture is at most 65535 pixels on a side");
    std::vector<uint8_t> packed =
        EncodePackedImage(picture.bgra.data(), picture.width, picture.height, flags);
    if (!WriteFileAtomically(args[at + 1], packed.data(), packed.size()))
        return QvToolFail(kName, "cannot write " + args[at + 1]);
    return 0;
}

const QvToolCommand
    kCommand(kName, "[--stages lz|rle|delta|all] IN OUT   pack a picture for a picture archive", RunImage);

} // namespace
