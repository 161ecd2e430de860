#include "Thumbnail.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <algorithm>
#include <filesystem>

#include "Frame.h"

namespace gravlok {

QSize ThumbnailSize(int box) {
    // The map is wider than high, so its width decides.
    const int tilePixels = std::min(TilePixels, box / MapWidth);
    if (tilePixels > 0) {
        return {MapWidth * tilePixels, MapHeight * tilePixels};
    }
    return {box, std::max(1, box * FrameHeight / FrameWidth)};
}

std::string FileUri(const std::string& path) {
    std::error_code error;
    const std::string absolute = std::filesystem::absolute(path, error).lexically_normal().native();
    // The characters GLib leaves as they are in a file name's URI, so that the URI is the one
    // the file manager looks the thumbnail up by.
    const QByteArray encoded = QUrl::toPercentEncoding(QByteArray::fromStdString(absolute),
                                                       QByteArrayLiteral("!$&'()*+,/:=@"));
    return "file://" + encoded.toStdString();
}

QImage MakeThumbnail(const QImage& picture, int box, const std::string& uri,
                     const struct stat& status) {
    const QSize size = ThumbnailSize(box);
    // Nearest-neighbour, as the window scales: each pixel is one of the map's, so the tiles stay
    // crisp and none blends into its neighbour.
    const QImage scaled = size == picture.size()
                              ? picture
                              : picture.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    QImage thumbnail = scaled.convertToFormat(QImage::Format_ARGB32);
    thumbnail.setText(QStringLiteral("Thumb::URI"),
                      QString::fromLatin1(uri.data(), static_cast<qsizetype>(uri.size())));
    thumbnail.setText(QStringLiteral("Thumb::MTime"), QString::number(status.st_mtime));
    thumbnail.setText(QStringLiteral("Thumb::Size"), QString::number(status.st_size));
    thumbnail.setText(QStringLiteral("Software"), QStringLiteral("qvl2png"));
    return thumbnail;
}

}  // namespace gravlok
