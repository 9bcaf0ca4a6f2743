// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClickableLabel.h"

#include <QMouseEvent>

namespace gauntry {

void TClickableLabel::mouseReleaseEvent(QMouseEvent* event) {
    // A release outside the label means the user dragged away: no click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit clicked();
        event->accept();
        return;
    }
    QLabel::mouseReleaseEvent(event);
}

} // namespace gauntry
