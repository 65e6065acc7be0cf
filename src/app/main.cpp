/*
 * The process entry point: it passes its arguments to ravoMain and exits with the result.
 */
#include "app/ravo_main.h"

int main(int argc, char** argv) { return ravo::ravoMain(argc, argv); }
