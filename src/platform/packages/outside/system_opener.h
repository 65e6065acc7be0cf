// Handing a thing to the system's opener (xdg-open): an address, a folder, a picture. The
// argument goes to a forked process as one argument, never through a shell, so nothing in it
// can run a command; standard input is /dev/null and the frame does not wait for the opener.
#pragma once

#include <string>

namespace ravo {

// False (logged) when the opener could not start. `argument` must not start with '-' (an
// address starts with its scheme, a file with '/').
bool launchSystemOpener(const std::string& argument);

}  // namespace ravo
