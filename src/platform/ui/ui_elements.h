// Retained UI elements: components on objects that place and look like parts of the screen.
//
// A Canvas object is the top of a UI tree; it spans the screen and scales its contents from a
// reference resolution. Every object below it with a UiRect gets a rectangle computed from its
// parent's. Images, Texts (here) and Buttons, Sliders, EventTriggers (ui_controls.h) sit on
// those objects. UiGroups fade, disable and let pointers through whole subtrees.
//
// Units: "reference pixels" are pixels of the canvas's reference resolution; the canvas scale
// turns them into screen pixels. Inside the canvas y grows upwards from the lower-left corner
// (offsets are lower-left and upper-right corners); on screen (ScreenRect, pointers, the draw
// list) the origin is the top-left corner and y grows downwards.
//
// Sections: screen places, fraction, canvas, rectangle, image, text, group.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace ravo {

// ============================================================================ screen places

// A rectangle on screen: pixels, origin top-left, y down.
struct ScreenRect {
  float x = 0, y = 0;           // top-left corner
  float width = 0, height = 0;
  bool contains(Vec2 p) const;  // edges included
  Vec2 center() const { return {x + width / 2, y + height / 2}; }
  bool operator==(const ScreenRect&) const = default;
};

// Where an element is on screen.
struct Placement {
  ScreenRect rect;               // unrotated
  Vec2 pivot;                    // screen pixels, the turning point
  float rotation = 0;            // degrees, counter-clockwise on screen
  bool contains(Vec2 p) const;   // rotation taken into account
};

// ============================================================================ fraction

// A number kept in 0..1 whichever way it is set (code, scene file, console).
class Fraction {
 public:
  Fraction(float v = 1) { set(v); }  // NOLINT: reads naturally as `opacity = 0.5f`
  float get() const { return value_; }
  void set(float v) { value_ = clamp01(v); }

 private:
  float value_ = 1;
};

template <>
struct FieldCodec<Fraction> {
  static const char* label() { return "fraction"; }
  static Json save(const Fraction& v, SaveContext&) { return v.get(); }
  static void load(Fraction& v, const Json& j, LoadContext&) { v.set(detail::readFloat(j)); }
};

// ============================================================================ canvas

// Canvases of this sort order and above are the program's own overlays (advertisements, which
// stand for a network's views above the game): drawn over the immediate-mode pass as well.
inline constexpr int kOverImmediateGui = 1000;

// The top of a UI tree. A Canvas below another Canvas is an ordinary part of the outer one.
class Canvas : public Component {
 public:
  float referenceWidth = 1280;   // reference pixels
  float referenceHeight = 720;   // reference pixels
  float matchWidthOrHeight = 0.5f;  // 0: scale by width, 1: by height, between: blended
  int sortOrder = 0;             // higher canvases draw on top and get pointers first

  float scale() const;           // screen pixels per reference pixel, from World::screen()
  Vec2 size() const;             // the screen's size in reference pixels

  static void describe(TypeBuilder<Canvas>& t);
};

// ============================================================================ rectangle

// Where an element sits in its parent's rectangle: anchors pick a part of the parent (0..1 of
// its width and height), offsets move the corners from there. Rotation turns the element's look
// and pointer area about its pivot; children are laid out in the unrotated rectangle.
class UiRect : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};    // 0..1 of the parent, lower-left anchor
  Vec2 anchorMax{0.5f, 0.5f};    // 0..1 of the parent, upper-right anchor
  Vec2 pivot{0.5f, 0.5f};        // 0..1 of this rectangle, the turning point
  Vec2 offsetMin{-50, -50};      // reference pixels from the lower-left anchor to the corner
  Vec2 offsetMax{50, 50};        // reference pixels from the upper-right anchor to the corner
  float rotation = 0;            // degrees, counter-clockwise on screen

  Canvas* canvas() const;        // the canvas above (or on) this object; null when none
  Placement placement() const;   // worked out down from the canvas; empty when there is none
  ScreenRect screenRect() const { return placement().rect; }  // unrotated

  // The steps of placement, for placing a whole tree at once (UiSystem): the corners, in
  // reference pixels with y up, inside a parent with corners parentMin and parentMax...
  void cornersIn(Vec2 parentMin, Vec2 parentMax, Vec2& min, Vec2& max) const;
  // ...and where such corners land on the screen of a canvas of that scale and height.
  Placement place(Vec2 min, Vec2 max, float scale, float canvasHeight) const;

  static void describe(TypeBuilder<UiRect>& t);
};

// ============================================================================ image

enum class ImageKind { Simple, Filled };
enum class FillDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

// A coloured rectangle, or a picture (content/textures/NAME.json) tinted by the colour. A filled
// image shows only `fillAmount` of itself, from the side `fillDirection` starts at.
class Image : public Component {
 public:
  Color color = Color::white();
  TextureRef picture;            // none: a plain rectangle
  ImageKind kind = ImageKind::Simple;
  Fraction fillAmount = 1;       // 0..1, used when kind is Filled
  FillDirection fillDirection = FillDirection::LeftToRight;
  bool catchesPointer = true;    // pointers hit it (and stop here) when true
  bool round = false;            // drawn as the ellipse inside its rectangle, unturned (a round minimap)

  static void describe(TypeBuilder<Image>& t);
};

// ============================================================================ text

enum class TextAlignment {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight
};

// A text; with a `label`, the text of that key in the player's language (labels.h), set when the
// text is created.
class Text : public Component {
 public:
  std::string text;
  std::string label;             // key in the labels table; "" = `text` as given
  float size = 24;               // reference pixels, the font's line height
  Color color = Color::white();
  TextAlignment alignment = TextAlignment::MiddleCenter;
  bool catchesPointer = false;   // labels let pointers reach what they label

  static void describe(TypeBuilder<Text>& t);

 protected:
  void onCreated() override;
};

// ============================================================================ group

// Applies to its object and everything below: opacity multiplies, interactable and
// blocksPointer switched off anywhere above an element switch them off for it. A group with
// ownOpacity starts the opacity afresh: the groups above do not fade what is below it (a button
// that must stay in sight inside a panel faded out), while interactable and blocksPointer still
// come from above.
class UiGroup : public Component {
 public:
  Fraction opacity = 1;          // 0..1; a value set outside reads back clamped
  bool ownOpacity = false;       // true: `opacity` replaces that of the groups above
  bool interactable = true;      // off: buttons and sliders below ignore pointers
  bool blocksPointer = true;     // off: pointers pass through everything below

  static void describe(TypeBuilder<UiGroup>& t);
};

// What the groups above an object (and on it) add up to.
struct GroupEffect {
  float opacity = 1;
  bool interactable = true;
  bool blocksPointer = true;
  void add(const Object& o);     // adds the enabled groups on o itself
};
GroupEffect groupEffectOn(const Object& object);

}  // namespace ravo
