// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the tests of a dialog driven from the keyboard share: its controls by object name, its
// OK button, the control with the focus, and the check that a control is labelled for the
// keyboard and for a screen reader.

#include <QAbstractSpinBox>
#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace gauntry::testing {

template <typename T> T* DialogChild(const QWidget& dialog, const char* name) {
    auto* found = dialog.findChild<T*>(QString::fromUtf8(name));
    if (!found)
        qFatal("no control %s", name);
    return found;
}

inline QPushButton* OkButton(const QWidget& dialog) {
    return DialogChild<QDialogButtonBox>(dialog, "buttonBox")->button(QDialogButtonBox::Ok);
}

// The control with the focus; a spin box's own line edit stands for the spin box.
inline QWidget* FocusedControl() {
    QWidget* focused = QApplication::focusWidget();
    if (focused && qobject_cast<QAbstractSpinBox*>(focused->parentWidget()))
        return focused->parentWidget();
    return focused;
}

// The control has an accessible name and a label that is its buddy, whose mnemonic (Alt+key),
// pressed while `from` has the focus, brings the focus to it.
inline void CheckLabelledControl(const QWidget& dialog, const QString& control,
                                 const QString& label, int key, QWidget* from) {
    auto* widget = dialog.findChild<QWidget*>(control);
    QVERIFY(widget);
    QVERIFY(!widget->accessibleName().isEmpty());
    QCOMPARE(dialog.findChild<QLabel*>(label)->buddy(), widget);
    from->setFocus();
    QTest::keyClick(FocusedControl(), static_cast<Qt::Key>(key), Qt::AltModifier);
    QCOMPARE(FocusedControl(), widget);
}

} // namespace gauntry::testing
