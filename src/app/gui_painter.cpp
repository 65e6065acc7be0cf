/*
 * Paints the game's UI and the picture chooser with Dear ImGui. The UI goes into ImGui's
 * background draw list, which lies behind ImGui's windows, so the chooser covers it. When the
 * chooser opens it asks for its thumbnails; the loader's callbacks later put each picture into the
 * material library or a reason into broken_, and each frame picks a tile by looking there. Screen
 * rectangles have y growing downwards, while picture coordinates grow upwards and angles run
 * counter-clockwise, so the drawing helpers flip both.
 */
#include "app/gui_painter.h"

#include <SDL.h>
#include <imgui.h>

#include <cmath>
#include <utility>

#include "platform/input/input.h"
#include "platform/packages/pictures/picture_loader.h"
#include "platform/packages/pictures/picture_picker.h"
#include "platform/render/render.h"
#include "platform/ui/labels.h"
#include "platform/ui/line_breaks.h"
#include "platform/ui/ui_system.h"

namespace ravo {

namespace {

// Values outside 0 to 1 are clamped first, so 1.7 gives 255 instead of spilling into the next
// channel's bits; 0.5 gives 127.5, rounded to 128.
ImU32 colour(const Color& c) {
  auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  return IM_COL32(byte(c.r), byte(c.g), byte(c.b), byte(c.a));
}

// Corner of a rectangle turned `degrees` counter-clockwise (as seen on screen) about `pivot`.
ImVec2 turned(float x, float y, Vec2 pivot, float degrees) {
  // For example, (10, 0) turned by 90 degrees about (0, 0) lands on (0, -10), which is straight up
  // on screen.
  const float a = -degrees * kDegToRad;  // screen y grows downwards
  const float dx = x - pivot.x, dy = y - pivot.y;
  return {pivot.x + dx * std::cos(a) - dy * std::sin(a), pivot.y + dx * std::sin(a) + dy * std::cos(a)};
}

// Without a rotation the pivot is not read, so callers that never turn anything pass an empty one.
void fill(ImDrawList& list, const ScreenRect& r, float rotation, Vec2 pivot, ImU32 c) {
  if (rotation == 0) {
    list.AddRectFilled({r.x, r.y}, {r.x + r.width, r.y + r.height}, c);
    return;
  }
  list.AddQuadFilled(turned(r.x, r.y, pivot, rotation), turned(r.x + r.width, r.y, pivot, rotation),
                     turned(r.x + r.width, r.y + r.height, pivot, rotation), turned(r.x, r.y + r.height, pivot, rotation), c);
}

// A picture; the item's v grows upwards, ImGui's downwards.
void picture(ImDrawList& list, const DrawItem& item, ImTextureID texture, ImU32 c) {
  const ScreenRect& r = item.rect;
  // An item showing the lowest quarter of a picture has v from 0 to 0.25, which becomes 0.75 at
  // the top edge and 1 at the bottom.
  const ImVec2 uvTopLeft{item.uvMin.x, 1 - item.uvMax.y}, uvBottomRight{item.uvMax.x, 1 - item.uvMin.y};
  list.AddImageQuad(texture, turned(r.x, r.y, item.pivot, item.rotation), turned(r.x + r.width, r.y, item.pivot, item.rotation),
                    turned(r.x + r.width, r.y + r.height, item.pivot, item.rotation),
                    turned(r.x, r.y + r.height, item.pivot, item.rotation), uvTopLeft, {uvBottomRight.x, uvTopLeft.y},
                    uvBottomRight, {uvTopLeft.x, uvBottomRight.y}, c);
}

void text(ImDrawList& list, const ScreenRect& r, const std::string& s, float size, TextAlignment align, ImU32 c) {
  if (s.empty() || size <= 0) return;
  ImFont* font = ImGui::GetFont();
  // The pieces are measured with the same font and size as the final drawing, and with ImGui's own
  // wrapping off (the 0), so lines break only where breakLines puts them.
  const std::string laidOut = breakLines(s, r.width, [&](std::string_view piece) {
    return font->CalcTextSizeA(size, FLT_MAX, 0, piece.data(), piece.data() + piece.size()).x;
  });
  const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0, laidOut.c_str());
  // Alignments count in rows of three: 5 is column 2, row 1, which is right and middle. Column and
  // row then take none, half or all of the spare space. Text larger than its rectangle has
  // negative spare space, so centred text sticks out equally on both sides.
  const int column = static_cast<int>(align) % 3, row = static_cast<int>(align) / 3;
  const float x = r.x + (r.width - extent.x) * 0.5f * static_cast<float>(column);
  const float y = r.y + (r.height - extent.y) * 0.5f * static_cast<float>(row);
  list.AddText(font, size, {x, y}, c, laidOut.c_str());
}

}  // namespace

