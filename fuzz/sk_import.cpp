// Fuzz harness: the import of one ASCII symbol into the symbol editor's
// model. The first byte chooses the form (bit 1: the symbol-file form,
// bit 2: pin names keep their brackets); the rest is the symbol file. Any
// symbol that loads must import without a fault.
#include <cstddef>
#include <cstdint>
#include <iostream>
#include <sstream>
#include <string>

#include "../symexport/format/src/loaders.h"
#include "sk/geometry.h"
#include "sk/tables.h"
#include "translate/importer.h"

// The loaders' errors and the import's warnings write to the standard streams; silence them.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::cout.rdbuf(nullptr);
  std::cerr.rdbuf(nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool symbolFile = (data[0] & 1) != 0;
  const sk::ImportSettings settings{(data[0] & 2) != 0};
  std::istringstream in(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
  sk::CSymbol source;
  try {
    sk::detail::CSymbolStreamLoader loader(in, "fuzz", "fuzz.sym", 0);
    loader.Load(source);
  } catch (const sk::CLoadError&) {
    return 0;
  } catch (const sk::CParseError&) {
    return 0;
  } catch (const sk::CError&) {
    return 0;
  }
  const sk::CHeader* header = source.GetHeader();
  const bool highResolution = header && header->GetVersion() && header->GetVersion()->version == 54;
  edif::CSymbol symbol("fuzz");
  if (symbolFile) {
    const sk::CSymeditSymbolTranslator translator(1.0 / sk::SizeScale(highResolution),
                                                  1.0 / sk::LengthScale(highResolution));
    sk::CImporter::BuildSymbol(symbol, translator, source, 1, settings);
  } else {
    const sk::CSheetTranslator translator(1.0 / sk::SizeScale(highResolution), 1.0 / sk::LengthScale(highResolution),
                                          sk::GetSymbolBox(source));
    sk::CImporter::BuildSymbol(symbol, translator, source, 2, settings);
    sk::CImporter::WriteSymbolPinNumbers(source, 2, symbol);
  }
  return 0;
}
