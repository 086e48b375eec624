// The exporter: the three works, the walk over libraries, cells, views,
// symbols and pages, the symbol headers and whole-symbol attributes; and the
// entry points that report its failures.
#include "translate/exporter.h"

#include <algorithm>
#include <climits>
#include <iostream>
#include <map>
#include <stdexcept>

#include "cpp/path.h"
#include "cpp/strings.h"
#include "edif/helpers.h"
#include "port/clock.h"
#include "sk/commit_journal.h"
#include "sk/errors.h"
#include "sk/pcb_data_updater.h"
#include "sk/project.h"
#include "sk/saver.h"
#include "sk/tables.h"
#include "translate/entry_points.h"
#include "translate/graphics.h"
#include "translate/pins.h"

namespace sk {

namespace {

// The name -symbolnames gives a cell by.
std::string CellKey(const edif::CCell& cell) { return cpp::GetLeafName(cpp::NormalizePath(cell.GetName())); }

// The match ignores case, so an attribute spelled Signal is caught by the entry SIGNAL in the
// lists of ExportSymbolAttributes.
bool NamedOneOf(const std::string& name, std::initializer_list<const char*> names) {
  for (const char* candidate : names)
    if (cpp::EqualNoCase(name, candidate)) return true;
  return false;
}

// One marked symbol is enough: the callers then take all symbols of the view, marked or not. A
// view without symbols gives false and yields no symbol output.
bool IsLocalSymbolView(const edif::CView& view) {
  for (const auto& symbol : view.GetSymbols())
    if (symbol->GetAttributes().existAttribute("PFD_LOCAL_SYMBOL", edif::CAttribute::kOwnerInternal)) return true;
  return false;
}

}  // namespace

// Builds the header records from one outline in two coordinate systems: the bounding box is
// written after trans has been applied, while a computed sheet size is measured on the box as the
// document holds it. The corners go out as least x, greatest y, greatest x, least y. Callers must
// therefore pass the untranslated outline.
std::shared_ptr<CHeader> MakeHeader(const std::string& name, const cpp::CBox& box, const ITrans& trans, int lastUsedId,
                                    int blockType, int sheetSize, bool caseSensitive, bool highResolution,
                                    std::time_t now) {
  auto header = std::make_shared<CHeader>();
  const cpp::CBox translated = trans.TranslateBox(box);
  header->SetBoundingBox(std::make_shared<D_line>(translated.GetMinX(), translated.GetMaxY(), translated.GetMaxX(),
                                                   translated.GetMinY()));
  // Sides measured in 64 bits: a box may span more than the int range.
  auto side = [](int from, int to) {
    // A side from -2000000000 to 2000000000 is 4000000000 long; the subtraction in long long holds
    // that, and the minimum brings it down to INT_MAX before the cast, which would otherwise give
    // a wrong length.
    return static_cast<int>(std::min<long long>(static_cast<long long>(to) - from, INT_MAX));
  };
  // The value 10 asks for a size worked out from the outline's width and height; another value is
  // written unchanged.
  const int size = sheetSize == 10 ? edif::get_sheet_size_type(side(box.GetMinX(), box.GetMaxX()),
                                                               side(box.GetMinY(), box.GetMaxY()))
                                   : sheetSize;
  header->SetSheetSize(std::make_shared<Z_line>(size));
  header->SetBlockType(std::make_shared<Y_line>(ToSkSheetSize(blockType)));
  // The date stamp and the time stamp below come from the same now, so the two records of a header
  // agree.
  header->SetDatastamp(std::make_shared<K_line>(static_cast<long>(now), name));
  const std::tm tm = port::ClockTm(now);
  // The fields are handed over as std::tm holds them; no offset is added to month or year here.
  header->SetTimestamp(std::make_shared<R_line>(tm.tm_hour, tm.tm_min, tm.tm_sec, tm.tm_mday, tm.tm_mon, tm.tm_year));
  header->SetLastUsedId(std::make_shared<i_line>(lastUsedId));
  // High resolution is tested first, so a symbol that is both high resolution and case sensitive
  // gets 54, not 53. The separate test below still gives it the Case record.
  header->SetVersion(std::make_shared<V_line>(highResolution ? 54 : caseSensitive ? 53 : 51));
  if (caseSensitive) header->SetCaseSensitive(std::make_shared<F_line>("Case"));
  return header;
}

// Only stores what it is given. The netlists, ids and reference index are built by whichever of
// the three works is called, and the walking methods rely on that having happened.
CExporter::CExporter(const edif::CEdifDocument& document, std::string outputDirectory, bool partsDatabase,
                     bool highResolution, CDoc& target)
    : document_(document),
      outputDirectory_(std::move(outputDirectory)),
      partsDatabase_(partsDatabase),
      highResolution_(highResolution),
      target_(target) {}

const edif::CLibrary& CExporter::TopLevelLibrary() const {
  auto library = document_.findLib(document_.GetTopLevelLib());
  // The throw ends the whole work; the entry point's Report turns it into a message and a false
  // result.
  if (library == document_.endLib()) throw std::runtime_error("cannot find top level library\n");
  return **library;
}

// Builds in a fixed order: old files and foreign components are loaded first, then netlists, then
// ids, which need both, then the index. Only after that can the walk start, since ExportDiagram
// dereferences all three.
void CExporter::ExportSchematic() {
  std::string ignored;
  // The files being overwritten: held until the ids and the index of what
  // the sheets take over are built from them.
  auto reference = std::make_unique<CDoc>();
  LoadProject(outputDirectory_, 3, *reference, ignored, true);
  // Libraries of foreign components, by the path their symbols name.
  std::map<std::string, WantedSymbols> foreign;
  // Wanted names are grouped by path and then by library, so each foreign path is loaded once
  // however many symbols come from it.
  for (const edif::CSymbol* symbol : edif::get_symbols(document_)) {
    const edif::CAttribute* path =
        symbol->GetAttributes().getAttribute("SOURCE_COMPONENT_PATH", edif::CAttribute::kOwnerFormat);
    // A symbol without the attribute is not foreign and asks for no extra load.
    if (path) foreign[path->GetValue()][symbol->GetLibraryPath()].insert(symbol->NameGet());
  }
  // The foreign libraries join the project's own files in the same reference document, so the ids
  // and the index see both.
  for (const auto& [path, wanted] : foreign)
    LoadProjectLibraries(cpp::NormalizePath(path), wanted, 3, *reference, ignored, false);
  netlists_ = std::make_unique<CNetlistGenerator>(document_);
  ids_ = std::make_unique<CIdTrans>(document_, *reference, *netlists_, false);
  // The index keeps only what the sheets take over; the rest of the old
  // files is let go before the new sheets are built.
  references_ = std::make_unique<CReferenceIndex>(*reference);
  reference.reset();
  const edif::CLibrary& top = TopLevelLibrary();
  auto library = std::make_shared<CLibrary>(top.GetName(), top.GetName(), 0);
  // The empty filter stands for every cell, and true asks for the sheets as well as the symbols.
  ExportLibrary(top, {}, true, *library);
  // This adds the symbols only. The sheets have already gone into target_ during the walk, so a
  // failure partway can leave some of them there.
  target_.AddLibrary(library);
}

// Writes symbols without sheets. An empty list of names means every cell of the top level library;
// otherwise a cell is taken when its CellKey is in the list.
void CExporter::ExportSymbols(const std::vector<std::string>& names) {
  WantedSymbols wanted;
  // Symbols of all libraries are asked for, not just those of the named cells, because the id
  // translator below is built for the whole document.
  for (auto library = document_.beginLib(); library != document_.endLib(); ++library)
    for (const edif::CSymbol* symbol : edif::get_symbols_from_library(**library))
      wanted[(*library)->GetName()].insert(symbol->NameGet());
  CDoc reference;
  std::string ignored;
  LoadProjectLibraries(outputDirectory_, wanted, 15, reference, ignored, false);
  netlists_ = std::make_unique<CNetlistGenerator>(document_);
  ids_ = std::make_unique<CIdTrans>(document_, reference, *netlists_, false);
  const edif::CLibrary& top = TopLevelLibrary();
  auto library = std::make_shared<CLibrary>(top.GetName(), top.GetName(), 0);
  const std::set<std::string> filter(names.begin(), names.end());
  // With diagrams off the walk does not reach ExportDiagram, which would need the reference index
  // that this work does not build.
  ExportLibrary(top, filter, false, *library);
  target_.AddLibrary(library);
  // The symbols of the cells not named stay in the document: a written
  // symbol whose file name one of them makes would replace its file.
  if (!filter.empty()) {
    // This library is built for the name check alone and is not added to target_.
    CLibrary unwritten(top.GetName(), top.GetName(), 0);
    for (auto cell = top.beginCell(); cell != top.endCell(); ++cell) {
      // Named cells are already in target_, so only the others are gathered here.
      if (filter.count(CellKey(**cell)) != 0) continue;
      // The check gets the cell name and the symbol numbers; the symbols themselves are empty
      // objects. The view tests below must stay in step with those of ExportCell, or the cells
      // compared would differ from the cells a full export writes.
      auto numbers = std::make_shared<CCell>((*cell)->GetName());
      for (auto view = (*cell)->beginView(); view != (*cell)->endView(); ++view)
        if ((*view)->GetType() != edif::CView::kSkipped && IsLocalSymbolView(**view))
          for (const auto& symbol : (*view)->GetSymbols())
            numbers->SetSymbol(static_cast<unsigned>(SymbolNumber(symbol->NameGet())), std::make_shared<CSymbol>());
      if (!numbers->GetSymbols().empty()) unwritten.AddCell(numbers, (*cell)->GetName());
    }
    CheckWrittenNames(target_, false, &unwritten);
  }
  // A name that matches no cell writes nothing; say so rather than end as if it had.
  std::set<std::string> cells;
  // The keys are made by the same function as in the filter test, so a name warned about below is
  // one that ExportLibrary did not match either.
  for (auto cell = top.beginCell(); cell != top.endCell(); ++cell) cells.insert(CellKey(**cell));
  // The loop runs over the set, not the caller's list, so a name given twice is reported once.
  for (const std::string& name : filter)
    if (cells.count(name) == 0)
      std::cerr << "Warning: -symbolnames names " << name << ", which is no cell of library " << top.GetName()
                << "; nothing is written for it\n";
}

// Exports the view found for one name in the form for the symbol editor. The names whose case must
// be kept are collected first, because the attribute and port writers called further down read
// caseKept_.
void CExporter::ExportSymbol(const std::string& name) {
  const std::string top = document_.GetTopLevelLib();
  edif::CSymbol* found = nullptr;
  edif::CView* view = nullptr;
  edif::CCell* cell = nullptr;
  edif::CLibrary* library = nullptr;
  // Names are collected only for a symbol marked case sensitive; otherwise this method adds
  // nothing to caseKept_.
  if (edif::find_symbol(document_, edif::CSymbolRef(name, name, name, top), found, view, cell, library) &&
      found->GetSkInterface().IsCaseSensitive()) {
    // Attribute names sit on the items inside the symbol as well as on the symbol itself, so both
    // are gathered.
    for (const auto& item : found->GetItems())
      for (const edif::CAttribute& attribute : item->GetAttributes()) caseKept_.insert(attribute.GetName());
    for (const edif::CAttribute& attribute : found->GetAttributes()) caseKept_.insert(attribute.GetName());
  }
  CDoc reference;
  std::string ignored;
  LoadLibraryDirectory(outputDirectory_, 15, reference, ignored, true);
  netlists_ = std::make_unique<CNetlistGenerator>(document_);
  ids_ = std::make_unique<CIdTrans>(document_, reference, *netlists_, true);
  // A name without a matching view leaves target_ as it was and does not raise an error.
  if (!edif::find_view(document_, edif::CSymbolRef(name, name, name, ""), view, cell, library)) return;

  auto targetLibrary = std::make_shared<CLibrary>(library->GetName(), library->GetName(), 0);
  auto targetCell = std::make_shared<CCell>(cell->GetName());
  // All symbols of the view are exported, not just one, and each is stored under the number that
  // SymbolNumber reads from its name.
  for (const auto& symbol : view->GetSymbols()) {
    auto exported = std::make_shared<CSymbol>();
    ExportSymbol(*library, *view, *symbol, *exported, true);
    targetCell->SetSymbol(static_cast<unsigned>(SymbolNumber(symbol->NameGet())), exported);
  }
  targetLibrary->AddCell(targetCell, cell->GetName());
  target_.AddLibrary(targetLibrary);
}

void CExporter::ExportLibrary(const edif::CLibrary& library, const std::set<std::string>& filter, bool withDiagrams,
                              CLibrary& target) {
  for (auto cell = library.beginCell(); cell != library.endCell(); ++cell) {
    // An empty filter lets each cell through; otherwise only cells whose key is listed are
    // exported.
    if (!filter.empty() && filter.count(CellKey(**cell)) == 0) continue;
    auto exported = std::make_shared<CCell>((*cell)->GetName());
    ExportCell(library, **cell, withDiagrams, *exported);
    target.AddCell(exported, (*cell)->GetName());
  }
}

// Output goes two ways: symbols are put into the given target cell, while a diagram is added
// straight to target_, the document being built. A view holding both produces both.
void CExporter::ExportCell(const edif::CLibrary& library, const edif::CCell& cell, bool withDiagrams, CCell& target) {
  for (auto view = cell.beginView(); view != cell.endView(); ++view) {
    if ((*view)->GetType() == edif::CView::kSkipped) continue;
    if (IsLocalSymbolView(**view))
      for (const auto& symbol : (*view)->GetSymbols()) {
        auto exported = std::make_shared<CSymbol>();
        ExportSymbol(library, **view, *symbol, *exported, false);
        target.SetSymbol(static_cast<unsigned>(SymbolNumber(symbol->NameGet())), exported);
      }
    if (const edif::CDiagram* diagram = (*view)->GetDiagram(); diagram && withDiagrams) {
      auto exported = std::make_shared<CDiagram>(cell.GetName());
      // The target cell was created with the source cell's name, and that name is what the page
      // exporter receives.
      ExportDiagram(library, target.GetName(), *diagram, *exported);
      target_.AddDiagram(exported);
    }
  }
}

// Must run after ExportSchematic has set references_, netlists_ and ids_, as all three are
// dereferenced for each page.
void CExporter::ExportDiagram(const edif::CLibrary& library, const std::string& cellName,
                              const edif::CDiagram& diagram, CDiagram& target) {
  int number = 1;
  for (auto page = diagram.beginPages(); page != diagram.endPages(); ++page) {
    auto exported = std::make_shared<CPage>();
    // Sheets are numbered from 1 in the order the diagram lists its pages: three pages become
    // sheets 1, 2 and 3.
    exported->SetSheetNumber(number++);
    CPageExporter(*references_, library, **page, netlists_->GetNetlist(**page), *ids_, caseKept_, true,
                  partsDatabase_, *exported, cellName, document_.GetPinSpacing())
        .Export(highResolution_);
    target.AddPage(exported);
  }
}

// Fills one symbol: header, own attributes, free graphics, ports and name label. The pins are
// walked twice because the graphics and the ports need the pin lines in different coordinates.
void CExporter::ExportSymbol(const edif::CLibrary& library, const edif::CView& view, const edif::CSymbol& symbol,
                             CSymbol& target, bool editorForm) {
  // These segments are the set ExportGraphics excludes, so that a pin's line is not also drawn as
  // a free line of the symbol.
  SegmentSet absolutePinLines;
  CPinVisitor absolute(&absolutePinLines, true);
  symbol.accept(absolute);

  const edif::ISkNative& native = symbol.GetSkInterface();
  const bool high = native.IsHighResolution();
  // The editor form is translated by the scales alone, whereas the sheet form also needs the
  // symbol's outline. One translator serves all the steps below, which keeps header, graphics and
  // ports in the same coordinates.
  std::unique_ptr<ITrans> trans;
  if (editorForm)
    trans = std::make_unique<CSymeditSymbolTranslator>(SizeScale(high), LengthScale(high));
  else
    trans = std::make_unique<CSheetTranslator>(SizeScale(high), LengthScale(high), symbol.OutlineGet());

  // In editor form only 6 changes, to 1. Otherwise a view with a diagram gives 0 whatever the type
  // was, a 6 without a diagram gives 1, and other types stay: 2 without a diagram remains 2.
  int blockType = native.GetBlockType();
  if (editorForm) {
    if (blockType == 6) blockType = 1;
  } else if (blockType == 6 || view.GetDiagram()) {
    blockType = view.GetDiagram() ? 0 : 1;
  }
  target.SetHeader(MakeHeader(symbol.NameGet(), symbol.OutlineGet(), *trans, ids_->GetLastUsedId(symbol), blockType,
                              native.GetSheetSize(), native.IsCaseSensitive(), high, port::Now()));
  ExportSymbolAttributes(symbol, *trans, target);
  ExportGraphics(symbol, absolutePinLines, *trans, target.GetFigures());

  // The second pass collects the segments with the absolute flag off, for the port visitor.
  SegmentSet relativePinLines;
  CPinVisitor relative(&relativePinLines, false);
  symbol.accept(relative);
  CExportPortVisitor ports(&library, &view, symbol, *trans, *ids_, relativePinLines, caseKept_, target, editorForm);
  symbol.accept(ports);
  ExportSymbolNameLabel(symbol, *trans, target);
}

// Works on a copy of the attribute list, so the document's symbol is left unchanged while entries
// are dropped and one is added.
void CExporter::ExportSymbolAttributes(const edif::CSymbol& symbol, const ITrans& trans, CSymbol& target) const {
  LabelMap labels;
  CLabelVisitor visitor(&labels);
  symbol.accept(visitor);

  edif::CAttributes attributes;
  for (const edif::CAttribute& attribute : symbol.GetAttributes()) {
    const std::string& name = attribute.GetName();
    // Only the empty forms of these three are dropped; another attribute with an empty value is
    // still written.
    if (attribute.GetValue().empty() && NamedOneOf(name, {"SIGNAL", "PINSWAP", "NC"})) continue;
    // The parts-database writer produces these itself.
    if (partsDatabase_ && NamedOneOf(name, {"PKG_TYPE", "PINSWAP", "SIGNAL", "NC", "HETERO", "HETERO_SYMNAME"}))
      continue;
    attributes.insertAttribute(attribute);
  }
  // The flag bit becomes an ordinary attribute, written as 1 or as 0, so a cleared flag is stated
  // rather than left out.
  const bool forward = (symbol.GetSkInterface().GetFlags() & edif::ISkNative::kForwardToPcb) != 0;
  attributes.insertAttribute(
      edif::CAttribute("FORWARD_PCB", forward ? "1" : "0", edif::CAttribute::kOwnerFormat, 0, false, 0));
  // The corner of least x and greatest y is passed in document coordinates, together with the
  // translator.
  const cpp::CBox outline = symbol.OutlineGet();
  ExportAttributes(symbol, attributes, caseKept_, trans, cpp::CPoint(outline.GetMinX(), outline.GetMaxY()),
                   FindLabels(labels, 0), target.GetAttributes(), AttributeKind::kWhole);
}

// The label's position is written as an attribute with an empty value, NAME_PLACEHOLDER; the
// label's own text is not used as that value. Without a label, or when the id belongs to an item
// that is no text, nothing is added.
void CExporter::ExportSymbolNameLabel(const edif::CSymbol& symbol, const ITrans& trans, CSymbol& target) const {
  const edif::HITEM id = edif::find_symbol_label(symbol);
  if (id == edif::kNoItem) return;
  const auto* label = dynamic_cast<const edif::CText*>(symbol.getItem(id));
  if (!label) return;
  // The last argument carries the label's visibility, so a hidden name stays hidden.
  const edif::CAttribute attribute("NAME_PLACEHOLDER", "", edif::CAttribute::kOwnerFormat, 0, false,
                                   label->IsVisible() ? 1 : 0);
  ExportPlacedAttribute(symbol, attribute, 0, caseKept_, trans, *label, target.GetAttributes(), AttributeKind::kWhole);
}

// --- Entry points

namespace {

// Runs the work and turns a std::exception into a line on the error stream and false. Anything
// thrown that is not derived from std::exception passes through to the caller.
template <class Work>
bool Report(Work work) {
  try {
    work();
    return true;
  } catch (const std::exception& error) {
    std::cerr << ExceptionText(error) << std::endl;
    return false;
  }
}

}  // namespace

// Fills target but does not save it. On false, target may hold part of the sheets and should not
// be used.
bool ExportSchematic(edif::CEdifDocument& document, const std::string& outputDirectory, const std::string& oatFile,
                     bool /*swapGroups*/, bool partsDatabase, bool highResolution, CDoc& target) {
  return Report([&] {
    // A save into the project killed among its renames is finished before
    // anything is read or written there (the PCB data file's temporary
    // file would sweep the stale files that save still has to put in place).
    CompleteInterruptedCommits(outputDirectory);
    // The names are checked before the PCB data file is rewritten: a refused
    // name leaves every file as it was.
    CExporter(document, outputDirectory, partsDatabase, highResolution, target).ExportSchematic();
    CheckWrittenNames(target, true);
    // The object is made for what its constructor does; nothing is called on it afterwards. It
    // stands last so that an exception from the export or the name check skips it.
    const CPcbDataUpdater updater(outputDirectory, oatFile, document);
  });
}

bool ExportSymbols(edif::CEdifDocument& document, const std::string& outputDirectory,
                   const std::vector<std::string>& symbolNames, bool /*swapGroups*/, bool partsDatabase,
                   bool highResolution, CDoc& target) {
  return Report([&] {
    CompleteInterruptedCommits(outputDirectory);  // as above, before the project is read
    CExporter(document, outputDirectory, partsDatabase, highResolution, target).ExportSymbols(symbolNames);
  });
}

// Here outputDirectory is read as a library directory, while the two entry points above load a
// project from it.
bool ExportSymbol(edif::CEdifDocument& document, const std::string& outputDirectory, const std::string& symbolName,
                  bool /*swapGroups*/, bool partsDatabase, bool highResolution, CDoc& target) {
  return Report([&] {
    CExporter(document, outputDirectory, partsDatabase, highResolution, target).ExportSymbol(symbolName);
  });
}

}  // namespace sk
