// SPDX-License-Identifier: GPL-3.0-or-later
// The floor for the editor's start on Windows: a Qt window of the editor's size with nothing in
// it, built with the same Qt and toolchain and deployed beside the same DLLs.

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare Qt window"));
    window.resize(478, 344);
    window.show();
    return QApplication::exec();
}
