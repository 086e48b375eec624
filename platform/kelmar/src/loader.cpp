// Reading the design file.
#include "model.h"

namespace Kelmar::detail {

std::unique_ptr<Database> LoadDatabase(const std::string&, const std::string& sourceName) {
  throw LoadError{sourceName + ": design files cannot be read yet"};
}

}  // namespace Kelmar::detail
