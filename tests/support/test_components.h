// Component types for the engine's own tests: a recorder of handler calls and a holder of one
// field of every kind the registry supports.
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/reflection.h"
#include "platform/core/spinner.h"

namespace ravo::test {

// Every handler call, as "name:handler", in call order (shared by all recorders).
std::vector<std::string>& recorded();

class Recorder : public Component {
 public:
  std::string label = "r";
  bool deactivateSelfInFrame = false;  // turns its own object off in its first onFrame
  int frames = 0;
  std::string history;  // this recorder's own handler calls, space-separated
  int pings = 0;        // Ping calls

  void Ping();              // logs "ping <label>"
  void StartCountdown();    // a sequence: logs "tick N" for N = 3, 2, 1 one second apart
  void StartFrameSteps();   // a sequence: logs "step N" on three consecutive frames
  void StartEndOfFrame();   // a sequence: logs "end of frame <frame>" at the end of the frame

  static void describe(TypeBuilder<Recorder>& t);

 protected:
  void onCreated() override;
  void onEnabled() override;
  void onFirstFrame() override;
  void onPhysicsStep() override;
  void onFrame() override;
  void onAfterUpdates() override;
  void onImmediateGui() override;
  void onDisabled() override;
  void onDestroyed() override;

 private:
  void note(const char* handler);
  Sequence countdown();
  Sequence frameSteps();
  Sequence endOfFrameNote();
};

// Opens the picture chooser and logs what it hands back: "picked PATH WxH".
class PictureTaker : public Component {
 public:
  void Open();
  static void describe(TypeBuilder<PictureTaker>& t);
};

enum class Mode { Slow, Fast };

struct Settings {
  float speed = 1;
  std::string label;
  static void describe(TypeBuilder<Settings>& t);
};

class Holder : public Component {
 public:
  bool flag = false;
  int count = 0;
  float amount = 0;
  std::string text;
  Vec3 offset;
  Quat turn;
  Color tint;
  Mode mode = Mode::Slow;
  Settings settings;
  Ref<Object> target;
  Ref<Spinner> spinner;
  std::vector<Ref<Object>> list;
  TemplateRef prefab;

  static void describe(TypeBuilder<Holder>& t);
};

void registerTestTypes();  // once per process; also registers the engine's own types

}  // namespace ravo::test
