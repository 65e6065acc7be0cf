#include "app/gui_painter.h"

#include <imgui.h>

#include <cmath>

#include "platform/input/input.h"
#include "platform/packages/picture_picker.h"
#include "platform/ui/ui_system.h"

namespace ravo {

namespace {

ImU32 colour(const Color& c) {
  auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  return IM_COL32(byte(c.r), byte(c.g), byte(c.b), byte(c.a));
}

// Corner of a rectangle turned `degrees` counter-clockwise (as seen on screen) about `pivot`.
ImVec2 turned(float x, float y, Vec2 pivot, float degrees) {
  const float a = -degrees * kDegToRad;  // screen y grows downwards
  const float dx = x - pivot.x, dy = y - pivot.y;
  return {pivot.x + dx * std::cos(a) - dy * std::sin(a), pivot.y + dx * std::sin(a) + dy * std::cos(a)};
}

void fill(ImDrawList& list, const ScreenRect& r, float rotation, Vec2 pivot, ImU32 c) {
  if (rotation == 0) {
    list.AddRectFilled({r.x, r.y}, {r.x + r.width, r.y + r.height}, c);
    return;
  }
  list.AddQuadFilled(turned(r.x, r.y, pivot, rotation), turned(r.x + r.width, r.y, pivot, rotation),
                     turned(r.x + r.width, r.y + r.height, pivot, rotation), turned(r.x, r.y + r.height, pivot, rotation), c);
}

void text(ImDrawList& list, const ScreenRect& r, const std::string& s, float size, TextAlignment align, ImU32 c) {
  if (s.empty() || size <= 0) return;
  ImFont* font = ImGui::GetFont();
  const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, r.width, s.c_str());
  const int column = static_cast<int>(align) % 3, row = static_cast<int>(align) / 3;
  const float x = r.x + (r.width - extent.x) * 0.5f * static_cast<float>(column);
  const float y = r.y + (r.height - extent.y) * 0.5f * static_cast<float>(row);
  list.AddText(font, size, {x, y}, c, s.c_str(), nullptr, r.width);
}

}  // namespace

void GuiPainter::feedPointer() {
  ImGuiIO& io = ImGui::GetIO();
  const Touch* finger = input_.touches().empty() ? nullptr : &input_.touches().front();
  const Vec2 at = finger ? finger->position : input_.mousePosition();
  io.MousePos = {at.x, at.y};
  io.MouseDown[0] = finger ? (finger->phase != TouchPhase::Ended && finger->phase != TouchPhase::Cancelled) : input_.mouseHeld(0);
  io.MouseWheel = input_.scroll();
}

void GuiPainter::drawChooser() {
  if (!picker_.isOpen()) return;
  const ImGuiIO& io = ImGui::GetIO();
  ImGui::SetNextWindowPos({io.DisplaySize.x * 0.15f, io.DisplaySize.y * 0.1f}, ImGuiCond_Appearing);
  ImGui::SetNextWindowSize({io.DisplaySize.x * 0.7f, io.DisplaySize.y * 0.8f}, ImGuiCond_Appearing);
  if (!ImGui::Begin("Choose a picture", nullptr, ImGuiWindowFlags_NoCollapse)) {
    ImGui::End();
    return;
  }
  ImGui::TextUnformatted(picker_.folder().string().c_str());
  if (ImGui::Button("Cancel")) picker_.cancel();
  ImGui::Separator();
  if (picker_.pictures().empty()) ImGui::TextUnformatted("No PNG or JPEG pictures in this folder.");
  for (const auto& path : picker_.pictures()) {
    const std::string shown = std::filesystem::relative(path, picker_.folder()).string();
    if (ImGui::Selectable(shown.c_str())) {
      picker_.pick(path);
      break;
    }
  }
  ImGui::End();
}

void GuiPainter::render() {
  if (!ImGui::GetCurrentContext()) return;
  ImGui::GetIO().IniFilename = nullptr;  // no imgui.ini left in the player's working folder
  feedPointer();
  drawChooser();
  ImDrawList& list = *ImGui::GetBackgroundDrawList();
  for (const DrawItem& item : ui_.drawList()) {
    if (item.kind == DrawKind::Text)
      text(list, item.rect, item.text, item.fontSize, item.alignment, colour(item.color));
    else
      fill(list, item.rect, item.rotation, item.pivot, colour(item.color));
  }
  for (const GuiItem& item : ui_.gui().lastFrame()) {
    if (item.kind == GuiItemKind::Button) fill(list, item.rect, 0, {}, colour(item.style.background));
    text(list, item.rect, item.text, item.style.fontSize, item.style.alignment, colour(item.style.textColor));
  }
}

}  // namespace ravo
