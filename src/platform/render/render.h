// Rendering: what the game draws, from where and lit how, with no graphics library in sight.
//
// The game's objects carry three components: Camera (a view onto the world), MeshRenderer (a
// shape generated in code, drawn with named materials) and Light. Materials are JSON files
// (content/materials/NAME.json) shared by name through one MaterialLibrary for the whole run of
// the program: change a material and every renderer using it shows the change in the next frame,
// in every scene that follows. A RenderBackend (an engine module the host picks: OGRE on the
// desktop, the null back end for headless runs and tests) mirrors the world once per frame in
// its render() step, at the quality level of the world's clock (FrameClock::qualityLevel).
//
// Life cycle: the host makes one MaterialLibrary, provides it to each world
// (`world.provide<MaterialLibrary>(&library)`), makes a back end and adds it as a module. Call
// registerRenderTypes() once before loading scenes.
//
// Conventions: the engine's left-handed frame (x right, y up, z forward); cameras and lights look
// along their object's +z. Generated triangles wind clockwise seen from their front (outside),
// so cross(b - a, c - a) points the way the face looks. Units are metres and degrees.
//
// Sections: camera, mesh renderer, light, materials, meshes, quality, back end, registration.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/reflection.h"
#include "platform/core/world.h"

namespace ravo {

// ============================================================================ camera

// A part of the target, in fractions of its size from the bottom-left corner.
struct ViewRect {
  float x = 0, y = 0;           // 0..1
  float width = 1, height = 1;  // 0..1
  static void describe(TypeBuilder<ViewRect>& t);
  bool operator==(const ViewRect&) const = default;
};

// A view onto the world from its object, looking along the object's +z.
class Camera : public Component {
 public:
  float fieldOfView = 60;                // vertical, degrees
  float nearClip = 0.3f;                 // m
  float farClip = 1000;                  // m
  ViewRect viewport;                     // where on the target it draws
  int depth = 0;                         // draw order: lower depth draws first, higher on top
  uint32_t cullingMask = 0xffffffffu;    // bit n set: objects on layer n are drawn
  Color clearColor{0.35f, 0.55f, 0.85f, 1};  // background where nothing is drawn
  bool clearDepthOnly = false;           // keep what earlier cameras drew, clear depth only
  bool invertCulling = false;            // draw back faces instead of front faces (mirrors)
  std::string targetTexture;             // "" = the screen; else renders into this texture name
  int targetWidth = 512;                 // pixels, when rendering into a texture
  int targetHeight = 512;                // pixels
  // > 0: the texture follows the screen instead: its height is this fraction of the screen's
  // height and its width targetAspect times that, made again when the screen changes size. A
  // picture shown smaller than the screen needs fewer pixels than the screen has.
  float targetScreenHeight = 0;          // 0..1
  float targetAspect = 0;                // width over height; 0 = the screen's
  int updateEvery = 1;                   // into a texture: draws every N-th frame, keeping the picture between
  // Views from high above (maps) turn these off: the world's distance fog would grey them out,
  // and shadow maps would be drawn again for them.
  bool drawsFog = true;
  bool drawsShadows = true;
  // Replaces the perspective made from fieldOfView and the clips (code only, not in files). Maps
  // camera space (looking down +z) to clip space with depth -1..1, like Mat4::perspective.
  std::optional<Mat4> customProjection;

