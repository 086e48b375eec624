// The exporter's walk, symbol headers and whole-symbol attributes, and the
// entry points' failure reports.
#include "translate/exporter.h"

#include <gtest/gtest.h>

#include "app/export_config.h"
#include "testkit/test_files.h"
#include "translate/entry_points.h"

namespace {

using cpp::CBox;

// A document whose top-level library "lib" holds the cells it is given.
struct Document {
  Document() {
    // library points at the object held by document and is valid as long as this struct lives.
    library = &document.insertLib(std::make_shared<edif::CLibrary>("lib"));
    document.SetTopLevelLib("lib");
  }

  // The first view of a cell is named like the cell, as the editor names them.
  edif::CView& AddView(const std::string& cell, int type = edif::CView::kSymbol) {
    // The cell is made on first use, so repeated calls with one name add views to the same cell.
    // Two calls for "a" give the views "a" and "v1".
    edif::CCell* found = library->getCell(cell);
    if (!found) found = &library->insertCell(std::make_shared<edif::CCell>(cell));
    const std::string name = found->GetViews().size() == 0 ? cell : "v" + std::to_string(found->GetViews().size());
    edif::CView& view = found->insertView(std::make_shared<edif::CView>(name));
    view.SetType(type);
    return view;
  }

  // The outline of 2540 by 5080 becomes 10 by 20 in the target, as 254 model units make one target
  // unit. The attribute set for local is the mark the walk looks for when it decides whether to
  // export a view.
  edif::CSymbol& AddSymbol(edif::CView& view, const std::string& name, bool local = true) {
    auto symbol = std::make_shared<edif::CSymbol>(name);
    symbol->OutlineSet(CBox(0, 0, 2540, 5080));
    if (local) symbol->GetAttributes().insertAttribute(edif::CAttribute("PFD_LOCAL_SYMBOL", "1", 1, 0, false, 0));
    return view.insertSymbol(symbol);
  }

  // Runs the symbols work into a fresh target; the output folder holds nothing.
  void ExportSymbols(const std::vector<std::string>& names = {}) {
    const auto folder = testkit::FreshTestFolder("exporter");
    // The exporter gets partsDatabase when it is built, so a test has to set it before this call.
    // An empty name list exports without a filter.
    sk::CExporter(document, folder.string(), partsDatabase, false, target).ExportSymbols(names);
  }

  // Null when nothing was exported or the cell is missing. Most tests use the result directly and
  // so rely on the cell being there.
  const sk::CCell* Cell(const std::string& name) const {
    return target.GetLibraries().empty() ? nullptr : target.GetLibraries()[0]->FindCell(name);
  }

  // Lists the texts in the order written. The cell and the symbol number must exist in the target.
  std::vector<std::string> UTexts(const std::string& cell, unsigned number = 1) const {
    std::vector<std::string> texts;
    for (const auto& attribute : Cell(cell)->FindSymbol(number)->GetAttributes())
      texts.push_back(attribute->GetLine()->text);
    return texts;
  }

