/*
 * Checks a request to share a picture, remembers it in last_ and, when the panel is wanted, shows
 * it with buttons to copy, open or close. The panel is built on the first such share, then hidden
 * and refilled, not made anew. Button actions do nothing while it is hidden and otherwise work on
 * last_. The listener hears of each step that succeeds, together with the request.
 */
#include "platform/packages/share/share_sheet.h"

#include <system_error>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/ui/labels.h"
#include "platform/ui/ui_controls.h"
#include "platform/ui/ui_elements.h"

namespace ravo {

namespace {

constexpr std::string_view kFileScheme = "file://";
constexpr int kSortOrder = kOverImmediateGui - 100;  // above the game's canvases, below the advertisements
constexpr Color kShade{0, 0, 0, 0.6f};
constexpr Color kBox{0.12f, 0.14f, 0.18f, 0.97f};
constexpr Color kButton{0.2f, 0.45f, 0.85f, 1};

Object* node(World& world, const char* name, Object* parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 offsetMin,
             Vec2 offsetMax) {
  Object* o = world.createObject(name, parent);
  auto* rect = o->addComponent<UiRect>();
  rect->anchorMin = anchorMin;
  rect->anchorMax = anchorMax;
  rect->offsetMin = offsetMin;
  rect->offsetMax = offsetMax;
  return o;
}

// A line of text across the box, `top` reference pixels below its top edge.
Text* line(World& world, const char* name, Object* box, float top, float height, float size) {
  // Offsets count upwards from the box's top edge, hence the minus signs: top 20 and height 50
  // span -70 to -20. The 30 keeps a margin at both sides.
  Text* text = node(world, name, box, {0, 1}, {1, 1}, {30, -top - height}, {-30, -top})->addComponent<Text>();
  text->size = size;
  text->alignment = TextAlignment::MiddleLeft;
  return text;
}

}  // namespace

std::filesystem::path ShareRequest::picture() const {
  if (!stream.starts_with(kFileScheme)) return {};
  return std::filesystem::path(stream.substr(kFileScheme.size()));
}

ShareSheet::ShareSheet(World& world, bool showPanel, Launch launch)
    : world_(world), showPanel_(showPanel), launch_(std::move(launch)) {
  world_.provide<ShareSheet>(this);
}

ShareSheet::~ShareSheet() { world_.provide<ShareSheet>(nullptr); }

std::string ShareSheet::clipboardText(const ShareRequest& request) {
  return request.text + "\n" + request.picture().string();
}

bool ShareSheet::share(const ShareRequest& request) {
  const std::filesystem::path picture = request.picture();
  std::error_code error;
  // The error_code form makes a file that cannot be examined count as not regular instead of
  // throwing.
  if (picture.empty() || !picture.is_absolute() || !std::filesystem::is_regular_file(picture, error)) {
    logWarning("not sharing \"" + request.stream + "\": it is not a picture file");
    return false;
  }
  // Stored before the panel can be shown, so the methods that check panelShown() first may
  // dereference last_.
  last_ = request;
  tell("shared");
  // Without a panel the request still counts as shared: it is remembered and the listener has been
  // told.
  if (!showPanel_) return true;
  build();
  title_->text = request.chooserTitle;
  subject_->text = request.subject;
  message_->text = request.text;
  path_->text = picture.string();
  // Clears what an earlier share left here, such as the note that its text was copied.
  status_->text.clear();
  root_->setActive(true);
  return true;
}

bool ShareSheet::panelShown() const { return root_ && root_->activeSelf(); }

void ShareSheet::copyToClipboard() {
  if (!panelShown()) return;
  Clipboard* clipboard = world_.service<Clipboard>();
  // A missing clipboard service and a failed setText() end alike, with the "share_no_clipboard"
  // label and no word to the listener.
  const bool copied = clipboard && clipboard->setText(clipboardText(*last_));
  setStatus(copied ? "share_copied" : "share_no_clipboard");
  if (copied) tell("copied");
}

void ShareSheet::openFolder() {
  if (!panelShown()) return;
  if (launch_(last_->picture().parent_path().string())) tell("openedFolder");
}

void ShareSheet::openPicture() {
  if (!panelShown()) return;
  if (launch_(last_->picture().string())) tell("openedPicture");
}

void ShareSheet::close() {
  if (!panelShown()) return;
  root_->setActive(false);
  tell("closed");
}

void ShareSheet::tell(const std::string& what) const {
  if (listener_ && last_) listener_(what, *last_);
}

// The label is absent until build() has run, hence the check.
void ShareSheet::setStatus(const std::string& labelKey) {
  if (status_) status_->text = labelText(world_, labelKey);
}

void ShareSheet::build() {
  if (root_) return;
  Object* root = world_.createObject("SharePanel");
  // The root and text pointers are kept for later shares, so the panel must outlive the scene it
  // was built in.
  world_.markSurvivesSceneChange(root);
  root->addComponent<Canvas>()->sortOrder = kSortOrder;
  Object* shade = node(world_, "Shade", root, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  shade->addComponent<Image>()->color = kShade;  // takes the pointers meant for the game below
  Object* box = node(world_, "Box", shade, {0.5f, 0.5f}, {0.5f, 0.5f}, {-420, -200}, {420, 200});
  box->addComponent<Image>()->color = kBox;
  title_ = line(world_, "Title", box, 20, 50, 34);
  subject_ = line(world_, "Subject", box, 80, 36, 24);
  message_ = line(world_, "Message", box, 120, 36, 22);
  path_ = line(world_, "Picture", box, 160, 30, 16);
  status_ = line(world_, "Status", box, 200, 30, 18);
  // Pairs each button with the method it calls, so a new action needs one more row and room in the
  // box.
  struct Action {
    const char* name;
    const char* label;
    void (ShareSheet::*press)();
  };
  const Action actions[] = {{"Copy", "share_copy", &ShareSheet::copyToClipboard},
                            {"Folder", "share_folder", &ShareSheet::openFolder},
                            {"Open", "share_open", &ShareSheet::openPicture},
                            {"Close", "close", &ShareSheet::close}};
  // Buttons are 180 wide and start 200 apart: from -390 the four begin at -390, -190, 10 and 210,
  // and the last ends at 390. That leaves 30 on either side of a box reaching from -420 to 420.
  float left = -390;
  for (const Action& a : actions) {
    Object* button = node(world_, a.name, box, {0.5f, 0}, {0.5f, 0}, {left, 30}, {left + 180, 100});
    button->addComponent<Image>()->color = kButton;
    // Copies the method pointer into the listener, because the actions array is gone by the time a
    // button is clicked.
    button->addComponent<Button>()->addClickListener([this, press = a.press] { (this->*press)(); });
    Text* text = node(world_, "Label", button, {0, 0}, {1, 1}, {0, 0}, {0, 0})->addComponent<Text>();
    text->text = labelText(world_, a.label);
    text->size = 22;
    left += 200;
  }
  // Starts hidden, so that share() can fill in the texts before it shows the panel.
  root->setActive(false);
  root_ = root;
}

}  // namespace ravo
