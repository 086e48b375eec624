// envlaunch: starts the application named after the name it was started under.
#include "launchers/envlaunch.h"

int main(int argc, char** argv) { return RunEnvlaunch(argc, argv); }
