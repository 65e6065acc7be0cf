// Key settings of vehicle parts as scenes give them: an engine key name ("Space", "T"), where a
// one-letter name may be written in either case ("t" is the key T).
#pragma once

#include <string>

namespace ravo {

std::string keyName(const std::string& setting);

}  // namespace ravo
