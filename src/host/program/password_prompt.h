// Reads a password from standard input.
#pragma once

#include <string>

namespace kest::host {

// The first line. On a terminal it asks, and does not show what is typed.
std::string readPassword();

}  // namespace kest::host
