// The menu through a real World on the flow test content, where the console cannot look: the
// materials a picture paints, the clicks the buttons play, and a gameplay scene that fails to load.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/game_setup.h"
#include "flow/menu_manager.h"
#include "platform/core/application.h"
#include "platform/core/content.h"
#include "platform/core/log.h"
#include "platform/packages/outside/address_opener.h"
#include "support/temp_content.h"

namespace ravo {
namespace {

// Counts the clips the mixer starts.
class CountingDevice final : public SoundDevice {
 public:
  std::vector<std::string> played;
  uint64_t play(const AudioClip& clip, bool, double) override {
    played.push_back(clip.name);
    return played.size();
  }
  void update(uint64_t, const Vec3&, bool, float, float, float, float) override {}
  bool finished(uint64_t) override { return true; }
  void stop(uint64_t) override {}
  void listener(const Vec3&, const Vec3&, const Vec3&) override {}
};

// A 2 x 2 picture of one colour, written as PNG.
std::filesystem::path writePicture(const std::filesystem::path& file, uint8_t red) {
  TextureImage image{2, 2, {}};
  for (int i = 0; i < 4; ++i) image.rgba.insert(image.rgba.end(), {red, 40, 200, 255});
  EXPECT_TRUE(writePng(file, image));
  return file;
}

// The world is made by start() and not in SetUp, so that a test can first write preferences or
// change the copied content. The stores and libraries belong to the fixture and outlive a world,
// which lets a test start a second one on them.
class Menu : public ::testing::Test {
 protected:
  void SetUp() override {
    registerAllTypes();
    // A test works on its own copy of the content, so it can add or delete scenes without touching
    // the others.
    std::filesystem::copy(FLOW_TEST_CONTENT, temp.root(), std::filesystem::copy_options::recursive);
    std::filesystem::create_directories(temp.root() / "pictures");
  }
  // The mixer was built on a reference to the world, so it is taken out and destroyed first. With
  // no world there is nothing to do, which lets a test call this by hand before the framework
  // does.
  void TearDown() override {
    if (!world) return;
    world->unloadScene();
    world->removeModule(mixer.get());
    mixer.reset();
    world.reset();
  }

  // Starts the menu scene on the store as the test left it.
  void start() {
    world = std::make_unique<World>(readProjectSettings(temp.root()), Content(temp.root()));
    world->provide<StoredPreferences>(&prefs);
    world->provide<MaterialLibrary>(&materials);
    world->provide<ApplicationInfo>(&application);
    world->provide<AddressOpener>(&addresses);
    world->provide<PicturePicker>(&picker);
    clips.declareTo(world->content());
    auto owned = std::make_unique<CountingDevice>();
    // The mixer takes ownership of the device; this pointer is for looking at what was played and
    // is valid as long as the mixer.
    device = owned.get();
    mixer = std::make_unique<AudioMixer>(*world, clips, std::move(owned));
    world->addModule(mixer.get());
    ASSERT_TRUE(world->loadScene("GameMenu"));
    frames(2);
    menu = world->findFirst<MenuManager>();
    ASSERT_NE(menu, nullptr);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      world->runFrame(1.0 / 60);
      // The loader is not provided to the world, so it is driven by hand after each frame.
      loader.poll();
    }
  }
  std::filesystem::path picture(const std::string& name, uint8_t red) {
    return writePicture(temp.root() / "pictures" / name, red);
  }
  void pick(const std::filesystem::path& file) {
    // The menu opens the request that the picker then answers, so this comes first; the frame at
    // the end also polls the loader, before the caller looks at the materials.
    menu->CariGambarBody();
    ASSERT_TRUE(picker.pick(file));
    frames(1);
  }
  const MaterialDesc& material(const std::string& name) { return materials.material(name); }

