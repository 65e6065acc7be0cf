#include "platform/packages/outside/address_opener.h"

#include <cctype>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "platform/core/log.h"

extern char** environ;

namespace ravo {

namespace {

// The phone store's link forms and the web pages a desktop opens for them: an app's page, a
// search (the maker's apps: "pub:Name"), and a developer's page by its id.
struct StoreForm {
  std::string_view link;
  std::string_view webPage;
};
constexpr StoreForm kStoreForms[] = {
    {"market://details?id=", "https://play.google.com/store/apps/details?id="},
    {"market://search?q=", "https://play.google.com/store/search?q="},
    {"market://dev?id=", "https://play.google.com/store/apps/dev?id="},
};

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& ch : out) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return out;
}

bool hasControlCharacters(std::string_view s) {
  for (char ch : s)
    if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f) return true;
  return false;
}

}  // namespace

std::optional<std::string> AddressOpener::resolve(std::string_view address, std::string& reason) {
  if (address.empty()) {
    reason = "no address is set";
    return std::nullopt;
  }
  if (hasControlCharacters(address)) {
    reason = "the address holds control characters";
    return std::nullopt;
  }
  const size_t colon = address.find(':');
  const std::string scheme = colon == std::string_view::npos ? "" : lower(address.substr(0, colon));
  if (scheme == "market") {
    for (const StoreForm& form : kStoreForms)
      if (address.starts_with(form.link) && address.size() > form.link.size())
        return std::string(form.webPage) + std::string(address.substr(form.link.size()));
    reason = "only market://details?id=..., market://search?q=... and market://dev?id=... store links are understood";
    return std::nullopt;
  }
  if (scheme != "http" && scheme != "https" && scheme != "mailto") {
    reason = "the scheme \"" + scheme + "\" is not opened (only http, https, mailto, market)";
    return std::nullopt;
  }
  return std::string(address);
}

bool AddressOpener::open(std::string_view address) {
  std::string reason;
  const auto resolved = resolve(address, reason);
  if (!resolved) {
    logWarning("not opening \"" + std::string(address) + "\": " + reason);
    return false;
  }
  if (listener_) listener_(*resolved);
  return launch_ ? launch(*resolved) : true;
}

bool AddressOpener::launch(const std::string& address) const {
  // posix_spawnp: no shell, the address is one argument; "--" is not used since xdg-open takes
  // exactly one argument and the address cannot start with '-' (it starts with a scheme).
  std::string program = "xdg-open";
  char* argv[] = {program.data(), const_cast<char*>(address.c_str()), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  pid_t child = 0;
  const int error = posix_spawnp(&child, "xdg-open", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) {
    logWarning("cannot open \"" + address + "\": xdg-open did not start");
    return false;
  }
  // Reaped on a thread of its own, so no zombie is left and the frame does not wait.
  std::thread([child] { waitpid(child, nullptr, 0); }).detach();
  return true;
}

}  // namespace ravo
