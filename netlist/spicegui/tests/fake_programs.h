#pragma once
// Fake simulators for the launcher tests: small shell scripts that append
// one line per start to a log ("<name> <working folder> <arguments...>").
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "testkit/test_files.h"

namespace wirebench::testing {

inline void WriteFakeProgram(const std::filesystem::path& path, const std::filesystem::path& log) {
  testkit::WriteWholeFile(path, "#!/bin/sh\necho \"" + path.filename().string() + " $PWD $*\" >> '" + log.string() +
                                    "'\n");
  ::chmod(path.c_str(), 0755);
}

// An ICAPSdir with icaps and IS/spice4.
inline void WriteFakeIcaps(const std::filesystem::path& icapsDir, const std::filesystem::path& log) {
  WriteFakeProgram(icapsDir / "icaps", log);
  WriteFakeProgram(icapsDir / "IS" / "spice4", log);
}

}  // namespace wirebench::testing
