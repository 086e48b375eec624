// Messages as lines on standard error.
#include "spicegui/reporter.h"

#include <cstdio>

namespace wirebench {

void StderrReporter::Report(const std::string& message) {
  std::fflush(stdout);
  std::fprintf(stderr, "%s\n", message.c_str());
  std::fflush(stderr);
}

}  // namespace wirebench
