#include "platform/packages/outside/reachability.h"

#include <fstream>
#include <sstream>
#include <string>

namespace ravo {

namespace {

// /proc/net/route: "Iface Destination Gateway Flags ..."; a default route has destination 0
// and the "up" flag (0x1).
bool hasIpv4DefaultRoute() {
  std::ifstream in("/proc/net/route");
  std::string line;
  std::getline(in, line);  // header
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string iface, destination, gateway;
    unsigned flags = 0;
    fields >> iface >> destination >> gateway >> std::hex >> flags;
    if (destination == "00000000" && (flags & 0x1) && iface != "lo") return true;
  }
  return false;
}

// /proc/net/ipv6_route: destination (32 hex digits) and prefix length come first.
bool hasIpv6DefaultRoute() {
  std::ifstream in("/proc/net/ipv6_route");
  std::string destination, prefix, rest;
  while (in >> destination >> prefix && std::getline(in, rest)) {
    if (destination == std::string(32, '0') && prefix == "00" && rest.find(" lo") == std::string::npos) return true;
  }
  return false;
}

}  // namespace

bool networkReachable() { return hasIpv4DefaultRoute() || hasIpv6DefaultRoute(); }

}  // namespace ravo
