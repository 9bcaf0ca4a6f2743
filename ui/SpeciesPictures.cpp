// SPDX-License-Identifier: GPL-3.0-or-later
#include "SpeciesPictures.h"

#include "model/Pictures.h"
#include "model/Species.h"

#include <QBuffer>
#include <QPainter>
#include <QPixmap>

namespace gauntry {

namespace {

// Decodes the front pictures of the open document's species and serves them as images, framed
// icons and HTML tool tips. The public getters call Follow(), which compares generation numbers
// and rebuilds the whole cache only when the document's has changed. Each picture goes through
// ImageOf, which applies the species' four colours, and then Framed, which places it in a frame of
// fixed size.
QImage ImageOf(const TSpeciesPicture& species) {
    const TShadePicture& picture = species.picture;
    QImage image(picture.PixelWidth(), picture.PixelHeight(), QImage::Format_RGB32);
    QRgb colours[4];
    for (std::size_t k = 0; k < 4; ++k)
        colours[k] =
            qRgb(species.colours[k].red, species.colours[k].green, species.colours[k].blue);
    // One byte for each pixel, row after row without padding, so the pointer runs on across rows.
    // Each shade indexes the four colours and must be 0 to 3.
    const std::uint8_t* shade = picture.shades.data();
    const int width = picture.PixelWidth();
    for (int y = 0; y < picture.PixelHeight(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = colours[*shade++];
    }
    return image;
}

QIcon Framed(const QImage& picture) {
    QPixmap frame(TSpeciesPictures::FrameSize, TSpeciesPictures::FrameSize);
    frame.fill(Qt::transparent);
    // Sizes go in as tiles and the offset comes back in tiles, hence the division here and the
    // multiplication when drawing.
    const TTileOffset at =
        FramePlacement(picture.width() / TilePixels, picture.height() / TilePixels);
    QPainter painter(&frame);
    painter.drawImage(at.x * TilePixels, at.y * TilePixels, picture);
    painter.end();
    // The same pixmap when the row is selected: the style would tint it otherwise, and the
    // colours would no longer be the game's.
    QIcon icon;
    for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Active, QIcon::Selected})
        icon.addPixmap(frame, mode);
    return icon;
}

} // namespace

// Must run before the cache is read. The generation is recorded before the check for an open
// document, so a closed one empties the cache once and later calls return at once.
void TSpeciesPictures::Follow() {
    if (generation_ == document_.Generation())
        return;
    generation_ = document_.Generation();
    pictures_.fill(QImage());
    framed_.fill(QIcon());
    any_ = false;
    if (!document_.IsOpen())
        return;
    ++decodings_;
    // Starts at 1, so entry 0 keeps a null image and a null icon.
    for (int species = 1; species < SpeciesCount; ++species) {
        const TPictureRead read = ReadFrontPicture(document_.Image(), document_.Version(), species);
        // A picture that cannot be read leaves its entry null and does not stop the others.
        if (!read.picture)
            continue;
        const auto at = static_cast<std::size_t>(species);
        pictures_[at] = ImageOf(*read.picture);
        framed_[at] = Framed(pictures_[at]);
        any_ = true;
    }
}

bool TSpeciesPictures::Any() {
    Follow();
    return any_;
}

// The reference points into the cache, whose content changes with the document's generation; copy
// the image to keep it. An index out of range gives a null image.
const QImage& TSpeciesPictures::Picture(int species) {
    Follow();
    static const QImage none;
    return species >= 0 && species < SpeciesCount ? pictures_[static_cast<std::size_t>(species)]
                                                  : none;
}

const QIcon& TSpeciesPictures::FramedPicture(int species) {
    Follow();
    static const QIcon none;
    return species >= 0 && species < SpeciesCount ? framed_[static_cast<std::size_t>(species)]
                                                  : none;
}

QString TSpeciesPictures::ToolTip(int species) {
    // Comes before the name lookup, and also covers the -1 a combo gives when nothing is chosen.
    if (species < 0 || species >= SpeciesCount)
        return {};
    const std::string_view name = SpeciesName(species);
    QString text =
        QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())).toHtmlEscaped();
    // Padded to three digits: species 7 reads "No. 007".
    if (species > 0)
        text += QStringLiteral("<br>No. %1").arg(species, 3, 10, QLatin1Char('0'));
    const QImage& picture = Picture(species);
    if (!picture.isNull()) {
        // Twice the size, pixel for pixel, carried in the text itself.
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        // The fast transformation repeats pixels without blending, so 56 by 56 becomes a sharp 112
        // by 112.
        picture.scaled(picture.size() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation)
            .save(&buffer, "PNG");
        // Both values go in through one arg call, so a percent sign in the name is not taken for a
        // placeholder.
        text = QStringLiteral("<img src=\"data:image/png;base64,%1\"><br>%2")
                   .arg(QString::fromLatin1(png.toBase64()), text);
    }
    return QStringLiteral("<p align=\"center\">%1</p>").arg(text);
}

} // namespace gauntry
