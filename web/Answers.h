// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The shape of every answer the web page gets: {"ok": true, "error": ""} and what the command
// adds, or {"ok": false, "error": the message}.

#include "core/json/JsonText.h"

#include <string>

namespace gauntry::web {

inline TJson Failure(const std::string& error) {
    return TJson{{"ok", false}, {"error", error}};
}

inline TJson Success() {
    return TJson{{"ok", true}, {"error", ""}};
}

// A file's name as the messages show it.
inline std::string Quoted(const std::string& name) {
    return "\"" + name + "\"";
}

} // namespace gauntry::web
