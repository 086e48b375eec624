// The process's one export and one import settings object.
#include "app/export_config.h"

namespace sk {

CExportConfig& CExportConfig::Instance() {
  static CExportConfig instance;
  return instance;
}

void CExportConfig::Set(bool caseSensitive, bool extStyles, bool saveSymeditSymbol) {
  impl_ = std::make_unique<Impl>(caseSensitive, extStyles, saveSymeditSymbol);
}

CImportConfig& CImportConfig::Instance() {
  static CImportConfig instance;
  return instance;
}

void CImportConfig::Set(bool loadSymeditSymbol) { impl_ = std::make_unique<Impl>(loadSymeditSymbol); }

}  // namespace sk
