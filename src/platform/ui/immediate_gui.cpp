/*
 * Records the labels and buttons drawn in a pass and decides which buttons were clicked. Taps and
 * queued clicks wait until beginPass() hands them to button(), which uses them up; endPass()
 * discards the rest and publishes the drawn items.
 */
#include "platform/ui/immediate_gui.h"

#include <algorithm>
#include <utility>

#include "platform/core/log.h"

namespace ravo {

void ImmediateGui::label(const ScreenRect& rect, std::string_view text, const GuiStyle& style) {
  drawing_.push_back({GuiItemKind::Label, rect, std::string(text), style, false});
}

bool ImmediateGui::button(const ScreenRect& rect, std::string_view label, const GuiStyle& style) {
  bool clicked = false;
  if (auto it = std::find(pending_.begin(), pending_.end(), label); it != pending_.end()) {
    pending_.erase(it);
    clicked = true;
  }
  // Both ends of the tap must lie in the rectangle. Erasing it lets one tap click one button:
  // where buttons overlap, the first drawn gets it.
  if (auto it = std::find_if(tapsNow_.begin(), tapsNow_.end(),
                             [&rect](const Tap& t) { return rect.contains(t.down) && rect.contains(t.up); });
      it != tapsNow_.end()) {
    tapsNow_.erase(it);
    clicked = true;
  }
  drawing_.push_back({GuiItemKind::Button, rect, std::string(label), style, clicked});
  return clicked;
}

bool ImmediateGui::queueClick(std::string_view label) {
  const bool drawn = std::any_of(last_.begin(), last_.end(), [label](const GuiItem& i) {
    return i.kind == GuiItemKind::Button && i.text == label;
  });
  if (drawn) queued_.emplace_back(label);
  return drawn;
}

void ImmediateGui::pointerTapped(Vec2 down, Vec2 up) { taps_.push_back({down, up}); }

void ImmediateGui::beginPass() {
  drawing_.clear();
  // The exchange empties queued_, so a click queued during this pass waits for the next.
  pending_ = std::exchange(queued_, {});
  tapsNow_ = std::exchange(taps_, {});
}

void ImmediateGui::endPass() {
  for (const std::string& label : pending_)
    logWarning("immediate-mode click on \"" + label + "\" dropped: no such button this frame");
  pending_.clear();
  tapsNow_.clear();
  last_ = std::move(drawing_);
  // A moved-from vector has no guaranteed content, hence the clear.
  drawing_.clear();
}

}  // namespace ravo
