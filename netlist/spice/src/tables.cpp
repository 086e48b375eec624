// The program-wide tables of one netlister run.
#include <spice/tables.h>

std::map<std::string, std::string> shuntAliases;
std::map<std::string, std::string> globalNodes;
std::map<std::string, std::string> nodeNetNames;

void ClearNetlisterTables() {
  shuntAliases.clear();
  globalNodes.clear();
  nodeNetNames.clear();
}
