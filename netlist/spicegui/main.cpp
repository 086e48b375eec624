// wirebench: the SPICE netlister's front end; with the letter j it runs the
// netlister once without a window.
#include <spice/CSpiceGen.h>
#include <spicegui/app.h>

#include <cstdio>

int main(int argc, char** argv) {
  return wirebench::RunWirebench(argc, argv, RunSpiceNetlister, [](wirebench::CWirebenchApp&) {
    std::fputs("wirebench: the property sheet is not available; ask for a batch run with -j\n", stderr);
    return wirebench::kExitFailure;
  });
}
