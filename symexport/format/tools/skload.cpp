// skload PROJECTDIR [OPTIONS]: loads a project of the schematic product and
// prints its diagrams with their sheets, its libraries with their cells and
// symbol numbers, then the collected error text; exit 1 when the load failed.
// skload --ini DIR: prints the keywords and entries of a folder's settings.
// A test driver, not a deliverable.
#include <iostream>
#include <string>

#include "cpp/numbers.h"
#include "sk/inifile.h"
#include "sk/project.h"

namespace {

int Usage() {
  std::cerr << "usage: skload PROJECTDIR [OPTIONS]\n       skload --ini DIR\n";
  return 2;
}

int PrintSettings(const std::string& dir) {
  edif::sk::CInifile settings;
  const bool ok = edif::sk::ReadIniFile(dir, settings, false);
  if (!settings.Unreadable().empty()) std::cerr << settings.Unreadable() << '\n';
  for (const auto& [keyword, entries] : settings.GetTable())
    for (const auto& entry : entries) {
      std::cout << keyword;
      for (const std::string& field : entry) std::cout << " [" << field << "]";
      std::cout << "\n";
    }
  return ok && !settings.IsIncomplete() ? 0 : 1;
}

int PrintProject(const std::string& dir, int options) {
  sk::CDoc doc;
  std::string error;
  const bool ok = sk::LoadProject(dir, options, doc, error, true);
  for (const auto& diagram : doc.GetDiagrams()) {
    std::cout << "diagram " << diagram->GetName() << ":";
    for (const auto& page : diagram->GetPages()) std::cout << " " << page->GetSheetNumber();
    std::cout << "\n";
  }
  for (const auto& library : doc.GetLibraries()) {
    std::cout << "library " << library->GetName() << " kind " << library->GetKind() << ":";
    for (const auto& cell : library->GetCells()) {
      std::cout << " " << cell->GetName();
      for (const auto& [number, symbol] : cell->GetSymbols()) std::cout << "." << number;
    }
    std::cout << "\n";
  }
  if (!error.empty()) std::cout << error << "\n";
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--ini") return PrintSettings(argv[2]);
  if (argc < 2 || argc > 3 || std::string(argv[1]).rfind("--", 0) == 0) return Usage();
  int options = 0;
  if (argc == 3 && !cpp::TryParseInt(argv[2], options)) return Usage();
  return PrintProject(argv[1], options);
}
