// Parameter files of subcircuit calls ("sym/<cell>.par", "sym/<cell>-param.txt").
#include "spice/CSpiceGen.h"

// Placeholder until the parameter-file lookup is written: no lines to insert,
// the call stays as it is.
std::string CSpiceGen::ReadInstanceParameters(std::string /*instance*/, std::string /*cell*/,
                                              std::string& /*callText*/) {
  return {};
}
