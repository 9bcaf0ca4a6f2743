// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the window tests include, compiled once into a header that every window test reuses:
// each test then compiles in half the time. Only headers: nothing here changes a test.

#include "WindowHarness.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
