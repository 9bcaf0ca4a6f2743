// SPDX-License-Identifier: GPL-3.0-or-later
#include "SpeciesCombo.h"

#include "SpeciesPictures.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QToolTip>

#include <algorithm>

namespace gauntry {

namespace {

// Draws a row of the drop-down list as the style draws an item with an icon: the picture in
// the game's frame, then the name. Rows keep the frame's room whenever the file has any
// picture, so that the names line up; with none, rows are the style's own.
class TPictureDelegate : public QStyledItemDelegate {
public:
    TPictureDelegate(TSpeciesPictures& pictures, QObject* parent)
        : QStyledItemDelegate(parent), pictures_(pictures) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if (!pictures_.Any())
            return;
        option->features |= QStyleOptionViewItem::HasDecoration;
        option->decorationSize = QSize(TSpeciesPictures::FrameSize, TSpeciesPictures::FrameSize);
        option->icon = pictures_.FramedPicture(index.row());
    }

private:
    TSpeciesPictures& pictures_;
};

} // namespace

TSpeciesCombo::TSpeciesCombo(QWidget* parent) : QComboBox(parent) {}

void TSpeciesCombo::showPopup() {
    if (pictures_ && !delegateSet_) {
        setItemDelegate(new TPictureDelegate(*pictures_, this));
        delegateSet_ = true;
    }
    // The rows as the open file has them (another file may have pictures where this one had
    // none), and room for the widest with the list's frame and scroll bar: never narrower
    // than the combo.
    QAbstractItemView* list = view();
    list->doItemsLayout();
    int widest = 0;
    for (int row = 0; row < count(); ++row)
        widest = std::max(widest, list->sizeHintForIndex(model()->index(row, 0)).width());
    list->setMinimumWidth(widest + 2 * list->frameWidth() +
                          list->verticalScrollBar()->sizeHint().width());
    QComboBox::showPopup();
}

bool TSpeciesCombo::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip && pictures_ && toolTip().isEmpty()) {
        const QString tip = pictures_->ToolTip(currentIndex());
        if (tip.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), tip, this);
        }
        return true;
    }
    return QComboBox::event(event);
}

} // namespace gauntry
