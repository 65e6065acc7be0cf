// The engine's modules and the one order in which every frame phase calls them.
//
// A module is an engine subsystem (input, physics, animation...) that the frame loop calls at
// its steps (see World). Each module says which slot of ModuleSlot it fills; World::addModule
// puts it there, so its place in every phase is the slot's place in the list below, whoever
// adds it and whenever. One module per slot. Both hosts use this list. Three slots are the
// host's: input (the Input it feeds: window events, console commands), renderer (OGRE on the
// desktop, the null renderer headless) and painter (the desktop's UI overlay; none headless);
// the others hold the engine's own modules, the same in every host. The game's set-up
// (app/game_setup) adds the engine's modules, the Input and, headless, the null renderer; the
// desktop host plugs in OGRE's renderer and the painter.
//
// What each slot does in which phase, and why it stands where it does:
//   input        step 1, before the frame's clocks move: the Input latches what the host fed
//                (window events, console commands) and routes pointer changes to the UI, so a
//                click's operations run before the frame and a scene they load loads at once
//   physics      step 3: steps the physics world after the components' physics-step handlers
//                and delivers trigger and collision reports; the placements of the frame
//   animation    step 4: animators advance after the per-frame handlers, moving what they animate
//   particles    step 4: particle systems emit and move, after the animators have placed emitters
//   ui           step 6: begins the immediate-mode pass (render) and ends it (present)
//   advertising  step 4: fetches answer after the animators, from the frame's state
//   screenshots  step 7: captures the frame the renderer has drawn
//   audio        step 4: after everything that moves in the frame, so voices and the listener
//                sound from where things are at the end of it
//   painter      step 6 (desktop): once the UI has ended the pass, paints it and the retained UI
//                into the overlay, before the renderer draws, so both show in this frame
//   renderer     step 6: draws the frame (the null renderer headless only counts it); last, so
//                it draws what every module before it made
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace ravo {

enum class ModuleSlot : uint8_t { Input, Physics, Animation, Particles, Ui, Advertising, Screenshots, Audio, Painter, Renderer };

inline constexpr std::array<std::string_view, 10> kModuleSlotNames = {
    "input", "physics", "animation", "particles", "ui", "advertising", "screenshots", "audio", "painter", "renderer"};

inline constexpr std::string_view moduleSlotName(ModuleSlot slot) {
  return kModuleSlotNames[static_cast<size_t>(slot)];
}

// An engine subsystem that the frame loop calls at its steps, in the order of its slot.
class EngineModule {
 public:
  virtual ~EngineModule() = default;
  virtual ModuleSlot slot() const = 0;             // where it runs in every phase
  virtual void beginFrame(float /*seconds*/) {}    // step 1, before the clocks move
  virtual void beforePhysicsSteps() {}             // step 3, before the first of this frame's steps
  virtual void physicsStep(float /*seconds*/) {}   // step 3, after components' onPhysicsStep
  virtual void afterPhysicsSteps() {}              // step 3, every frame, once physicsAlpha is known
  virtual void advance(float /*seconds*/) {}       // step 4, after sequences and scheduled calls
  virtual void render() {}                         // step 6, before the immediate-mode pass
  virtual void present() {}                        // step 6, after it: the frame is drawn
  virtual void frameEnded() {}                     // step 7, after end-of-frame sequences
  virtual void addToDigest(uint64_t& /*digest*/) const {}  // simulation state for `hash`
};

}  // namespace ravo
