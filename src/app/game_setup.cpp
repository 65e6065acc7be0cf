/*
 * Builds a game session step by step and runs its frames. createSession reads the project settings
 * into a new world, then makes the services one after another, giving the world plain pointers to
 * objects that the session owns. A service is made after the ones its constructor takes, so the
 * order of these lines matters. The modules are handed to the world near the end, and one that was
 * not made, such as the null renderer on a desktop, is skipped. A failure leaves by way of the
 * error text and nullopt, which also drops everything made so far.
 */
#include "app/game_setup.h"

#include <initializer_list>

#include "app/data_folders.h"
#include "ads/register_ads_types.h"
#include "boarding/register_boarding_types.h"
#include "cameras/map_pictures.h"
#include "cameras/rear_view_mirror.h"
#include "cameras/register_cameras_types.h"
#include "flow/ground_look.h"
#include "flow/register_flow_types.h"
#include "paths/register_paths_types.h"
#include "props/register_props_types.h"
#include "vehicles/register_vehicles_types.h"
#include "platform/core/content.h"
#include "platform/core/register_core_types.h"
#include "platform/anim/register_anim_types.h"
#include "platform/input/register_input_types.h"
#include "platform/ui/register_ui_types.h"
#include "platform/packages/outside/reachability.h"
#include "platform/packages/outside/system_opener.h"
#include "platform/packages/register_package_types.h"

