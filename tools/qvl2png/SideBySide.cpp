#include "SideBySide.h"

#include <string>

namespace gravlok {

SheetSize SideBySideSize(SheetSize picture) {
    return SheetSizeOf(2, picture);
}

QImage SideBySide(const SidePicture& left, const SidePicture& right) {
    const SheetSize size{left.Picture.Width(), left.Picture.Height()};
    // The sheet is drawn for a PNG writer; two pictures' bytes are small enough to be kept and
    // read back, so that the picture can be written in any format, as a single picture is.
    std::string encoded;
    PngWriter png([&encoded](const std::uint8_t* bytes, std::size_t count) {
        encoded.append(reinterpret_cast<const char*>(bytes), count);
        return true;
    });
    png.Begin(SideBySideSize(size).Width, SideBySideSize(size).Height, false, {},
              PngWriter::Packing::Fastest);
    DrawSheet(
        2, size,
        [&](int index, PixelBuffer& picture) {
            const SidePicture& side = index == 0 ? left : right;
            picture.Draw(side.Picture, 0, 0);
            return SheetEntry{side.Label, true};
        },
        png);
    png.End();
    return QImage::fromData(reinterpret_cast<const uchar*>(encoded.data()),
                            static_cast<int>(encoded.size()), "PNG");
}

}  // namespace gravlok
