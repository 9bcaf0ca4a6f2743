#pragma once

#include <string>

namespace gauntry {

// Whether two paths name the same file, existing or not.
bool SameFile(const std::string& a, const std::string& b);

} // namespace gauntry
