// The game's own main with the engine's test component types added, for console-script tests.
#include "app/ravo_main.h"
#include "support/test_components.h"

int main(int argc, char** argv) {
  ravo::test::registerTestTypes();
  return ravo::ravoMain(argc, argv);
}