  static void describe(TypeBuilder<Camera>& t);
};

// A component on a camera's object that wants to act around that camera's drawing derives from
// this as well (a mirror flips its projection in onPreCull, say). Both back ends call the hooks,
// once per frame per camera, in draw order; changes a hook makes to its camera take effect for
// that drawing.
class CameraHooks {
 public:
  virtual ~CameraHooks() = default;
  virtual void onPreCull(Camera&) {}     // before the camera decides what it sees
  virtual void onPreRender(Camera&) {}   // just before it draws
  virtual void onPostRender(Camera&) {}  // just after it has drawn
};

enum class CameraStage { PreCull, PreRender, PostRender };

// ---------------------------------------------------------------------------- camera textures

struct PixelSize {
  int width = 0, height = 0;  // pixels
  bool operator==(const PixelSize&) const = default;
};

// What a camera draws into now: the screen, its fixed texture size, or its share of the screen.
PixelSize targetSize(const Camera& camera, const Screen& screen);

// One texture cameras draw into, as a back end keeps it.
struct CameraTarget {
  PixelSize size;          // of the first camera in draw order that draws into it
  int every = 1;           // frames between drawings: the smallest updateEvery of its cameras
  uint64_t age = 0;        // frames since it was made
  bool drawnNow = false;   // drawn in this frame
};

// The textures the cameras of a world draw into, kept the same way by both back ends, so a
// headless run makes, frees and skips what a window would. A texture is made when a camera first
// draws into it, made again when its size changes (a screen-following one when the screen is
// resized), and freed once no active camera draws into it. It is drawn in its first frame and
// then every `every` frames; in between it keeps its last picture.
class CameraTargets {
 public:
  // Once per frame, before drawing: this frame's cameras (camerasInDrawOrder) and screen.
  void update(const std::vector<Camera*>& cameras, const Screen& screen);
  const CameraTarget* find(std::string_view name) const;
  bool drawsNow(const Camera& camera) const;   // screen cameras always
  bool wasTarget(std::string_view name) const;  // some camera drew into it: not a picture file
  const std::map<std::string, CameraTarget, std::less<>>& all() const { return targets_; }
  uint64_t made() const { return made_; }       // textures made since the start, remakes included
  uint64_t freed() const { return freed_; }     // freed since the start, remakes included

 private:
  struct Wanted {
    std::string_view name;  // a camera's targetTexture, during update
    PixelSize size;
    int every = 1;
  };
  std::map<std::string, CameraTarget, std::less<>> targets_;
  std::set<std::string, std::less<>> names_;  // every name ever drawn into
  std::vector<Wanted> wanted_;                // update's list, kept for its room
  uint64_t made_ = 0, freed_ = 0;
};
void callCameraHooks(Camera& camera, CameraStage stage);  // every live CameraHooks on its object

// ============================================================================ mesh renderer

enum class MeshShape {
  Box,        // size = extents x, y, z; one material slot
  Cylinder,   // radius, height along y; slots: side, caps
  Capsule,    // radius, height along y (end to end, >= 2 radius); one slot
  Sphere,     // radius; one slot
  Plane,      // size.x by size.z, facing +y; one slot
  RoadStrip,  // a ribbon of width size.x along `path` (object space), facing +y; one slot
  Wheel,      // radius, width along x: a tyre with a spoked rim on both faces; slots: tyre, rim.
              // The tyre's uvs are all (0.25, 0.5), the rim's (0.75, 0.5): one material whose
              // texture is tyre-coloured on its left half and rim-coloured on its right draws both
              // in one go (content's "Wheel")
  HeightField,  // ground of size.x by size.z, facing +y: `segments` cells a side, `heights` at the
                // (segments + 1)^2 corners, rows from -z to +z, each from -x to +x; one slot
  Building,     // size = extents x, y, z: walls tiled every `width` m across and up (windows,
                // storey by storey) from the texture's facade number `variant` of `variants` side
                // by side, each `segments` tiles a side; slots: walls, roof
  Hull,         // a vehicle body through `sections` (rear to front), mirrored about x = 0, with a
                // band `height` m tall along its bottom edge; slots: paint, glass, trim
  Gable,        // a pitched roof filling size: eaves along z at the bottom (x = +-size.x / 2), the
                // ridge along z at the top middle, a triangular gable at each end; one slot
};

// One cross-section of a Hull at z: the body from `bottom` to `belt`, `halfWidth` wide each side,
// and where `roof` rises above the belt a glass house up to the roof, narrowing to
// `roofHalfWidth`. Between two sections the surfaces run straight: a top from a section without
// glass house to one with it is glass (windscreen, rear window), the rest of the top is paint.
// Raise `bottom` for wheel arches. Sections out of z order are sorted.
struct HullSection {
  float z = 0;              // m
  float bottom = -0.3f;     // m
  float belt = 0.3f;        // m
  float roof = 0.3f;        // m, <= belt: no glass house here
  float halfWidth = 0.9f;   // m
  float roofHalfWidth = 0.75f;  // m
  static void describe(TypeBuilder<HullSection>& t);
  bool operator==(const HullSection&) const = default;
};

// What to generate. Plain data: the back end rebuilds the mesh when this changes.
struct MeshDesc {
  MeshShape shape = MeshShape::Box;
  Vec3 size = Vec3::one();       // m
  float radius = 0.5f;           // m
  float height = 2;              // m
  float width = 0.25f;           // m (wheel)
  int segments = 24;             // around round shapes, >= 3
  std::vector<Vec3> path;        // road strip centre line, object space, m
  std::vector<float> heights;    // height field corners, object space, m (missing ones are 0)
  std::vector<HullSection> sections;  // hull, object space
  int variant = 0;               // building: which facade of the texture
  int variants = 1;              // building: facades side by side in the texture
  // > 0: the texture repeats every `tile` m on the surface, however big the shape (every shape but
  // building and wheel, which map their own texture layouts): uvs are the position over `tile`,
  // see tiledUv.
  float tile = 0;                // m
  // Otherwise the shape's 0..1 uvs map into this part of the texture (one cell of an atlas).
  Vec2 uvOrigin{0, 0};           // top-left corner, 0..1
  Vec2 uvSize{1, 1};             // 0..1
  float dash = 0;                // m, road strip: cut into dashes this long with gaps as long; 0 = whole
  static void describe(TypeBuilder<MeshDesc>& t);
  bool operator==(const MeshDesc&) const = default;
};

// Draws a generated shape at its object with one material per slot (the last material repeats
// for slots beyond the list; none at all draws the library's fallback).
class MeshRenderer : public Component {
 public:
  MeshDesc mesh;
  std::vector<MaterialRef> materials;
  bool castShadows = true;
  bool receiveShadows = true;
  bool isStatic = false;  // never moves: the back end may batch it with other static renderers
  // Static renderers are batched only with others of the same group (and layer and shadow
  // flags), so a group that comes and goes rebuilds only its own batch. Code only, not in
  // files: tile streaming gives each tile its group. 0 = the default group.
  int batchGroup = 0;
  // Moves, and repeats across the world (a traffic car's parts, a walker's limbs): drawn merged
  // with every other such renderer of its layer, a few draws for all of them (merged_draws.h).
  bool drawsMerged = false;

