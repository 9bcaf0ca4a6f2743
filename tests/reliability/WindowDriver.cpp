// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowDriver.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QSpinBox>
#include <QTabWidget>

#include <stdexcept>

namespace gauntry::reliability {

namespace {

template <typename T> T* Named(const QObject* root, const char* name) {
    // Searches the whole tree below `root` for an object with both this name and type T. A renamed
    // control thus throws here instead of giving a null pointer to the callers.
    auto* found = root->findChild<T*>(QString::fromUtf8(name));
    if (!found)
        throw std::logic_error(std::string("no control named ") + name);
    return found;
}

} // namespace

TWindow::TWindow() : frmMain(std::make_unique<TfrmMain>(dialogs)) {
    frmMain->show();
}

TWindow::~TWindow() = default;

void TWindow::Open(const std::filesystem::path& path) {
    // Queued before the click, so that the path is there when the handler asks for a file.
    dialogs.romPaths.push_back(PathText(path));
    frmMain->mnuOpenClick();
}

void TWindow::SetFirstBattleLevel(int level) {
    // QSpinBox signals a change only when the value differs from the current one, and it clamps
    // the value to its range.
    Named<QSpinBox>(frmMain.get(), "txtrstartlevel1")->setValue(level);
}

int TWindow::FirstBattleLevel() const {
    return Named<QSpinBox>(frmMain.get(), "txtrstartlevel1")->value();
}

QStringList TWindow::State() const {
    const TfrmMain* main = frmMain.get();
    QStringList lines;
    // Both texts go in with one arg() call, so a "%2" inside the first is not taken for a place to
    // fill.
    lines << QStringLiteral("status: %1 | %2")
                 .arg(main->StatusPanel(1)->text(), main->StatusPanel(2)->text());
    lines << QStringLiteral("tabs enabled: %1")
                 .arg(Named<QTabWidget>(main, "PageControl1")->isEnabled());
    lines << QStringLiteral("save enabled: %1").arg(Named<QAction>(main, "mnuSave")->isEnabled());
    for (const char* combo : {"cmbStart1", "cmbStart2", "cmbStart3", "cmbRStart1", "cmbRival1"})
        lines << QStringLiteral("%1: %2").arg(QString::fromUtf8(combo),
                                              Named<QComboBox>(main, combo)->currentText());
    for (const char* level : {"txtrstartlevel1", "txtrlevel1"})
        lines << QStringLiteral("%1: %2")
                     .arg(QString::fromUtf8(level))
                     .arg(Named<QSpinBox>(main, level)->value());
    lines << QStringLiteral("version: %1").arg(main->VersionName());
    lines << QStringLiteral("path: %1").arg(main->RomPath());
    const auto& image = main->Image();
    // The bytes enter as a hash, which keeps the line short while a changed image still shows when
    // two states are compared.
    lines << QStringLiteral("image: %1")
                 .arg(image
                          ? QString::number(qHashBits(image->Bytes().data(), image->Bytes().size()))
                          : QStringLiteral("none"));
    return lines;
}

} // namespace gauntry::reliability
