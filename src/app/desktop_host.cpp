/*
 * Runs the game in an SDL window: sets up logging, window, session, renderer and, when a script is
 * given, the console, then loops. Each pass feeds SDL events to the input, lets the console run
 * its commands, then runs one game frame. Closing the window ends the loop with 0, and a finished
 * console ends it with its own exit code. Before the loop, a failed setup step returns 2 and a
 * start scene that doesn't load returns 1.
 */
#include "app/desktop_host.h"

#include <SDL.h>

#include <chrono>
#include <fstream>
#include <iostream>
#include <optional>
#include <thread>

#include "app/console.h"
#include "app/full_screen.h"
#include "app/game_setup.h"
#include "app/gui_painter.h"
#include "app/host_commands.h"
#include "app/native_window.h"
#include "app/sdl_clipboard.h"
#include "app/sdl_input.h"
#include "platform/core/log.h"
#include "platform/render/ogre_backend.h"
#include "platform/ui/ui_commands.h"

namespace ravo {

namespace {

using Clock = std::chrono::steady_clock;

// Declared in runDesktop before the session and renderer, so it is destroyed after them and the
// window outlives what draws in it.
struct SdlWindow {
  SDL_Window* window = nullptr;
  ~SdlWindow() {
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
  }
};

float displayDpi(SDL_Window* window) {
  float dpi = 0;
  if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window), &dpi, nullptr, nullptr) != 0 || dpi <= 0) return 96;
  return dpi;
}

// Waits out the rest of the frame when the game asks for a frame rate without vertical sync.
void pace(const FrameClock& clock, Clock::time_point frameStart) {
  // At a target of 50 a frame lasts 20 ms: after 12 ms of work this sleeps about 8 ms, and a late
  // frame doesn't sleep at all.
  if (clock.vsyncCount != 0 || clock.targetFrameRate <= 0) return;
  const auto frame = std::chrono::duration<double>(1.0 / clock.targetFrameRate);
  std::this_thread::sleep_until(frameStart + std::chrono::duration_cast<Clock::duration>(frame));
}

}  // namespace

int runDesktop(const Options& options) {
  const int stderrSink = addLogSink([](LogLevel level, std::string_view text) {
    std::cerr << (level == LogLevel::Info ? "" : std::string(logLevelName(level)) + ": ") << text << "\n";
  });
  // Removes the sink on every return path. Being declared first, it goes last, so lines logged
  // while the other locals are destroyed still reach stderr.
  struct SinkGuard {
    int id;
    ~SinkGuard() { removeLogSink(id); }
  } sinkGuard{stderrSink};

  SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");  // OGRE embeds into X11 windows (XWayland on Wayland)
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR | SDL_INIT_EVENTS) != 0) {
    std::cerr << "ravo-drive: cannot start the window system: " << SDL_GetError() << "\n"
              << "Run it headless instead: ravo-drive --headless --script FILE\n";
    return 2;
  }
  SdlWindow sdl;
  sdl.window = SDL_CreateWindow("Ravo Drive", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                options.height, SDL_WINDOW_RESIZABLE);
  std::string error;
  const std::string handle = sdl.window ? nativeWindowHandle(sdl.window, error) : std::string();
  // An empty handle covers both failures, no window and no native handle; the message takes its
  // text from whichever happened.
  if (handle.empty()) {
    std::cerr << "ravo-drive: cannot open a window: " << (sdl.window ? error : SDL_GetError()) << "\n";
    return 2;
  }

  Options desktop = options;
  desktop.dpi = displayDpi(sdl.window);
  std::optional<GameSession> session = createSession(desktop, true, error);
  if (!session) {
    std::cerr << "ravo-drive: " << error << "\n";
    return 2;
  }
  World& world = *session->world;

  OgreSetup setup;
  setup.windowHandle = handle;
  setup.width = options.width;
  setup.height = options.height;
  dropParentlessResizeErrors();
  std::unique_ptr<OgreBackend> renderer;
  try {
    renderer = std::make_unique<OgreBackend>(world, *session->materials, setup);
  } catch (const std::exception& e) {
    std::cerr << "ravo-drive: cannot draw in the window: " << e.what() << "\n";
    return 2;
  }
  GuiPainter painter(*session->ui, *session->input, *session->picker, *session->pictures, *session->materials,
                     *session->labels, [&renderer](const std::string& name) { return renderer->guiTexture(name); });
  world.addModule(&painter);  // the host's slots of the module order
  SdlClipboard clipboard;
  world.provide<Clipboard>(&clipboard);
  world.addModule(renderer.get());
  session->renderer = renderer.get();
  session->screenshots->setCapture([&renderer]() -> std::optional<Bitmap> {
    TextureImage frame;
    if (!renderer->captureImage(frame)) return std::nullopt;
    return Bitmap{frame.width, frame.height, std::move(frame.rgba)};
  });

  // Declared outside the block and before the console, which keeps a reference to its input
  // stream.
  std::ifstream scriptFile;
  std::optional<Console> console;
  if (!options.script.empty()) {
    if (options.script != "-") scriptFile.open(options.script);
    if (options.script != "-" && !scriptFile) {
      std::cerr << "ravo-drive: cannot read script " << options.script << "\n";
      return 2;
    }
    console.emplace(world, options.script == "-" ? std::cin : scriptFile, std::cout);
    addSessionCommands(*console, *session);
  }

  SdlInput sdlInput(*session->input);
  // Loaded only now, when the modules, clipboard, capture and console commands are in place.
  if (!world.loadScene(session->startScene)) return 1;

  FullScreenSwitch fullScreen(sdl.window);
  auto last = Clock::now();
  for (;;) {
    const auto frameStart = Clock::now();
    SDL_Event e;
    bool quit = false;
    int width = 0, height = 0;
    SDL_GetWindowSize(sdl.window, &width, &height);
    while (SDL_PollEvent(&e)) {
      if (e.type == SDL_QUIT) quit = true;
      // The new size goes to both the screen and the renderer, and the events left in this pass
      // are fed with it too.
      if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        nativeWindowSize(sdl.window, width, height);
        world.screen().width = width;
        world.screen().height = height;
        renderer->resized(width, height);
        logInfo("window " + std::to_string(width) + "x" + std::to_string(height));
      }
      // Ignoring key repeats makes a held F11 toggle once.
      if (e.type == SDL_KEYDOWN && e.key.keysym.scancode == SDL_SCANCODE_F11 && !e.key.repeat) fullScreen.toggle();
      // The picture chooser has the pointer to itself while it is open.
      if (session->picker->isOpen() && SdlInput::isPointerEvent(e)) {
        if (e.type == SDL_MOUSEWHEEL) painter.scrolled(e.wheel.preciseY);
        continue;
      }
      sdlInput.feed(e, width, height);
    }
    if (quit) break;
    if (console) {
      // Returns when the script waits for frames or ends; checking finished() before the frame
      // means none runs after the end.
      console->pump();
      if (console->finished()) return console->exitCode();
    }
    // Measured from start to start, so it includes the sleep in pace(). The first value is close
    // to zero.
    const double dt = std::chrono::duration<double>(frameStart - last).count();
    last = frameStart;
    runGameFrame(*session, dt);
    pace(world.clock(), frameStart);
  }
  return 0;
}

}  // namespace ravo
