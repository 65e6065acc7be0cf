// What the advertising networks report: events for the outside (the console's "event" lines)
// and the signals an advertisement raises to the game's handlers.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace ravo {

// One happening of a network, told to its listener.
struct AdEvent {
  std::string network;   // "main" or "video" (the second network)
  std::string format;    // "banner", "interstitial", "rewardedVideo", or "placement"
  std::string unit;      // ad unit identifier, or the placement
  std::string what;      // "load", "filled", "failed", "shown", "closed", "reward", "clicked",
                         // "hidden", "notLoaded", "refused", "initialise"
  nlohmann::json details = nlohmann::json::object();  // "reason", "headline", "rewardType", "amount"...
};

// Handlers subscribed to one event of an advertisement, called in the order subscribed.
template <class... Args>
class AdSignal {
 public:
  using Handler = std::function<void(Args...)>;
  void subscribe(Handler handler) { handlers_.push_back(std::move(handler)); }
  void raise(Args... args) const {
    const std::vector<Handler> now = handlers_;  // a handler may subscribe more
    for (const Handler& h : now) h(args...);
  }

 private:
  std::vector<Handler> handlers_;
};

}  // namespace ravo