  edif::CEdifDocument document;
  edif::CLibrary* library = nullptr;
  sk::CDoc target;
  bool partsDatabase = false;
};

// caseRecord says whether the header carries the separate case record, which does not follow from
// the version number alone.
struct VersionCase {
  const char* name;
  bool caseSensitive;
  bool highResolution;
  int version;
  bool caseRecord;
};

class HeaderVersion : public ::testing::TestWithParam<VersionCase> {};

TEST_P(HeaderVersion, VAndF) {
  const sk::CSymeditSymbolTranslator trans(1.0, 1.0);
  const auto header = sk::MakeHeader("R", CBox(0, 0, 10, 20), trans, 7, 1, 2, GetParam().caseSensitive,
                                     GetParam().highResolution, 1700000000);
  EXPECT_EQ(header->GetVersion()->version, GetParam().version);
  EXPECT_EQ(header->GetCaseSensitive() != nullptr, GetParam().caseRecord);
  if (GetParam().caseRecord) {
    EXPECT_EQ(header->GetCaseSensitive()->value, "Case");
  }
}

// High resolution decides the version when both options are on: 54, not 53. The case record is
// still written then, so it depends on case sensitivity only.
const VersionCase kVersionCases[] = {
    {"Plain", false, false, 51, false},
    {"CaseSensitive", true, false, 53, true},
    {"HighResolution", false, true, 54, false},
    {"HighResolutionCaseSensitive", true, true, 54, true},
};

INSTANTIATE_TEST_SUITE_P(Symbols, HeaderVersion, ::testing::ValuesIn(kVersionCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Header, BoxSizesTypeStampsAndId) {
  const testkit::ScopedEnv epoch("SOURCE_DATE_EPOCH", "1700000000");
  const sk::CSymeditSymbolTranslator trans(1.0, 1.0);
  // Of the three numbers after the translator, 7 comes back as the last used id, 6 is the block
  // type and 10 the sheet size. A sheet size of 10 is replaced by one chosen from the box, while
  // the 4 in the last call below is kept as it is.
  auto header = sk::MakeHeader("R", CBox(0, 0, 11000, 8500), trans, 7, 6, 10, false, false, 1700000000);
  const sk::D_line& d = *header->GetBoundingBox();
  // The target's y axis points the other way, so the height 8500 appears as -8500.
  EXPECT_EQ((std::vector<int>{d.x1, d.y1, d.x2, d.y2}), (std::vector<int>{0, 0, 11000, -8500}));
  EXPECT_EQ(header->GetSheetSize()->sheetSize, 0);  // the smallest size type that holds the box
  EXPECT_EQ(header->GetBlockType()->blockType, 0);  // 6 is written as 0
  EXPECT_EQ(header->GetDatastamp()->datastamp, "1700000000");
  EXPECT_EQ(header->GetDatastamp()->internalData, "R");
  const sk::R_line& r = *header->GetTimestamp();
  // The time is in UTC. As in the C struct tm, months count from 0 and years from 1900.
  EXPECT_EQ((std::vector<int>{r.hour, r.minute, r.second, r.day, r.month, r.year}),
            (std::vector<int>{22, 13, 20, 14, 10, 123}));
  EXPECT_EQ(header->GetLastUsedId()->lastUsedId, 7);
  EXPECT_EQ(sk::MakeHeader("R", CBox(0, 0, 1, 1), trans, 1, 3, 4, false, false, 0)->GetSheetSize()->sheetSize, 4);
}

TEST(Walk, OnlyViewsWithLocalSymbolsAndNoSkippedViews) {
  Document doc;
  doc.AddSymbol(doc.AddView("a"), "a");
  doc.AddSymbol(doc.AddView("b"), "b", false);
  edif::CView& skipped = doc.AddView("c", edif::CView::kSkipped);
  // This symbol carries the local mark, so only the type of its view keeps it out.
  doc.AddSymbol(skipped, "c");
  edif::CView& mixed = doc.AddView("d");
  doc.AddSymbol(mixed, "d", false);
  doc.AddSymbol(mixed, "d<2>", true);
  doc.ExportSymbols();
  ASSERT_EQ(doc.target.GetLibraries().size(), 1u);
  EXPECT_EQ(doc.target.GetLibraries()[0]->GetName(), "lib");
  EXPECT_EQ(doc.Cell("a")->GetSymbols().size(), 1u);
  // Cells b and c are still created in the target; they just hold no symbols.
  EXPECT_TRUE(doc.Cell("b")->GetSymbols().empty());
  EXPECT_TRUE(doc.Cell("c")->GetSymbols().empty());
  EXPECT_EQ(doc.Cell("d")->GetSymbols().size(), 2u);  // one marked symbol exports the whole view
}

// A name without an index counts as index 1, so "a" and "a[1]" claim the same place. The later one
// stays: its width 2540 gives x2 = 10, where the first would have given 1.
TEST(Walk, SymbolsOfTheSameIndexReplaceEachOther) {
  Document doc;
  edif::CView& view = doc.AddView("a");
  doc.AddSymbol(view, "a").OutlineSet(CBox(0, 0, 254, 254));
  doc.AddSymbol(view, "a[1]").OutlineSet(CBox(0, 0, 2540, 2540));
  doc.ExportSymbols();
  ASSERT_EQ(doc.Cell("a")->GetSymbols().size(), 1u);
  EXPECT_EQ(doc.Cell("a")->FindSymbol(1)->GetHeader()->GetBoundingBox()->x2, 10);
}

TEST(Walk, NameFilterOnTheCellsLeafName) {
  Document doc;
  doc.AddSymbol(doc.AddView("res"), "res");
  doc.AddSymbol(doc.AddView("cap"), "cap");
  doc.AddSymbol(doc.AddView("-neg"), "-neg");
  // The repeated "res" must not give a second cell, and a leading dash is part of a name. Unlike a
  // cell without local symbols, a cell outside the filter is not created at all.
  doc.ExportSymbols({"res", "-neg", "res"});
  const auto& cells = doc.target.GetLibraries()[0]->GetCells();
  ASSERT_EQ(cells.size(), 2u);
  EXPECT_EQ(cells[0]->GetName(), "res");
  EXPECT_EQ(cells[1]->GetName(), "-neg");
}

struct BlockCase {
  const char* name;
  int blockType;
  bool diagram;
  int written;
};

class BlockTypes : public ::testing::TestWithParam<BlockCase> {};

TEST_P(BlockTypes, OfCellSymbols) {
  Document doc;
  edif::CView& view = doc.AddView("a");
  doc.AddSymbol(view, "a").GetSkInterface().SetBlockType(GetParam().blockType);
  if (GetParam().diagram) view.SetDiagram(std::make_shared<edif::CDiagram>());
  doc.ExportSymbols();
  EXPECT_EQ(doc.Cell("a")->FindSymbol(1)->GetHeader()->GetBlockType()->blockType, GetParam().written);
}

// A view with a diagram gives 0 whatever the symbol says. Without one, 2 is kept and 6 becomes 1.
// MakeHeader alone would write a 6 as 0, so that 1 comes from the exporter.
const BlockCase kBlockCases[] = {
    {"SixWithoutDiagram", 6, false, 1},
    {"SixWithDiagram", 6, true, 0},
    {"TwoWithoutDiagram", 2, false, 2},
    {"TwoWithDiagram", 2, true, 0},
};

INSTANTIATE_TEST_SUITE_P(Views, BlockTypes, ::testing::ValuesIn(kBlockCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SymbolAttributes, EmptySignalDroppedPinswapKeptForwardPcbAdded) {
  Document doc;
  edif::CSymbol& symbol = doc.AddSymbol(doc.AddView("a"), "a");
  symbol.GetAttributes().insertAttribute(edif::CAttribute("SIGNAL", "", 2, 0, false, 0));
  symbol.GetAttributes().insertAttribute(edif::CAttribute("PINSWAP", "1,2", 2, 0, false, 0));
  symbol.GetAttributes().insertAttribute(edif::CAttribute("PKG_TYPE", "dip", 0, 0, false, 0));
  symbol.GetSkInterface().SetFlags(edif::ISkNative::kForwardToPcb);
  doc.ExportSymbols();
  // Values come out in upper case, the local mark itself is not written, and FORWARD_PCB follows
  // the symbol's own attributes.
  EXPECT_EQ(doc.UTexts("a"), (std::vector<std::string>{"PINSWAP=1,2", "PKG_TYPE=DIP", "FORWARD_PCB=1"}));

  // With a parts database PINSWAP is dropped. FORWARD_PCB is written even when the flag is not
  // set, then with the value 0.
  Document parts;
  parts.partsDatabase = true;
  edif::CSymbol& again = parts.AddSymbol(parts.AddView("a"), "a");
  again.GetAttributes().insertAttribute(edif::CAttribute("PINSWAP", "1,2", 2, 0, false, 0));
  again.GetAttributes().insertAttribute(edif::CAttribute("VALUE", "1k", 2, 0, false, 0));
  parts.ExportSymbols();
  EXPECT_EQ(parts.UTexts("a"), (std::vector<std::string>{"VALUE=1K", "FORWARD_PCB=0"}));
}

TEST(SymbolAttributes, NameLabelAsPlaceholder) {
  Document doc;
  edif::CSymbol& symbol = doc.AddSymbol(doc.AddView("a"), "a");
  auto label = edif::CreateText("a", {254, 508});
  label->SetType(edif::IText::kSymbolLabel);
  symbol.takeoverItem(std::move(label), edif::kNoItem);
  doc.ExportSymbols();
  const auto& attributes = doc.Cell("a")->FindSymbol(1)->GetAttributes();
  ASSERT_EQ(attributes.size(), 2u);
  // The label's own text "a" is not carried over; the placeholder has an empty value. Its x of 254
  // becomes 1.
  EXPECT_EQ(attributes[1]->GetLine()->text, "NAME_PLACEHOLDER=");
  EXPECT_EQ(attributes[1]->GetLine()->visibility, 2);  // visible: model visibility 1
  EXPECT_EQ(attributes[1]->GetLine()->x, 1);
}

TEST(EntryPoints, MissingTopLevelLibraryIsReported) {
  Document doc;
  // The library "lib" is still in the document; only the name of the top-level one no longer
  // matches.
  doc.document.SetTopLevelLib("nosuch");
  const auto folder = testkit::FreshTestFolder("exporter");
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(sk::ExportSymbols(doc.document, folder.string(), {}, false, false, false, doc.target));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "cannot find top level library\n\n");
  EXPECT_TRUE(doc.target.GetLibraries().empty());
}

TEST(EntryPoints, SingleSymbolInTheEditorsCoordinates) {
  Document doc;
  edif::CSymbol& symbol = doc.AddSymbol(doc.AddView("res"), "res");
  symbol.GetSkInterface().SetBlockType(6);
  auto pin = edif::CreatePort("a(3)");
  pin->SetConnection({0, 2540});
  pin->SetLength(2540);
  // The pin moves into the symbol, so the reference returned here is kept to read its id, which
  // the exported pin must carry.
  edif::CItem& added = *symbol.takeoverItem(std::move(pin), edif::kNoItem);
  const auto folder = testkit::FreshTestFolder("exporter");
  // The configuration is shared by the whole process, so the flag is cleared again right after the
  // call, or later tests would run with it. The check in between is an EXPECT, which goes on after
  // a failure and cannot skip the reset.
  sk::CExportConfig::Instance().Set(false, false, true);
  EXPECT_TRUE(sk::ExportSymbol(doc.document, folder.string(), "res", false, false, false, doc.target));
  sk::CExportConfig::Instance().Set(false, false, false);
  const sk::CSymbol* exported = doc.Cell("res")->FindSymbol(1);
  ASSERT_NE(exported, nullptr);
  EXPECT_EQ(exported->GetHeader()->GetBlockType()->blockType, 1);
  ASSERT_EQ(exported->GetPorts().size(), 1u);
  const sk::P_line& p = *exported->GetPorts()[0]->GetLine();
  // The connection (0, 2540) becomes (0, -10), and the length 2540 puts the inner end 10 units to
  // the right.
  EXPECT_EQ((std::vector<int>{p.pinId, p.boundaryX, p.boundaryY, p.interiorX, p.interiorY}),
            (std::vector<int>{added.GetId(), 0, -10, 10, -10}));
  EXPECT_EQ(exported->GetPorts()[0]->GetLabel()->GetLine()->text, "A(3)");

  // An unknown symbol name is not a failure: the call returns true and creates no library. A new
  // target is used because doc.target already holds one.
  sk::CDoc nothing;
  EXPECT_TRUE(sk::ExportSymbol(doc.document, folder.string(), "nosuch", false, false, false, nothing));
  EXPECT_TRUE(nothing.GetLibraries().empty());
}

}  // namespace