void GuiPainter::feedPointer() {
  // Straight from the window system: while the chooser is open the game's Input hears no pointer.
  ImGuiIO& io = ImGui::GetIO();
  int x = 0, y = 0;
  const Uint32 buttons = SDL_GetMouseState(&x, &y);
  io.MousePos = {static_cast<float>(x), static_cast<float>(y)};
  io.MouseDown[0] = (buttons & SDL_BUTTON_LMASK) != 0;
  // The exchange empties scroll_, so a notch passed to scrolled() moves the chooser in one frame
  // only.
  io.MouseWheel = input_.scroll() + std::exchange(scroll_, 0.0f);
}

namespace {
constexpr size_t kMostThumbnails = 120;  // pictures shown with a thumbnail; the rest by name
// The prefix keeps thumbnails apart from the game's own textures, which share the library.
std::string thumbnailName(const std::string& path) { return "chooser:" + path; }
}  // namespace

void GuiPainter::askForThumbnails() {
  size_t n = 0;
  for (const auto& path : picker_.pictures()) {
    // Pictures that are already loaded count towards the limit too. Those beyond it keep the "..."
    // tile and can still be picked.
    if (++n > kMostThumbnails) break;
    if (library_.textureVersion(thumbnailName(path.string())) != 0) continue;  // loaded on an earlier opening
    // Both callbacks hold this painter, so it must outlive the loads it has asked for. A picture
    // that failed before has no texture and is asked for again at the next opening.
    loader_.loadLater(
        path,
        [this](Bitmap picture, const std::string& p) {
          library_.setTexture(thumbnailName(p), TextureImage{picture.width, picture.height, std::move(picture.rgba)});
        },
        [this](const std::string& p, const std::string& reason) { broken_[p] = reason; });
  }
}

bool GuiPainter::thumbnail(const std::string& path, float side) {
  // A name is passed to textures_ only once the library holds its picture; until then the id is 0
  // and one of the other tiles shows.
  const uint64_t id = textures_ && library_.textureVersion(thumbnailName(path)) != 0 ? textures_(thumbnailName(path)) : 0;
  // Many tiles carry the same label, such as "...", so the path is what gives each its own ImGui
  // id.
  ImGui::PushID(path.c_str());
  bool clicked = false;
  if (id) {
    clicked = ImGui::ImageButton(reinterpret_cast<ImTextureID>(static_cast<uintptr_t>(id)), {side, side});
  } else if (const auto broken = broken_.find(path); broken != broken_.end()) {
    // A file that does not read as a picture: a dark red tile that says so, the reason on hover.
    ImGui::PushStyleColor(ImGuiCol_Button, ImVec4(0.45f, 0.1f, 0.1f, 1));
    clicked = ImGui::Button(labels_.text("not_a_picture").c_str(), {side + 8, side + 8});
    ImGui::PopStyleColor();
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", broken->second.c_str());
  } else {
    clicked = ImGui::Button("...", {side + 8, side + 8});  // still loading
  }
  ImGui::PopID();
  return clicked;
}