  static void describe(TypeBuilder<MeshRenderer>& t);

 protected:
  void onEnabled() override;
  void onDisabled() override;

 private:
  friend struct LiveListAccess;
  size_t liveIndex_ = 0;  // place in the world's live renderer list
};

// ============================================================================ light

enum class LightKind { Directional, Point, Spot };

// Lights along its object's +z (directional, spot) or all round (point).
class Light : public Component {
 public:
  LightKind kind = LightKind::Directional;
  Color color = Color::white();
  float intensity = 1;       // multiplier on color
  float range = 10;          // m, point and spot
  float spotAngle = 30;      // full cone, degrees
  bool castsShadows = false;

  static void describe(TypeBuilder<Light>& t);

 protected:
  void onEnabled() override;
  void onDisabled() override;

 private:
  friend struct LiveListAccess;
  size_t liveIndex_ = 0;  // place in the world's live light list
};

// ============================================================================ materials

enum class MaterialBlend {
  Opaque,
  Transparent,  // alpha blended, no depth write
  Cutout,       // pixels with alpha below `cutoff` are dropped
};

// A material file: {"color": [r,g,b,a], "mainTexture": "name", "emission": [r,g,b],
// "blend": "Opaque" | "Transparent" | "Cutout", "cutoff": 0.5}; every key optional.
struct MaterialDesc {
  Color color = Color::white();  // multiplies the texture
  std::string mainTexture;       // texture name, "" = none
  Color emission = Color::black();  // added light, unaffected by lighting
  MaterialBlend blend = MaterialBlend::Opaque;
  float cutoff = 0.5f;           // alpha threshold for Cutout, 0..1
  bool operator==(const MaterialDesc&) const = default;
};

// RGBA pixels, 8 bits a channel, rows from the top.
struct TextureImage {
  int width = 0;   // pixels
  int height = 0;  // pixels
  std::vector<uint8_t> rgba;
};

// The program's materials and textures by name. One per process, shared by every world.
class MaterialLibrary {
 public:
  static constexpr const char* kFallback = "ravo/fallback";  // magenta, for missing materials

  explicit MaterialLibrary(std::filesystem::path contentRoot = {});

  // The material NAME: content/materials/NAME.json on first use, or one defined in code. A
  // missing or broken file logs an error once and gives the fallback.
  const MaterialDesc& material(std::string_view name);
  void define(std::string name, MaterialDesc desc);  // adds or replaces a material
  // Changes the material's main texture for the rest of the program.
  void setMainTexture(std::string_view material, std::string texture);
  void setColor(std::string_view material, const Color& color);
  // Bumped by each change to the material, so back ends know what to refresh. 0 = never seen.
  uint64_t version(std::string_view name) const;

