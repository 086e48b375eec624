// wirebench: the SPICE netlister's front end. With the letter j it runs the
// netlister once without a window; otherwise it shows its property sheet.
#include <QApplication>

#include <port/fatal_guard.h>

#include <spice/CSpiceGen.h>
#include <spicegui/app.h>
#include <spicegui_qt/sheet.h>

#include <cstdio>

int main(int argc, char** argv) {
  port::GuardFileWrites();  // a file-size limit or a stop fails the run's files, never half-writes them
  // The netlister's own words and code: the batch run is the netlister's run.
  port::EndWhenMemoryRunsOut("Not enough memory to write the netlist", 2);
  return wirebench::RunWirebench(argc, argv, RunSpiceNetlister, [&argc, argv](wirebench::CWirebenchApp& app) {
    if (!wirebench::HasDisplay()) {
      std::fputs("wirebench: the property sheet needs a display (DISPLAY or WAYLAND_DISPLAY); for a run without "
                 "a window give the switches with -j and project_path as the last word\n",
                 stderr);
      return wirebench::kExitFailure;
    }
    QApplication qt(argc, argv);
    return wirebench::RunPropertySheet(app);
  });
}