  // `temp` comes first because the initialisers of `materials` and `picker` use its root, and
  // members are initialised in order of declaration.
  test::TempContent temp;
  StoredPreferences prefs;
  MaterialLibrary materials{temp.root()};
  ApplicationInfo application{"Ravo Drive", "9.8.7", "com.ravo.drive"};
  AddressOpener addresses{false};
  PictureLoader loader{false};
  PicturePicker picker{loader, temp.root() / "pictures"};
  ClipLibrary clips;
  CountingDevice* device = nullptr;
  std::unique_ptr<World> world;
  std::unique_ptr<AudioMixer> mixer;
  MenuManager* menu = nullptr;
};

TEST_F(Menu, APickPaintsTheBodyAtOnceAndTheGlassAtTheNextShowing) {
  start();
  const std::string path = picture("red.png", 220).string();
  pick(path);
  EXPECT_EQ(material("RedBody").mainTexture, path);
  EXPECT_EQ(material("RedBody").color, Color::white());  // the picture is not tinted by the paint
  EXPECT_EQ(material("RedGlass").mainTexture, "");
  ASSERT_NE(materials.texture(path), nullptr);
  EXPECT_EQ(materials.texture(path)->width, 2);
  EXPECT_EQ(prefs.readString("Gambar0"), path);

  // Going to the next vehicle and back shows vehicle 0 afresh, and that is when its glass takes
  // the picture.
  menu->NextCar();
  menu->PrevCar();
  EXPECT_EQ(material("RedGlass").mainTexture, path);
}

TEST_F(Menu, ALaterPickForTheSameVehicleLeavesTheGlassOnTheEarlierPictureUntilShownAgain) {
  start();
  const std::string first = picture("first.png", 10).string();
  const std::string second = picture("second.png", 250).string();
  pick(first);
  menu->NextCar();
  menu->PrevCar();
  pick(second);
  EXPECT_EQ(material("RedBody").mainTexture, second);
  EXPECT_EQ(material("RedGlass").mainTexture, first);
  // The earlier picture is still held with its own pixels, as the glass goes on using it.
  EXPECT_EQ(materials.texture(first)->rgba[0], 10);
}

TEST_F(Menu, BrowsingAppliesEachVehiclesOwnStoredPicture) {
  const std::string green = picture("green.png", 1).string();
  const std::string blue = picture("blue.png", 2).string();
  prefs.writeString("Gambar1", green);
  prefs.writeString("Gambar2", blue);
  start();
  EXPECT_EQ(material("RedBody").mainTexture, "");
  menu->NextCar();
  EXPECT_EQ(material("GreenBody").mainTexture, green);
  EXPECT_EQ(material("GreenGlass").mainTexture, green);
  // Not yet shown, so not yet painted, though its picture was stored before the start.
  EXPECT_EQ(material("BlueBody").mainTexture, "");
  menu->NextCar();
  EXPECT_EQ(material("BlueBody").mainTexture, blue);
  EXPECT_EQ(prefs.readString("Gambar1"), green);
}

TEST_F(Menu, AStoredPictureThatCannotBeReadLeavesTheVehiclesOwnPaint) {
  std::ofstream(temp.root() / "pictures" / "notes.png") << "not a picture";
  for (const std::string file : {"gone.png", "notes.png"}) {
    const std::string path = (temp.root() / "pictures" / file).string();
    prefs.writeString("Gambar0", path);
    start();
    EXPECT_EQ(material("RedBody").mainTexture, "") << file;
    EXPECT_EQ(material("RedBody").color, (Color{0.8f, 0.1f, 0.1f, 1})) << file;
    EXPECT_EQ(prefs.readString("Gambar0"), path) << file;
    // Ends this world so that start() can build the next one on the same preferences and
    // materials; after the last round the framework's own call finds no world.
    TearDown();
  }
}

TEST_F(Menu, APickWithAStoredIndexOutsideTheListPaintsAndStoresVehicleZero) {
  // 7 is past the list of vehicles 0 to 2. The menu falls back to 0, and the picture must be
  // stored under that index, not under Gambar7.
  prefs.writeInt("CarID", 7);
  start();
  const std::string path = picture("p.png", 5).string();
  pick(path);
  EXPECT_EQ(menu->ID, 0);
  EXPECT_EQ(prefs.readString("Gambar0"), path);
  EXPECT_FALSE(prefs.hasKey("Gambar7"));
  EXPECT_EQ(material("RedBody").mainTexture, path);
}

// The vehicle index is refused outside the list from a scene file as from the console: the
// menu never runs with an index it cannot show.
TEST_F(Menu, ASceneWithAVehicleIndexOutsideTheListIsRefused) {
  const std::filesystem::path scenes = temp.root() / "scenes";
  Json scene = readJsonFile(scenes / "GameMenu.json");
  // Searches depth first for a MenuManager, sets its ID to 3, one past the last index, and returns
  // true so that the search ends at every level.
  const std::function<bool(Json&)> setId = [&](Json& object) {
    if (object.contains("components"))
      for (Json& component : object["components"])
        if (component["type"] == "MenuManager") return (component["ID"] = 3), true;
    if (object.contains("children"))
      for (Json& child : object["children"])
        if (setId(child)) return true;
    return false;
  };
  for (Json& object : scene["objects"])
    if (setId(object)) break;
  // Goes to a file of its own, so start() still loads the good menu and there is a scene to stay
  // in when this one is refused.
  std::ofstream(scenes / "GameMenuBadId.json") << scene.dump();
  start();
  std::vector<std::string> log;
  // Added after start() so that `log` holds what the failed load says and nothing earlier; removed
  // again before `log`, which it writes to, goes out of scope.
  const int sink = addLogSink([&](LogLevel, std::string_view text) { log.emplace_back(text); });
  EXPECT_FALSE(world->loadScene("GameMenuBadId"));
  removeLogSink(sink);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("MenuManager.ID: 3 is not a vehicle index (0..2)"), std::string::npos) << log[0];
  EXPECT_EQ(world->sceneName(), "GameMenu");
}

