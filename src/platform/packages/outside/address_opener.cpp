/*
 * Decides whether an outside address may be opened and passes it on. resolve() checks the text and
 * its scheme and rewrites store links as web pages, without side effects on anything but the
 * reason. open() logs a refusal, or tells the listener and then starts the system opener if
 * launching is enabled.
 */
#include "platform/packages/outside/address_opener.h"

#include <cctype>

#include "platform/core/log.h"
#include "platform/packages/outside/system_opener.h"

namespace ravo {

namespace {

// The phone store's link forms and the web pages a desktop opens for them: an app's page, a
// search (the maker's apps: "pub:Name"), and a developer's page by its id.
struct StoreForm {
  // The prefix to match; whatever follows it is appended unchanged to webPage.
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
  // tolower is undefined for negative values other than EOF, which a plain char above 0x7f can be,
  // hence the cast.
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
  // An address without a colon gets an empty scheme and is refused below. Lowering the case lets
  // "HTTPS" pass as "https".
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
  // The listener hears of the opening before the launch, so it is told even if the launch fails.
  // With launching off, an accepted address counts as success.
  if (listener_) listener_(*resolved);
  return launch_ ? launchSystemOpener(*resolved) : true;
}

}  // namespace ravo
