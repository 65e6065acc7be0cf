// OgreBackend: the desktop renderer, drawing a World with OGRE 1.12 (GL3Plus or GLES2) through
// the RT Shader System: per-pixel lighting, depth texture shadows, an ImGui overlay.
//
// Life cycle: the host opens its window (SDL2), makes the back end with the window's native
// handle, adds it to the world as a module and calls runFrame; the module's present() mirrors the
// world into OGRE and draws one frame, after the frame's immediate-mode pass. OGRE allows one Root per process, so one OgreBackend at a
// time. No OGRE type appears here: the game sees only our render notions (render.h).
//
// Each frame (present()):
//   - materials and textures the library changed since the last frame are updated in place, so
//     every renderer sharing a material shows the change;
//   - scene nodes are made and removed as MeshRenderers, Lights and Cameras appear and go (active
//     and enabled); a renderer's node moves only when its object's placementStamp changed;
//     static renderers (MeshRenderer::isStatic) are batched per batch group and layer; a batch
//     is merged again only when one of its renderers comes, goes or moves, or when a material
//     whose colour it baked in changes;
//   - renderers that draw merged (MeshRenderer::drawsMerged: vehicles' and figures' parts) are
//     placed by MergedDraws into one manual object per layer and shadow flags, filled again in
//     place every frame (merged_draws.h);
//   - the quality level (FrameClock::qualityLevel) is applied when it changed: shadows on/off,
//     their map size and reach, lights per object (the generated shaders take a fixed count of
//     each kind, so they are not made again as lights come into view), draw distance; below full render scale or with MSAA the
//     screen cameras draw into a scaled, multisampled texture that is then copied to the window
//     (the GUI stays at full size on top);
//   - shadows are drawn only while some Light casts them;
//   - camera textures are kept as CameraTargets says (render.h): made at their size, made again
//     when it changes (screen-following ones on a resize), freed when no camera draws into them;
//   - the camera textures due this frame are drawn, then the screen with this frame's GUI, then
//     the next ImGui frame is opened for the next frame's immediate-mode pass.
//
// Static renderers are merged per batch group and layer into one mesh (a section, one draw, per
// textured material, and one for all plain colours through the colour palette texture), placed
// at the middle of its members: a batch is culled at the draw distance as a
// whole, from its middle plus its reach, so batch groups should be tiles of the world.
// ImGui input (mouse, keys, text) is the host's to feed into ImGui::GetIO().
//
// Sections: setup, back end.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/render/render.h"

namespace ravo {

// ============================================================================ setup

struct OgreSetup {
  std::string renderSystem = "GL3Plus";  // "GL3Plus" or "GLES2"
  std::string windowHandle;              // the host window's native id (X11: the window number)
  int width = 1280;                      // pixels
  int height = 720;                      // pixels
  bool vsync = true;
  bool gui = true;                       // an ImGui overlay on the top screen camera
  std::filesystem::path pluginDir;       // "" = where this build found OGRE's plugins
  std::filesystem::path mediaDir;        // "" = where this build found OGRE's RTShaderLib
  std::filesystem::path logFile;         // OGRE's own log; "" = not written
};

// ============================================================================ back end

class OgreBackend : public RenderBackend {
 public:
  // Starts OGRE in the host's window and warms up the shaders of every material file in the
  // library's content (logged with the time taken). Throws std::runtime_error when OGRE cannot
  // start (no render system, no window, no shader library).
  OgreBackend(World& world, MaterialLibrary& library, OgreSetup setup);
  ~OgreBackend() override;
  OgreBackend(const OgreBackend&) = delete;
  OgreBackend& operator=(const OgreBackend&) = delete;

  void present() override;
  const RenderStats& stats() const override;
  // Saves the window's last frame (RGB, alpha made opaque). False (logged) before the first frame.
  bool capture(const std::filesystem::path& png) override;
  // The window's last frame as pixels (alpha made opaque); false (logged) before the first frame.
  bool captureImage(TextureImage& out);
  // What the cameras last drew into the camera texture NAME, as pixels, rows from the top (alpha
  // made opaque); false (logged) when no camera draws into it.
  bool captureTexture(const std::string& name, TextureImage& out);

  void resized(int width, int height);  // the host window was resized to this, pixels
  // The GUI overlay's id for the texture NAME (an ImGui texture id), 0 when there is none.
  uint64_t guiTexture(const std::string& name);
  double warmUpSeconds() const;         // what the start-up shader warm-up took
  // Textures OGRE holds, of every kind, and the bytes they take (to check that nothing leaks).
  size_t textureCount() const;
  size_t textureBytes() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace ravo
