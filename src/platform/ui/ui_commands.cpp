/*
 * Lets the console press UI buttons, ask where elements are and list what the immediate-mode pass
 * drew. Each handler looks up what it needs when the command runs, answers with JSON and reports a
 * refusal by throwing. A click on an object's Button goes through the UiSystem's pointer calls,
 * while a `gui:` click is only queued for the next pass.
 */
#include "platform/ui/ui_commands.h"

#include <stdexcept>

#include "platform/core/world.h"
#include "platform/ui/ui_system.h"

namespace ravo {

namespace {

using Json = nlohmann::json;

UiSystem& uiOf(World& world) {
  UiSystem* ui = world.service<UiSystem>();
  if (!ui) throw std::runtime_error("this world has no UI");
  return *ui;
}

// Puts back together a path or label that the console split at spaces: the words `gui:"Start` and
// `Game"` become `gui:"Start Game"`.
std::string joined(const CommandWords& w) {
  std::string out;
  for (size_t i = 0; i < w.size(); ++i) out += (i ? " " : "") + w[i];
  return out;
}

// `gui:"Start Game"` (however the console split or unquoted it) -> Start Game
std::string guiLabel(const std::string& text) {
  // Skips the four characters of "gui:", which the caller has already checked for.
  std::string label = text.substr(4);
  // The size test keeps a lone quote from counting as both the opening and the closing one.
  if (label.size() >= 2 && label.front() == '"' && label.back() == '"') label = label.substr(1, label.size() - 2);
  return label;
}

Json clickGui(UiSystem& ui, const std::string& label) {
  if (!ui.gui().queueClick(label)) throw std::runtime_error("no immediate-mode button \"" + label + "\" was drawn last frame");
  return {{"queued", label}};
}

// The checks run from the object to its Button, its state, its canvas and what lies at its centre,
// so the error names the first obstacle. Nothing is pressed until all have passed.
Json clickButton(World& world, UiSystem& ui, const std::string& path) {
  std::string error;
  Object* o = world.findByPath(path, &error);
  if (!o) throw std::runtime_error(error.empty() ? "no object at " + path : error);
  Button* button = o->getComponent<Button>();
  if (!button) throw std::runtime_error("no Button on " + path);
  if (!button->isActiveAndEnabled()) throw std::runtime_error("the button " + path + " is hidden");
  if (!button->interactable()) throw std::runtime_error("the button " + path + " is not interactable");
  const UiRect* rect = o->getComponent<UiRect>();
  if (!rect || !rect->canvas()) throw std::runtime_error("the button " + path + " is not on a canvas");
  const Vec2 at = rect->screenRect().center();
  // Asks the UI which control the point reaches. If it is another one or none, elementAt()
  // supplies the name of the element on top for the message.
  if (ui.controlAt(at) != button) {
    const Object* over = ui.elementAt(at);
    throw std::runtime_error("the button " + path + " is not hit at its centre" +
                             (over ? ": " + world.pathOf(over) + " covers it" : ""));
  }
  const std::string clicked = world.pathOf(o);  // the click may remove the button (a scene change)
  // Down and up at the same point under the command's own pointer id, rather than a direct call of
  // Click(), so the press takes the route of a real one.
  ui.pointerDown(kClickCommandPointer, at);
  ui.pointerUp(kClickCommandPointer, at);
  return {{"clicked", clicked}, {"at", {at.x, at.y}}};
}

// Where a UI element is on screen, for scripts that press or drag it by pointer.
Json elementRect(World& world, const std::string& path) {
  std::string error;
  Object* o = world.findByPath(path, &error);
  if (!o) throw std::runtime_error(error.empty() ? "no object at " + path : error);
  const UiRect* rect = o->getComponent<UiRect>();
  if (!rect || !rect->canvas()) throw std::runtime_error(path + " is not a UI element on a canvas");
  const ScreenRect r = rect->screenRect();
  return {{"rect", {r.x, r.y, r.width, r.height}}, {"center", {r.center().x, r.center().y}}};
}

Json guiItems(UiSystem& ui) {
  Json items = Json::array();
  for (const GuiItem& i : ui.gui().lastFrame())
    items.push_back({{"kind", i.kind == GuiItemKind::Button ? "button" : "label"},
                     {"text", i.text},
                     {"rect", {i.rect.x, i.rect.y, i.rect.width, i.rect.height}},
                     {"clicked", i.clicked}});
  return items;
}

}  // namespace

void addUiCommands(CommandTable& commands, World& world) {
  // The handlers keep this pointer and use it at each command, so the world must outlive them.
  World* w = &world;
  commands.add("click", "click PATH | click gui:\"LABEL\"", [w](const ConsoleArgs& a) {
    const CommandWords words = a.arguments();
    if (words.empty()) throw UsageError();
    const std::string text = joined(words);
    UiSystem& ui = uiOf(*w);
    return text.starts_with("gui:") ? clickGui(ui, guiLabel(text)) : clickButton(*w, ui, text);
  });
  commands.add("rect", "rect PATH", [w](const ConsoleArgs& a) {
    // The count includes the command's own name, so 2 means exactly one argument, the path in
    // a[1].
    if (a.count() != 2) throw UsageError();
    return elementRect(*w, a[1]);
  });
  commands.add("gui", "gui", [w](const ConsoleArgs& a) {
    if (a.count() != 1) throw UsageError();
    return guiItems(uiOf(*w));
  });
}

}  // namespace ravo
