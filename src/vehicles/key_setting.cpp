/*
 * Uppercases a one-character key setting, so "w" gives "W"; longer names and empty settings pass
 * unchanged.
 */
#include "vehicles/key_setting.h"

#include <cctype>

namespace ravo {

std::string keyName(const std::string& setting) {
  if (setting.size() != 1) return setting;
  return std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(setting[0]))));
}

}  // namespace ravo
