// skcopy SRC DST [--notimestamp]: loads the project in SRC (all of it) and
// saves it into DST; exit 1 when either fails. A test and bench driver.
#include <filesystem>
#include <iostream>
#include <string>

#include "sk/project.h"
#include "sk/saver.h"

int main(int argc, char** argv) {
  const bool noTimestamp = argc == 4 && std::string(argv[3]) == "--notimestamp";
  if (argc != 3 && !noTimestamp) {
    std::cerr << "usage: skcopy SRC DST [--notimestamp]\n";
    return 2;
  }
  // A source that is no project folder would load as an empty project.
  std::error_code failure;
  if (!std::filesystem::is_directory(argv[1], failure)) {
    std::cerr << "skcopy: " << argv[1] << " is no project folder\n";
    return 1;
  }
  sk::CDoc doc;
  std::string error;
  if (!sk::LoadProject(argv[1], 0, doc, error, false)) {
    std::cerr << error << "\n";
    return 1;
  }
  return sk::SaveDocument(argv[2], doc, std::string(), false, noTimestamp, false) ? 0 : 1;
}
