// The program's entry: reads the command line and starts the chosen host.
#pragma once

namespace ravo {
int ravoMain(int argc, char** argv);
}