  // The texture NAME: one set in code, or content/textures/NAME.json {"file": "image.png"}
  // (the image relative to content/textures/). Null, logged once, when missing or unreadable.
  const TextureImage* texture(std::string_view name);
  void setTexture(std::string name, TextureImage image);  // adds or replaces
  uint64_t textureVersion(std::string_view name) const;

  // Any material or texture changed: compare with the last value seen.
  uint64_t revision() const { return revision_; }

  // Asks the back end to build the shaders of every material file at its next frame, so that no
  // stall comes later when a material is first seen. Back ends compare the count with the last
  // one they served.
  void requestShaderWarmUp() { ++shaderWarmUpRequests_; }
  uint64_t shaderWarmUpRequests() const { return shaderWarmUpRequests_; }

 private:
  struct MaterialSlot {
    MaterialDesc desc;
    uint64_t version = 0;
  };
  struct TextureSlot {
    TextureImage image;
    bool loaded = false;  // false: the file could not be read
    uint64_t version = 0;
  };
  MaterialSlot& slot(std::string_view name);

  std::filesystem::path contentRoot_;
  std::map<std::string, MaterialSlot, std::less<>> materials_;
  std::map<std::string, TextureSlot, std::less<>> textures_;
  uint64_t revision_ = 1;
  uint64_t shaderWarmUpRequests_ = 0;
};

// Reads a material file's JSON; throws FieldError naming the bad key.
MaterialDesc parseMaterial(const Json& json);

// Image files (PNG, JPEG... as stb_image reads them): empty image (logged) when unreadable.
TextureImage readImage(const std::filesystem::path& file);
// Writes RGBA pixels as PNG; false (logged) when the image is empty or the file cannot be written.
bool writePng(const std::filesystem::path& file, const TextureImage& image);

// ============================================================================ meshes

// A generated mesh: one vertex per entry of positions, normals and uvs; triangles as index
// triples; parts split the index list into material slots.
struct MeshPart {
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
};

struct MeshData {
  std::vector<Vec3> positions;  // object space, m
  std::vector<Vec3> normals;    // unit length
  std::vector<Vec2> uvs;        // 0..1 (beyond where the texture repeats: MeshDesc::tile), v = 0 at the top
  std::vector<uint32_t> indices;
  std::vector<MeshPart> parts;  // at least one
  Vec3 boundsMin, boundsMax;    // object space, m
};

// The few measures a road vehicle's body is made from (body space: y up, z forward, the middle of
// the box it fills at the origin), turned by vehicleHull into a Hull: a bonnet, a glass house
// with windscreen and rear window leaning, a boot (or none: a van's or bus's flat back), wheel
// arches over each axle and a dark band along the bottom for bumpers and sills.
struct VehicleShape {
  float length = 4.4f;       // m
  float width = 1.8f;        // m
  float bottom = -0.35f;     // m, underside
  float belt = 0.35f;        // m, top of the bonnet and the windows' lower edge
  float roof = 0.95f;        // m
  float bonnet = 1.1f;       // m from the front to the windscreen's foot
  float boot = 0.8f;         // m from the back to the rear window's foot (0: glass house to the back)
  float windscreen = 0.6f;   // m the windscreen leans back over
  float rearWindow = 0.5f;   // m the rear window leans over
  float roofInset = 0.12f;   // m the roof is narrower than the body each side
  float nose = 0.12f;        // m the front and back corners drop, rounding them
  float archRadius = 0.4f;   // m
  std::vector<float> axles;  // m, z of each axle's middle
  float band = 0.2f;         // m, height of the dark band
  static void describe(TypeBuilder<VehicleShape>& t);
  bool operator==(const VehicleShape&) const = default;
};

// The Hull mesh of a vehicle shape (slots paint, glass, trim).
MeshDesc vehicleHull(const VehicleShape& shape);


// The uv of a point of a surface whose texture repeats every `tile` m: the position over `tile`
// in the plane the face most nearly lies in (x, z for a face up or down; z, y for one facing
// along x; x, y for one facing along z), v growing downwards. The same on every shape, so two
// pieces side by side (at the same orientation) show the texture at the same scale.
Vec2 tiledUv(const Vec3& position, const Vec3& normal, float tile);

// Builds the mesh a description asks for. Bad sizes are clamped (segments to >= 3, a road strip
// with fewer than two points is empty, with no parts but one of zero indices).
MeshData generateMesh(const MeshDesc& desc);
// A text that differs between descriptions that generate different meshes (to share them).
std::string meshKey(const MeshDesc& desc);

// ============================================================================ quality

// One row of the quality table (FrameClock::qualityLevel 0..3, low to high).
struct QualityLevel {
  float renderScale = 1;      // fraction of the window's pixels rendered, 0..1
  bool shadows = true;
  int shadowMapSize = 1024;   // pixels per side
  int maxLights = 4;          // lights drawn per object: the sun, up to two spots, points for the rest.
                              // Every pixel pays for each (the software renderer most of all):
                              // beyond four the frame slows with no light a player misses
  float drawDistance = 500;   // m: renderers farther than this from the camera are not drawn
  int msaa = 0;               // samples per pixel, 0 = off
  // m from the camera that shadows reach: the one shadow map is spread over this much of the
  // view, so the nearer, the sharper the car's own shadow.
  float shadowDistance = 50;
};

inline constexpr std::array<QualityLevel, 4> kQualityTable = {{
    {0.5f, false, 512, 1, 150, 0, 0},
    {0.8f, true, 1024, 2, 300, 0, 30},
    {1.0f, true, 2048, 4, 600, 2, 40},
    {1.0f, true, 4096, 4, 1200, 4, 60},
}};

const QualityLevel& qualityLevel(int level);  // clamped into 0..3

// ============================================================================ back end

// What the last rendered frame drew.
struct RenderStats {
  uint64_t frames = 0;          // frames rendered since the back end started
  int cameras = 0;              // active cameras drawn
  int visibleRenderers = 0;     // renderers drawn, summed over cameras
  int lights = 0;               // active lights
  int qualityLevel = 0;         // the level the frame was drawn at
  int drawCalls = 0;            // batches sent to the graphics card last frame (0 without one)
  int screenDrawCalls = 0;      // of them, the cameras drawing the world onto the screen
  int textures = 0;             // camera textures that exist
  int texturesDrawn = 0;        // camera textures drawn this frame
  // Of drawCalls, those sent to each camera texture (map, minimap, mirror) drawn this frame, by
  // texture name (empty without a graphics card).
  std::map<std::string, int, std::less<>> textureDrawCalls;
};

// A renderer the host picks. As an engine module it draws in World::render (frame step 6).
class RenderBackend : public EngineModule {
 public:
  ModuleSlot slot() const override { return ModuleSlot::Renderer; }
  virtual const RenderStats& stats() const = 0;
  // Saves the last frame drawn as PNG. False (logged) when there is none or it cannot be written.
  virtual bool capture(const std::filesystem::path& png) = 0;
};

// Draws nothing; gives the statistics a real back end would report, counted when asked for
// (a headless frame does not pay for them). For headless runs.
class NullBackend : public RenderBackend {
 public:
  explicit NullBackend(World& world) : world_(world) {}
  void present() override;
  const RenderStats& stats() const override;
  bool capture(const std::filesystem::path& png) override;  // always false: there are no pixels
  const CameraTargets& cameraTargets() const { return targets_; }