TEST_F(Menu, EveryButtonThatClicksPlaysOneClick) {
  start();
  // Called by name, as a button's binding calls them; NextCar three times ends at the last one.
  for (const char* name : {"NextCar", "NextCar", "NextCar", "PrevCar", "TombolSettings", "TombolGarage",
                           "TombolMap", "SelectCar", "SetirKiri", "GraphicHigh", "TrafficLow", "PlayAudio"}) {
    // Drops what the start or the press before it played. The whole list is compared, so a second
    // click or another clip fails as well.
    device->played.clear();
    menu->type().operation(name)->call(menu);
    frames(1);
    EXPECT_EQ(device->played, std::vector<std::string>{"click"}) << name;
  }
}

TEST_F(Menu, TwoPressesInOneFrameLeaveOneVehicleOnShow) {
  start();
  // Red to Green to Blue within one frame: the tag search afterwards must find Blue alone, neither
  // the Red that was showing nor the Green passed over.
  menu->NextCar();
  menu->NextCar();
  frames(1);
  const std::vector<Object*> shown = world->findAllWithTag("Player");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0]->name(), "Blue");
}

TEST_F(Menu, AGameplaySceneThatFailsToLoadReturnsToTheShowroom) {
  std::filesystem::remove(temp.root() / "scenes" / "GamePlay.json");
  start();
  menu->TombolMap();
  menu->KeTiga();
  frames(70);
  EXPECT_EQ(world->sceneName(), "GameMenu");
  EXPECT_FALSE(world->findByPath("/Canvas/Loading")->activeSelf());
  EXPECT_TRUE(world->findByPath("/Canvas/Garage")->activeSelf());
  EXPECT_EQ(prefs.readString("Kota"), "tiga");
  // The player can try again.
  std::filesystem::copy(std::filesystem::path(FLOW_TEST_CONTENT) / "scenes" / "GamePlay.json",
                        temp.root() / "scenes" / "GamePlay.json");
  // The city chosen before the failure is still stored, so pressing play is enough, and the same
  // world now finds the restored file.
  menu->TombolPlay();
  frames(70);
  EXPECT_EQ(world->sceneName(), "GamePlay");
}

TEST_F(Menu, GantiSceneLoadsTheNamedSceneWithoutTheLoadingPanel) {
  start();
  menu->GantiScene("GamePlay");
  EXPECT_FALSE(world->findByPath("/Canvas/Loading")->activeSelf());
  // One frame is enough here, against the 70 given to the way through the loading panel.
  frames(1);
  EXPECT_EQ(world->sceneName(), "GamePlay");
}

TEST_F(Menu, TitleAndVersionComeFromTheApplication) {
  start();
  EXPECT_EQ(menu->Judul->text, "Ravo Drive");
  EXPECT_EQ(menu->Versi->text, "9.8.7");
}

}  // namespace
}  // namespace ravo