namespace ravo {

// createSession calls this first, before any content is read, so a host that uses createSession
// must not call it as well.
void registerAllTypes() {
  registerCoreTypes();
  registerInputTypes();
  registerUiTypes();
  registerAnimTypes();
  registerPackageTypes();
  registerRenderTypes();
  registerAudioTypes();
  registerAdsTypes();
  registerVehiclesTypes();
  registerCamerasTypes();
  registerFlowTypes();
  registerPropsTypes();
  registerPathsTypes();
  registerBoardingTypes();
}

// "tags" is required, while "layers" and "settings" may be left out. A wrong type anywhere throws,
// so the caller gets either complete settings or none.
ProjectSettings readProjectSettings(const std::filesystem::path& contentFolder) {
  const std::filesystem::path file = contentFolder / "project.json";
  const Json doc = readJsonFile(file);
  ProjectSettings settings;
  // Only builds the error, with the file's name in front; each caller throws it.
  auto bad = [&](const std::string& what) { return ContentError(file.string() + ": " + what); };
  if (!doc.is_object() || !doc.contains("tags") || !doc["tags"].is_array()) throw bad("expected {\"tags\": [...], \"layers\": [...]}");
  for (const Json& tag : doc["tags"]) {
    if (!tag.is_string() || tag.get<std::string>().empty()) throw bad("tags: each tag is a non-empty string");
    // A repeated tag is dropped and the first one keeps its place: ["Car", "Tree", "Car"] gives
    // Car, Tree.
    if (!settings.hasTag(tag.get<std::string>())) settings.tags.push_back(tag.get<std::string>());
  }
  if (doc.contains("layers")) {
    const Json& layers = doc["layers"];
    // A name's position in the list is its layer index, so 32 names fill indices 0 to 31.
    // Reordering the names in the file renumbers the layers.
    if (!layers.is_array() || layers.size() > 32) throw bad("layers: a list of at most 32 names");
    for (size_t i = 0; i < layers.size(); ++i) {
      if (!layers[i].is_string()) throw bad("layers: item " + std::to_string(i) + " is not a string");
      settings.layers[i] = layers[i].get<std::string>();
    }
  }
  if (doc.contains("settings")) {
    const Json& values = doc["settings"];
    if (!values.is_object()) throw bad("settings: an object of \"name\": \"value\"");
    for (const auto& [key, value] : values.items()) {
      if (!value.is_string()) throw bad("settings." + key + ": expected a string");
      settings.settings[key] = value.get<std::string>();
    }
  }
  // A misspelt key such as "layer" is refused here instead of being ignored. This runs last, so a
  // mistake inside a known key is reported first.
  for (const auto& [key, value] : doc.items())
    if (key != "tags" && key != "layers" && key != "settings") throw bad("unknown key \"" + key + "\"");
  return settings;
}

std::optional<GameSession> createSession(const Options& options, bool desktop, std::string& error) {
  registerAllTypes();
  const std::filesystem::path content = options.contentDir.empty() ? findContentFolder() : std::filesystem::path(options.contentDir);
  GameSession session;
  try {
    // Settings that readProjectSettings refuses end the set-up here, before any service exists.
    session.world = std::make_unique<World>(readProjectSettings(content), Content(content));
  } catch (const std::exception& e) {
    error = e.what();
    return std::nullopt;
  }
  World& world = *session.world;
  const Language language = options.language.empty() ? languageOfEnvironment() : *languageNamed(options.language);
  const std::filesystem::path labelTable = content / "text" / "labels.json";
  try {
    // Content without a label table is accepted and gets empty Labels; only a table that exists
    // and fails to load ends the set-up.
    session.labels = std::make_unique<Labels>(std::filesystem::exists(labelTable) ? Labels::load(labelTable, language) : Labels());
  } catch (const std::exception& e) {
    error = e.what();
    return std::nullopt;
  }
  world.provide<Labels>(session.labels.get());
  session.materials = std::make_unique<MaterialLibrary>(content);
  world.provide<MaterialLibrary>(session.materials.get());
  defineMapPictures(*session.materials, world.content());
  declareMirrorPicture(world.content());
  defineGroundLook(*session.materials);  // every scene's ground and the streets' atlas
  // On a desktop both renderer pointers stay null here, and the host fills in session.renderer
  // with its own.
  if (!desktop) {
    session.nullRenderer = std::make_unique<NullBackend>(world);
    session.renderer = session.nullRenderer.get();
  }
  // The screenshot command uses this to tell a failed save from a session that has no pixels.
  session.drawsPictures = desktop;
  session.clips = std::make_unique<ClipLibrary>();
  session.clips->declareTo(world.content());
  session.audio = std::make_unique<AudioMixer>(world, *session.clips, desktop ? openSoundDevice() : nullptr);
  session.physics = std::make_unique<PhysicsModule>(world);
  world.provide<PhysicsModule>(session.physics.get());
  session.input = std::make_unique<Input>();
  world.provide<Input>(session.input.get());
  session.ui = std::make_unique<UiSystem>(world, session.input.get());
  session.animation = std::make_unique<AnimationSystem>(world);
  session.particles = std::make_unique<ParticleModule>(world);
  // No scene has been loaded yet, so what a scene draws from the world's random numbers comes from
  // this seed.
  world.random().seed(options.seed);
  world.screen() = {options.width, options.height, options.dpi};

  const std::filesystem::path dataFolder = options.dataDir.empty() ? defaultDataFolder() : std::filesystem::path(options.dataDir);
  session.prefs = std::make_unique<StoredPreferences>(dataFolder / "prefs.sqlite3");
  if (session.prefs->takenByAnotherCopy()) {
    // One copy per data folder: a second one would play on choices it could not keep.
    const long other = session.prefs->otherCopy();
    // The process number appears only when it is above zero; with 0 the message reads "another
    // copy of the game is using the data folder" and so on.
    error = "another copy of the game" + (other > 0 ? " (process " + std::to_string(other) + ")" : std::string()) +
            " is using the data folder " + dataFolder.string() + "; close it first, or give this one another --data-dir";
    return std::nullopt;
  }
  world.provide<StoredPreferences>(session.prefs.get());
  session.application = std::make_unique<ApplicationInfo>();
  session.application->version = RAVO_VERSION;
  world.provide<ApplicationInfo>(session.application.get());
  session.addresses = std::make_unique<AddressOpener>(desktop);
  world.provide<AddressOpener>(session.addresses.get());
  session.pictures = std::make_unique<PictureLoader>(desktop);
  world.provide<PictureLoader>(session.pictures.get());
  session.network = std::make_unique<NetworkStatus>();
  // The offline option wins, and then the real network is not even asked. A headless run without
  // it counts as online, whatever the machine's connection is.
  session.network->reachable = !options.offline && (desktop ? networkReachable() : true);
  world.provide<NetworkStatus>(session.network.get());
  // The function reads the flag anew at each call, so a later change to reachable is seen. Its
  // pointer stays valid because the session declares network before ads, and so destroys it after
  // them.
  session.ads = std::make_unique<AdNetwork>(world, [network = session.network.get()] { return network->reachable; });
  session.picturesFolder = std::make_unique<PicturesFolder>();
  // Absolute: picked paths are stored, and must name the same file from any working folder.
  const std::filesystem::path pictures = options.picturesDir.empty() ? defaultPicturesFolder() : std::filesystem::path(options.picturesDir);
  std::error_code noWorkingFolder;
  // With /home/a as working folder, "pics/../shots" becomes /home/a/shots. The error code overload
  // does not throw when the working folder cannot be read; it returns an empty path, which the
  // next line replaces with the path as given.
  session.picturesFolder->path = std::filesystem::absolute(pictures, noWorkingFolder).lexically_normal();
  if (noWorkingFolder) session.picturesFolder->path = pictures;
  world.provide<PicturesFolder>(session.picturesFolder.get());
  // The picker and the screenshots get the same folder, so this has to wait until the path above
  // is settled.
  session.picker = std::make_unique<PicturePicker>(*session.pictures, session.picturesFolder->path);
  session.screenshots = std::make_unique<ScreenshotSaver>(world, session.picturesFolder->path, nullptr);
  world.provide<PicturePicker>(session.picker.get());
  session.share = std::make_unique<ShareSheet>(world, desktop, launchSystemOpener);
  // Each goes into its own slot of the module order, whatever the order here; a host that draws
  // plugs in its renderer and painter itself.
  for (EngineModule* module : std::initializer_list<EngineModule*>{
           session.input.get(), session.physics.get(), session.animation.get(), session.particles.get(),
           session.ui.get(), session.ads.get(), session.screenshots.get(), session.audio.get(), session.nullRenderer.get()})
    if (module) world.addModule(module);

  // The option comes first, then GameMenu if the content has it, then Sandbox.
  session.startScene = options.scene;
  if (session.startScene.empty())
    session.startScene = world.content().exists(AssetKind::Scene, "GameMenu") ? "GameMenu" : "Sandbox";
  // The fallback is checked too: content with neither GameMenu nor Sandbox fails here, naming
  // Sandbox, and not later when the host loads the scene.
  if (!world.content().exists(AssetKind::Scene, session.startScene)) {
    error = "no scene \"" + session.startScene + "\" in " + content.string();
    return std::nullopt;
  }
  return session;
}

// A picture that finishes loading after this poll waits for the next frame's.
void runGameFrame(GameSession& session, double seconds) {
  session.pictures->poll();
  session.world->runFrame(seconds);
}

}  // namespace ravo
