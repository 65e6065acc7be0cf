// ShareSheet: hands a picture and a text to other programs, as a phone's share sheet does. One
// per session, provided to the world as a service.
//
// share(request) tells the listener (the console writes a "share" event with every field of the
// request) and, on a desktop, opens the share panel: the game's own UI standing for a phone's
// chooser, on a canvas of its own above the game's (below the advertisements), which offers
//   Copy text     the request's text, a line break and the picture's path, to the clipboard
//                 (the host's Clipboard service; the panel says when there is none)
//   Open folder   the picture's folder, and
//   Open picture  the picture, each with the system's opener (system_opener.h: an argument
//                 list, never a shell)
//   Close
// Headless the event is all. Only pictures that exist are shared: a request whose stream is not
// "file://" followed by an existing file is refused with a log line, and nothing is opened.
// Every panel action is told to the listener too ("copied", "openedFolder", "openedPicture",
// "closed"), after "shared".
//
//   sheet.share({.type = "image/png", .stream = "file:///home/p/Pictures/RAVO/a.jpg",
//                .subject = "...", .text = "..."});
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/core/ref.h"

namespace ravo {

class Object;
class Text;
class World;

struct ShareRequest {
  std::string chooserTitle = "Share Via";
  std::string action = "send";
  std::string type;      // the picture's MIME type as the sender says it
  std::string stream;    // "file://" followed by the picture's path
  std::string subject;
  std::string text;
  std::filesystem::path picture() const;  // the stream's path; empty unless it is a file:// address
};

// The system clipboard, as a host has one (the desktop host: SDL2's).
class Clipboard {
 public:
  virtual ~Clipboard() = default;
  virtual bool setText(const std::string& text) = 0;  // false when the system refused it
};

class ShareSheet {
 public:
  using Listener = std::function<void(const std::string& what, const ShareRequest& request)>;
  using Launch = std::function<bool(const std::string& argument)>;  // the system opener

  // showPanel false (headless): the listener is told, nothing is shown or opened.
  ShareSheet(World& world, bool showPanel, Launch launch);
  ~ShareSheet();
  ShareSheet(const ShareSheet&) = delete;
  ShareSheet& operator=(const ShareSheet&) = delete;

  bool share(const ShareRequest& request);  // false (logged) when refused
  void setListener(Listener listener) { listener_ = std::move(listener); }

  // The panel's buttons; each does nothing unless the panel is shown.
  void copyToClipboard();
  void openFolder();
  void openPicture();
  void close();
  bool panelShown() const;
  const std::optional<ShareRequest>& lastShared() const { return last_; }
  static std::string clipboardText(const ShareRequest& request);  // text, line break, path

 private:
  void build();
  void tell(const std::string& what) const;
  void setStatus(const std::string& labelKey);

  World& world_;
  bool showPanel_;
  Launch launch_;
  Listener listener_;
  std::optional<ShareRequest> last_;
  Ref<Object> root_;
  Ref<Text> title_, subject_, message_, path_, status_;
};

}  // namespace ravo
