// The desktop's clipboard through SDL2, for the share panel's "Copy text".
#pragma once

#include "platform/packages/share/share_sheet.h"

namespace ravo {

class SdlClipboard final : public Clipboard {
 public:
  bool setText(const std::string& text) override;  // false (logged) when SDL refuses it
};

}  // namespace ravo
