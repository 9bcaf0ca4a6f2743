// SPDX-License-Identifier: GPL-3.0-or-later
#include "EmulatorDialog.h"

#include "WindowLook.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>

namespace gauntry {

// Lets the user name an emulator's program and arguments, and hands them back as a choice. Paths
// are shown with the system's separators and returned with forward slashes, so they are converted
// on the way in and out. A change of the program's text, typed or browsed, goes through
// ProgramEdited, which decides whether OK can be pressed.
TEmulatorDialog::TEmulatorDialog(const TEmulatorChoice& suggested, const QString& copiesFolder,
                                 QWidget* parent)
    : QDialog(parent) {
    setupUi(this);
    setFont(WindowFont());
    const QString about =
        QStringLiteral(
            "File, Play in Emulator (F5) writes the values shown to a new copy of the ROM and "
            "starts this program on it. The ROM file you opened is not touched.\n\n"
            "The copies go into %1. Each is removed when the window closes, once its emulator "
            "has ended (or else at the next start), together with any battery save that an "
            "emulator writes beside it (.sav,\u00A0.srm,\u00A0.rtc): a game saved in a played copy "
            "is "
            "not kept.")
            .arg(QDir::toNativeSeparators(copiesFolder));
    lblAbout->setText(about);
    setAccessibleDescription(about);
    txtProgram->setText(QDir::toNativeSeparators(suggested.program));
    txtArguments->setText(suggested.arguments);
    // Called directly because textChanged is connected only below: an empty suggestion has to
    // start with OK disabled.
    ProgramEdited();

    connect(btnBrowse, &QPushButton::clicked, this, &TEmulatorDialog::btnBrowseClick);
    connect(txtProgram, &QLineEdit::textChanged, this, &TEmulatorDialog::ProgramEdited);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Enter takes the program from any control, the Browse button included.
    buttonBox->button(QDialogButtonBox::Ok)->setDefault(true);
    txtProgram->setFocus();
    txtProgram->selectAll();
}

// Trims the program as ProgramEdited does, so a choice taken with OK never has an empty one.
TEmulatorChoice TEmulatorDialog::Choice() const {
    return {QDir::fromNativeSeparators(txtProgram->text().trimmed()),
            txtArguments->text().trimmed()};
}

void TEmulatorDialog::btnBrowseClick() {
    const QFileInfo shown(txtProgram->text().trimmed());
    // "/opt/emu/run" opens the dialog in "/opt/emu"; a bare name looked up on the PATH tells no
    // folder, so the start is left empty.
    const QString start = shown.isAbsolute() ? shown.absolutePath() : QString();
#ifdef Q_OS_WIN
    const QString filter = QStringLiteral("Programs (*.exe)");
#else
    const QString filter;
#endif
    const QString chosen =
        QFileDialog::getOpenFileName(this, QStringLiteral("Choose the Emulator"), start, filter);
    // Cancelling gives an empty path, and what was typed stays.
    if (!chosen.isEmpty())
        txtProgram->setText(QDir::toNativeSeparators(chosen));
}

void TEmulatorDialog::ProgramEdited() {
    // No program is no choice: OK, and so Enter, wait for one.
    buttonBox->button(QDialogButtonBox::Ok)->setEnabled(!txtProgram->text().trimmed().isEmpty());
}

} // namespace gauntry
