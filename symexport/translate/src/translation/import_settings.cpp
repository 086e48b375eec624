// The import settings of the current run, as the program set them from its switches.
#include "app/export_config.h"
#include "translate/importer.h"

namespace sk {

ImportSettings CurrentImportSettings() { return ImportSettings{CImportConfig::Instance().IsLoadSymeditSymbol()}; }

}  // namespace sk
