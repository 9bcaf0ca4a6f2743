// SPDX-License-Identifier: GPL-3.0-or-later
// GoogleTest with the QApplication that the windows need, offscreen unless told otherwise.
// Listing the tests needs no application, so the build's test discovery starts none. Like the
// application, the program lets a write past the file size limit fail rather than die.

#include "model/FileSystem.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    gauntry::IgnoreFileSizeLimitSignal();
    testing::InitGoogleTest(&argc, argv);
    if (testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