 private:
  World& world_;
  CameraTargets targets_;
  std::vector<Camera*> cameras_;  // this frame's, in draw order (kept for its room)
  uint64_t frames_ = 0;
  mutable RenderStats stats_;
};

// The enabled and active renderers and lights of a world, in no set order; kept up by their own
// enabled and disabled handlers, so back ends walk what may be drawn, not every component of the
// world (switched-off tiles cost nothing). Valid until a renderer or light is next switched.
const std::vector<MeshRenderer*>& liveRenderers(const World& world);
const std::vector<Light*>& liveLights(const World& world);

// The cameras of the world in draw order (depth, then creation), active and enabled only.
std::vector<Camera*> camerasInDrawOrder(const World& world);
void camerasInDrawOrder(const World& world, std::vector<Camera*>& into);  // the same, into a kept list
// m from a renderer's object to the farthest point of its shape, at the object's scale.
float meshReach(const MeshRenderer& renderer);
// Whether a camera draws a renderer: layer in its mask, and within the draw distance and far clip.
bool cameraDraws(const Camera& camera, const MeshRenderer& renderer, const QualityLevel& quality);
// The statistics of drawing the world now at its clock's quality level; with `targets`, cameras
// whose texture is not drawn this frame count nothing, and the textures are counted.
RenderStats countFrame(const World& world, const CameraTargets* targets = nullptr);

// ============================================================================ registration

void registerRenderTypes();  // once; later calls do nothing

}  // namespace ravo
