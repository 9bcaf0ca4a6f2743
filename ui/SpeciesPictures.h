// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The open file's front pictures, as the species lists and their tool tips show them. Nothing
// is decoded at start-up or at Open: the first list dropped down or tool tip asked for decodes
// all 151 at once (about a millisecond), and they are kept until another file is opened or
// none is. With no file open, and for a species without a picture, there is none.

#include "Document.h"

#include <QIcon>
#include <QImage>
#include <QString>

#include <array>

namespace gauntry {

class TSpeciesPictures {
public:
    explicit TSpeciesPictures(const TDocument& document) : document_(document) {}

    // The edge of the square a list keeps for a picture: the game's frame of 7 x 7 tiles.
    static constexpr int FrameSize = 56;

    // Whether the open file has a picture for any species: the lists then keep room for one.
    bool Any();
    // A species' picture at the game's size in its colours; a null image when there is none.
    const QImage& Picture(int species);
    // The picture where the game puts it in its frame, for a list; a null icon when none.
    const QIcon& FramedPicture(int species);
    // Rich text: the picture at twice the game's size, the species' name and Pokédex number.
    // Empty for no species; the name (and number) alone for a species without a picture.
    QString ToolTip(int species);

    // How many times the pictures were decoded, for tests that prove it happens once.
    int Decodings() const { return decodings_; }

private:
    void Follow();

    const TDocument& document_;
    int generation_ = -1; // of the document when last decoded
    bool any_ = false;
    int decodings_ = 0;
    std::array<QImage, 152> pictures_;
    std::array<QIcon, 152> framed_;
};

} // namespace gauntry
