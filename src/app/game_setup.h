// Putting a game together: content, project settings, component types, stored preferences and
// the world, the same for the headless and the desktop host.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/options.h"
#include "platform/anim/animation_system.h"
#include "platform/render/particles.h"
#include "platform/audio/audio.h"
#include "platform/core/application.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/packages/ads/ad_network.h"
#include "platform/packages/outside/address_opener.h"
#include "platform/packages/pictures/picture_loader.h"
#include "platform/packages/pictures/picture_picker.h"
#include "platform/packages/pictures/screenshot_saver.h"
#include "platform/packages/share/share_sheet.h"
#include "platform/physics/physics_module.h"
#include "platform/prefs/stored_preferences.h"
#include "platform/render/render.h"
#include "platform/ui/labels.h"
#include "platform/ui/ui_system.h"

namespace ravo {

// Whether the game may count on the internet (the advertising networks ask).
struct NetworkStatus {
  bool reachable = false;
};

// Where the player's pictures are: the picker reads them, screenshots go there.
struct PicturesFolder {
  std::filesystem::path path;
};

// Everything one run of the game owns. Services are provided to the world by type; the world
// goes first when the session ends, so components can still reach them while they shut down.
// Services are held by pointer so that they keep their address when the session is moved.
struct GameSession {
  std::unique_ptr<ApplicationInfo> application;
  std::unique_ptr<Input> input;
  std::unique_ptr<StoredPreferences> prefs;
  std::unique_ptr<AddressOpener> addresses;
  std::unique_ptr<PictureLoader> pictures;
  std::unique_ptr<NetworkStatus> network;
  std::unique_ptr<PicturesFolder> picturesFolder;
  std::unique_ptr<PicturePicker> picker;
  std::unique_ptr<Labels> labels;  // the on-screen texts in the player's language
  std::unique_ptr<MaterialLibrary> materials;
  std::unique_ptr<ClipLibrary> clips;
  std::unique_ptr<AudioMixer> audio;          // silent headless
  std::unique_ptr<PhysicsModule> physics;  // made after the world, outlives its objects
  std::unique_ptr<NullBackend> nullRenderer;  // headless: counts what would be drawn
  RenderBackend* renderer = nullptr;          // what draws this session (the host's choice)
  bool drawsPictures = false;                 // a real renderer, with pixels to capture
  std::unique_ptr<World> world;
  std::unique_ptr<UiSystem> ui;  // made after the world, gone before it
  std::unique_ptr<AnimationSystem> animation;  // likewise
  std::unique_ptr<ParticleModule> particles;   // likewise
  std::unique_ptr<AdNetwork> ads;  // likewise
  std::unique_ptr<ScreenshotSaver> screenshots;  // likewise; a host that draws sets its capture
  std::unique_ptr<ShareSheet> share;  // likewise: the share panel on a desktop, an event headless
  std::string startScene;
};

// Registers every layer's component types (once per process).
void registerAllTypes();

// Reads content/project.json (tags, layer names); throws ContentError naming the file.
ProjectSettings readProjectSettings(const std::filesystem::path& contentFolder);

// Builds the session for the options; on failure returns nullopt with the reason in `error`.
// `desktop` false (headless): nothing outside the game is opened and the network is as the
// options say.
// The engine's modules go into their slots (platform/core/module_order.h): the Input, physics,
// animation, particles, UI, advertising, screenshots and audio, and headless the null renderer.
std::optional<GameSession> createSession(const Options& options, bool desktop, std::string& error);

// One frame of the game, the same in every host, once the host has fed the frame's input (window
// events, console commands): pictures loaded in the background reach those who asked, then the
// world runs the frame order, the Input's beginFrame first.
void runGameFrame(GameSession& session, double seconds);

}  // namespace ravo