void GuiPainter::drawChooser() {
  const bool open = picker_.isOpen();
  // Asks only on the change from closed to open. wasOpen_ is also updated while closed, so that
  // the next opening asks again.
  if (open && !wasOpen_) askForThumbnails();
  wasOpen_ = open;
  if (!open) return;
  const ImGuiIO& io = ImGui::GetIO();
  ImGui::SetNextWindowPos({io.DisplaySize.x * 0.15f, io.DisplaySize.y * 0.1f}, ImGuiCond_Always);
  ImGui::SetNextWindowSize({io.DisplaySize.x * 0.7f, io.DisplaySize.y * 0.8f}, ImGuiCond_Always);
  // The window's title is its ImGui id too: "###chooser" keeps one id whatever the language.
  const std::string title = labels_.text("choose_picture") + "###chooser";
  if (!ImGui::Begin(title.c_str(), nullptr, ImGuiWindowFlags_NoCollapse)) {
    // ImGui needs End after every Begin, even one that returned false because nothing of the
    // window shows.
    ImGui::End();
    return;
  }
  ImGui::SetWindowFontScale(0.5f);  // the font is made large for the UI's big texts
  ImGui::TextUnformatted(picker_.folder().string().c_str());
  if (ImGui::Button(labels_.text("cancel").c_str())) picker_.cancel();
  ImGui::Separator();
  if (picker_.pictures().empty()) ImGui::TextUnformatted(labels_.text("no_pictures").c_str());
  // A grid of thumbnails, each with its file name; scrolls with the window.
  const float side = 140, cell = side + 24;
  // A width of 1000 holds 1000 / 164 = 6 columns; a window narrower than one cell still gets one.
  const int columns = std::max(1, static_cast<int>(ImGui::GetContentRegionAvail().x / cell));
  int column = 0;
  for (const auto& path : picker_.pictures()) {
    const std::string shown = std::filesystem::relative(path, picker_.folder()).string();
    ImGui::BeginGroup();
    const bool clicked = thumbnail(path.string(), side);
    // Wraps a long name at the thumbnail's width, so that it does not widen its column.
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + side);
    ImGui::TextUnformatted(shown.c_str());
    ImGui::PopTextWrapPos();
    ImGui::EndGroup();
    // The loop stops at once because pick may change the list it walks. The group is already
    // closed, so ImGui's begin and end calls stay paired.
    if (clicked) {
      picker_.pick(path);
      break;
    }
    // Keeps the next tile on this row; after the last column the call is left out and a new row
    // starts.
    if (++column < columns) ImGui::SameLine();
    else column = 0;
  }
  ImGui::End();
}

void GuiPainter::present() {
  if (!ImGui::GetCurrentContext()) return;
  feedPointer();
  drawChooser();
  ImDrawList& list = *ImGui::GetBackgroundDrawList();
  const std::vector<DrawItem> items = ui_.drawList();
  // The game's canvases, the immediate-mode pass, then the overlays above both.
  for (const DrawItem& item : items)
    if (!item.overImmediateGui) paint(list, item);
  for (const GuiItem& item : ui_.gui().lastFrame()) {
    if (item.kind == GuiItemKind::Button) fill(list, item.rect, 0, {}, colour(item.style.background));
    text(list, item.rect, item.text, item.style.fontSize, item.style.alignment, colour(item.style.textColor));
  }
  for (const DrawItem& item : items)
    if (item.overImmediateGui) paint(list, item);
}

namespace {
// A round picture or rectangle: the ellipse inside the rectangle (a circle when it is square).
void roundItem(ImDrawList& list, const DrawItem& item, ImTextureID texture, ImU32 c) {
  const ScreenRect& r = item.rect;
  // A square of 100 gets a radius of 50, a circle. A rectangle of 200 by 100 also gets 50, so its
  // long sides keep a straight stretch.
  const float rounding = std::min(r.width, r.height) * 0.5f;
  const ImVec2 min{r.x, r.y}, max{r.x + r.width, r.y + r.height};
  if (texture) list.AddImageRounded(texture, min, max, {item.uvMin.x, 1 - item.uvMax.y}, {item.uvMax.x, 1 - item.uvMin.y}, c, rounding);
  else list.AddRectFilled(min, max, c, rounding);
}
}  // namespace

void GuiPainter::paint(ImDrawList& list, const DrawItem& item) {
  // Stays 0 for a picture that has no texture, which is then drawn as a plain shape in the item's
  // colour.
  const uint64_t texture = item.kind == DrawKind::Picture && textures_ ? textures_(item.picture) : 0;
  if (item.round && item.kind != DrawKind::Text)
    roundItem(list, item, reinterpret_cast<ImTextureID>(static_cast<uintptr_t>(texture)), colour(item.color));
  else if (item.kind == DrawKind::Text)
    text(list, item.rect, item.text, item.fontSize, item.alignment, colour(item.color));
  else if (texture)
    picture(list, item, reinterpret_cast<ImTextureID>(static_cast<uintptr_t>(texture)), colour(item.color));
  else
    fill(list, item.rect, item.rotation, item.pivot, colour(item.color));
}

}  // namespace ravo
