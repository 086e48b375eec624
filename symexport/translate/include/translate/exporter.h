#pragma once
// The export of a symbol-model document into the document model of the
// schematic files: the whole design (symbols and sheets), the symbols of the
// top-level library, or one symbol in the symbol editor's coordinates. One
// exporter serves one call: it loads what stands in the output project as a
// reference (to keep its ids), walks libraries, cells, views, symbols and
// pages, and adds to the caller's document only what it has fully built.
// Failures are exceptions of the standard family (the entry points of
// entry_points.h report them).
#include <ctime>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "edif/document.h"
#include "sk/model.h"
#include "sk/translators.h"
#include "translate/attributes.h"
#include "translate/id_trans.h"
#include "translate/netlist.h"
#include "translate/page_exporter.h"

namespace sk {

// The header of a symbol or sheet: D (the translated box), Z (for sheet size
// 10 the size type that fits the box), Y, K and |R (the clock's `now`), i, V
// (54 high resolution, 53 case-sensitive, else 51) and F "Case" when
// case-sensitive.
std::shared_ptr<CHeader> MakeHeader(const std::string& name, const cpp::CBox& box, const ITrans& trans, int lastUsedId,
                                    int blockType, int sheetSize, bool caseSensitive, bool highResolution,
                                    std::time_t now);

class CExporter {
 public:
  CExporter(const edif::CEdifDocument& document, std::string outputDirectory, bool partsDatabase,
            bool highResolution, CDoc& target);
  CExporter(const CExporter&) = delete;
  CExporter& operator=(const CExporter&) = delete;

  // Symbols and sheets of the top-level library.
  void ExportSchematic();
  // The top-level library's cells whose leaf name is in the list (all for an empty list).
  void ExportSymbols(const std::vector<std::string>& names);
  // The symbols of the view the name finds, in the editor's coordinates.
  void ExportSymbol(const std::string& name);

 private:
  const edif::CLibrary& TopLevelLibrary() const;
  void ExportLibrary(const edif::CLibrary& library, const std::set<std::string>& filter, bool withDiagrams,
                     CLibrary& target);
  void ExportCell(const edif::CLibrary& library, const edif::CCell& cell, bool withDiagrams, CCell& target);
  void ExportDiagram(const edif::CLibrary& library, const std::string& cellName, const edif::CDiagram& diagram,
                     CDiagram& target);
  void ExportSymbol(const edif::CLibrary& library, const edif::CView& view, const edif::CSymbol& symbol,
                    CSymbol& target, bool editorForm);
  void ExportSymbolAttributes(const edif::CSymbol& symbol, const ITrans& trans, CSymbol& target) const;
  void ExportSymbolNameLabel(const edif::CSymbol& symbol, const ITrans& trans, CSymbol& target) const;

  const edif::CEdifDocument& document_;
  const std::string outputDirectory_;
  const bool partsDatabase_;
  const bool highResolution_;
  CDoc& target_;
  std::unique_ptr<CNetlistGenerator> netlists_;
  std::unique_ptr<CIdTrans> ids_;
  std::unique_ptr<CReferenceIndex> references_;  // what the sheets take over from the files overwritten
  CaseKeptNames caseKept_;
};

}  // namespace sk
