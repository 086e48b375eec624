// symedit, the symbol editor.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "editor/Streams.h"
#include "port/command_line.h"
#include "port/fatal_guard.h"
#include "symedit/CommandLine.h"
#include "symedit/Program.h"

int main(int argc, char** argv) {
  // A window run is not guarded, yet its saves must fail, not end the
  // session, under a file-size limit, and a stopped session leaves no
  // temporary file.
  port::GuardFileWrites();
  if (const std::optional<int> answered =
          port::AnswerStandardRequest(argc, argv, "symedit", [] { std::fputs(symedit::UsageText(), stdout); }))
    return *answered;
  symedit::CommandLineOptions options;
  if (!symedit::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc), options,
                                 symedit::ReportCommandLineError))
    return 1;
  const bool gui = (options.script.empty() && options.command.empty()) || options.gui;
  const int code = gui ? symedit::run(options, true, argc, argv) : symedit::runGuarded(options, false, argc, argv);
  bsc::close_streams();
  return code < 0 ? 255 : code;
}
