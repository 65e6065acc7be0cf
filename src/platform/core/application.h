// What the game knows of itself: product name, version and package identifier.
#pragma once

#include <string>

namespace ravo {

struct ApplicationInfo {
  std::string productName = "Ravo Drive";
  std::string version;                          // from the build, "0.1.0"
  std::string packageIdentifier = "com.ravo.drive";
};

}  // namespace ravo
