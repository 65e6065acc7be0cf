// AddressOpener: opens outside pages (the store page, the maker's pages) in the system's
// browser or mail program.
//
// Only http, https, mailto and market addresses are passed on; anything else is refused with a
// log line. A phone store link goes to the store's web page: "market://details?id=X" to app X's
// page, "market://search?q=Q" to the search for Q (the maker's apps: "pub:Name"),
// "market://dev?id=D" to developer D's page; other store links are refused. The address is
// handed to the system opener (system_opener.h: xdg-open, one argument of a forked process,
// never through a shell), so no address can run a command. Every opening is also told to the
// listeners (the console writes an "event" line). A headless game never opens anything.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace ravo {

class AddressOpener {
 public:
  using Listener = std::function<void(const std::string& address)>;

  // launchPrograms false: tell listeners only (headless, tests).
  explicit AddressOpener(bool launchPrograms) : launch_(launchPrograms) {}

  bool open(std::string_view address);  // false when refused or the opener could not start
  void setListener(Listener listener) { listener_ = std::move(listener); }

  // The address as it will be opened, or nothing when it is refused (with the reason).
  static std::optional<std::string> resolve(std::string_view address, std::string& reason);

 private:
  bool launch_;
  Listener listener_;
};

}  // namespace ravo
