/*
 * Connects a session to the console in both directions: listeners turn what the services do into
 * console events, and commands let a script act on the session or read its state. The listeners
 * hold the console by reference and the commands here hold the session, so neither may be moved
 * afterwards. A command answers with JSON, or throws UsageError for a wrong call and ConsoleError
 * for one that cannot be carried out now.
 */
#include "app/host_commands.h"

#include "platform/input/input_commands.h"
#include "platform/packages/ads/ad_commands.h"
#include "platform/ui/ui_commands.h"

namespace ravo {

void addSessionCommands(Console& console, GameSession& session) {
  World& world = *session.world;
  console.setPreferences(session.prefs.get());
  // Every store write, once it has returned: with "saved" true it is in the file for good.
  session.prefs->setWriteListener([&console](const PreferenceEntry& e, bool saved) {
    Json fields = {{"key", e.key}, {"saved", saved}};
    // The field's name tells the kind, so a script can tell the number 5 from the text "5".
    if (e.kind == PreferenceKind::Int)
      fields["int"] = e.intValue;
    else
      fields["string"] = e.stringValue;
    console.event("prefs", fields);
  });
  CommandTable& commands = console.commands();
  addInputCommands(commands, world);
  addUiCommands(commands, world);
  addAdCommands(commands, world);
  session.ads->setListener([&console](const AdEvent& e) {
    Json fields = {{"network", e.network}, {"format", e.format}, {"unit", e.unit}, {"what", e.what}};
    // Merged last, so a detail named like one of the fields above replaces it.
    fields.update(e.details);
    console.event("ad", fields);
  });
  session.addresses->setListener([&console](const std::string& address) { console.event("address", {{"address", address}}); });
  session.share->setListener([&console](const std::string& what, const ShareRequest& r) {
    console.event("share", {{"what", what}, {"chooser", r.chooserTitle}, {"action", r.action}, {"mimeType", r.type},
                            {"stream", r.stream}, {"subject", r.subject}, {"text", r.text}});
  });
  session.picker->setOpenListener([&console](const std::vector<std::filesystem::path>& pictures) {
    Json list = Json::array();
    for (const auto& p : pictures) list.push_back(p.string());
    console.event("picker", {{"state", "open"}, {"pictures", list}});
  });
  commands.add("pick", "pick PATH | pick cancel", [&session](const ConsoleArgs& a) -> Json {
    // The command's own name counts as an argument, so "pick PATH" has two.
    if (a.count() != 2) throw UsageError("wrong number of arguments");
    // Tested before the argument is looked at, so "pick cancel" needs an open chooser as well.
    if (!session.picker->isOpen()) throw ConsoleError("no picture chooser is open");
    if (a[1] == "cancel") {
      session.picker->cancel();
      return Json(Json::value_t::discarded);
    }
    session.picker->pick(a[1]);
    return a[1];
  });
  commands.add("stats", "stats", [&session](const ConsoleArgs&) -> Json {
    const FrameClock& c = session.world->clock();
    Json out = {{"frame", c.frame}, {"realSeconds", c.unscaledTime}, {"gameSeconds", c.time}};
    // The "render" part is left out while no renderer has been set.
    if (session.renderer) {
      const RenderStats& r = session.renderer->stats();
      out["render"] = {{"frames", r.frames}, {"cameras", r.cameras}, {"visibleRenderers", r.visibleRenderers},
                       {"lights", r.lights}, {"qualityLevel", r.qualityLevel}, {"drawCalls", r.drawCalls},
                       {"screenDrawCalls", r.screenDrawCalls}, {"textureDrawCalls", r.textureDrawCalls},
                       {"textures", r.textures}, {"texturesDrawn", r.texturesDrawn}};
    }
    if (session.audio) out["voices"] = session.audio->voicesPlaying();
    return out;
  });
  commands.add("screenshot", "screenshot FILE", [&session](const ConsoleArgs& a) -> Json {
    if (a.count() != 2) throw UsageError("wrong number of arguments");
    // A headless session does have a renderer, one that only counts, so drawsPictures and not the
    // pointer chooses the message.
    if (!session.renderer || !session.renderer->capture(a[1]))
      throw ConsoleError(session.drawsPictures ? "the frame could not be saved to " + a[1] : "no renderer");
    return a[1];
  });
}

}  // namespace ravo
