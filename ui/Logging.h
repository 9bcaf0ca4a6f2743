// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLoggingCategory>

// The one diagnostic line the editor writes: when the About window's link is used.
Q_DECLARE_LOGGING_CATEGORY(lcAbout)
