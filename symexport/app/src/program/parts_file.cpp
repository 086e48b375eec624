// The parts-database file: not part of this build yet.
#include "app/parts_file.h"

#include <iostream>

bool WritePartsFile(const edif::CEdifDocument&, const std::string&, const std::string&, bool, bool,
                    const std::string&, const std::string&, const std::string&, const std::vector<std::string>&,
                    const std::string&, const std::string&, int, const std::string&, const std::string&, bool) {
  std::cerr << "WritePartsFile is not available yet\n";
  return false;
}
