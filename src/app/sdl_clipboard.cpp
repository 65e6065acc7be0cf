/*
 * Puts text on the desktop's clipboard through SDL and logs SDL's reason when that fails.
 */
#include "app/sdl_clipboard.h"

#include <SDL.h>

#include "platform/core/log.h"

namespace ravo {

bool SdlClipboard::setText(const std::string& text) {
  if (SDL_SetClipboardText(text.c_str()) == 0) return true;
  logWarning(std::string("cannot copy to the clipboard: ") + SDL_GetError());
  return false;
}

}  // namespace ravo
