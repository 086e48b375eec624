// symconv: opens its command line in the schematic editor, or else in the
// older symbol editor.
#include "launchers/symconv.h"

int main(int argc, char** argv) { return symconv::RunSymconv(argc, argv); }
