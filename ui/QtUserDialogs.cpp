#include "QtUserDialogs.h"

#include "RomPathCheck.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>

namespace gauntry {

QFileDialog* TQtUserDialogs::CreateOpenRomDialog(QWidget* parent) {
    auto* dialog = new QFileDialog(parent);
    dialog->setObjectName(QStringLiteral("OpenRomDialog1"));
    dialog->setWindowTitle(QStringLiteral("Open Pokémon Red, Blue or Yellow ROM"));
    dialog->setNameFilter(QStringLiteral("Gameboy ROMs (*.gb *.gbc)"));
    // A typed name of a file that does not exist is returned too; loading then reports it.
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    return dialog;
}

std::optional<QString> TQtUserDialogs::AskRomPath(QWidget* parent) {
    if (!OpenRomDialog1)
        OpenRomDialog1 = CreateOpenRomDialog(parent);
    for (;;) {
        if (OpenRomDialog1->exec() != QDialog::Accepted)
            return std::nullopt;
        const QStringList chosen = OpenRomDialog1->selectedFiles();
        if (chosen.isEmpty())
            return std::nullopt;
        // Save replaces the file through a new one beside it, so both must be writable.
        const QString refusal = ReadOnlyRefusal(chosen.first());
        if (refusal.isEmpty())
            return chosen.first();
        Warn(parent, refusal);
    }
}

void TQtUserDialogs::Warn(QWidget* parent, const QString& text) {
    QMessageBox::warning(parent, QMessageBox::tr("Warning"), text);
}

void TQtUserDialogs::Inform(QWidget* parent, const QString& caption, const QString& text) {
    QMessageBox::information(parent, caption, text);
}

void TQtUserDialogs::ReportError(QWidget* parent, const QString& text) {
    QMessageBox::critical(parent, QMessageBox::tr("Error"), text);
}

bool TQtUserDialogs::AskYesNo(QWidget* parent, const QString& text) {
    return QMessageBox::warning(parent, QMessageBox::tr("Warning"), text,
                                QMessageBox::Yes | QMessageBox::No,
                                QMessageBox::No) == QMessageBox::Yes;
}

bool TQtUserDialogs::OpenAddress(const QUrl& address) {
    // Qt hands the address to the desktop's handler as one argument; no shell is involved.
    return QDesktopServices::openUrl(address);
}

} // namespace gauntry
