#include "app/host_commands.h"

#include "platform/input/input_commands.h"
#include "platform/packages/ad_commands.h"
#include "platform/ui/ui_commands.h"

namespace ravo {

void addSessionCommands(Console& console, GameSession& session) {
  World& world = *session.world;
  console.setPreferences(session.prefs.get());
  addInputCommands(console.commandAdder(), world);
  addUiCommands(console.commandAdder(), world);
  addAdCommands(console.commandAdder(), world);
  session.ads->setListener([&console](const AdEvent& e) {
    Json fields = {{"network", e.network}, {"format", e.format}, {"unit", e.unit}, {"what", e.what}};
    fields.update(e.details);
    console.event("ad", fields);
  });
  session.addresses->setListener([&console](const std::string& address) { console.event("address", {{"address", address}}); });
  console.addCommand("screenshot", "screenshot FILE", [&session](const ConsoleArgs& a) -> Json {
    if (a.count() != 2) throw ConsoleError("wrong number of arguments");
    if (!session.renderer || !session.renderer->capture(a[1]))
      throw ConsoleError(session.drawsPictures ? "the frame could not be saved to " + a[1] : "no renderer");
    return a[1];
  });
}

}  // namespace ravo
