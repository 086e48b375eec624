// Instances and off-page connectors of pages imported on the update walk.
#include <algorithm>
#include <filesystem>
#include <memory>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "edif/helpers.h"
#include "sk/project.h"
#include "sk/tables.h"
#include "sk/wir_index.h"
#include "testkit/test_files.h"
#include "translate/importer.h"
#include "translate/placement.h"

namespace sk {
namespace {

namespace fs = std::filesystem;

// Imports the sheet project and checks the elements, connectors and texts it leaves on the first
// page of main, then the arithmetic that places an element. SetUp loads source_, and Run imports
// it into target_ and returns the printed text, so that a test can demand silence. ItemsOf and
// TextOwnedBy search the finished page. Tests that import more than once replace target_ with an
// empty document first. The placement tests take the symbol res from such an import and compute
// origins for several orientations.
class SheetImport : public testkit::InWorkFolder {
 protected:
  void SetUp() override {
    InWorkFolder::SetUp();
    fs::copy(fs::path(SKEDRA_TEST_DATA) / "import" / "sheet", "sheet", fs::copy_options::recursive);
    std::string error;
    testing::internal::CaptureStdout();
    // The result is kept in a variable so that the capture is closed before the ASSERT, which
    // would otherwise leave SetUp with standard output still redirected. Run can then open its own
    // capture, since GoogleTest allows one at a time.
    const bool loaded = LoadProject((folder_ / "sheet").string(), 0, source_, error, true);
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(loaded) << error;
  }
  // Imports the project; returns what went to standard output.
  std::string Run(const std::string& filter = "", const std::string& pcbDataFile = "") {
    CWirIndex wir((folder_ / "sheet").string(), pcbDataFile);
    // An exception from the import would skip the call that ends the capture, so Run is meant for
    // imports that succeed. The test that expects an exception calls the import directly.
    testing::internal::CaptureStdout();
    ImportSchematicForUpdate(wir, *target_, source_, "sheet", {}, filter);
    return testing::internal::GetCapturedStdout();
  }
  const edif::CPage& Page() const {
    return **target_->getLib("sheet")->getCell("main")->getView("main")->GetDiagram()->beginPages();
  }
  // Items come back in page order, which is what the fixed indices in the tests rely on. The cast
  // also accepts types derived from Item.
  template <class Item>
  std::vector<const Item*> ItemsOf() const {
    std::vector<const Item*> items;
    for (const auto& item : Page().GetItems())
      if (const auto* typed = dynamic_cast<const Item*>(item.get())) items.push_back(typed);
    return items;
  }
  // Both the owner and the exact text must match. The first match is returned, or null when there
  // is none, so tests can check for presence by comparing with null.
  const edif::CText* TextOwnedBy(edif::HITEM owner, const std::string& text) const {
    for (const auto* item : ItemsOf<edif::CText>())
      if (item->GetOwnerId() == owner && item->GetText() == text) return item;
    return nullptr;
  }

  CDoc source_;
  std::unique_ptr<edif::CEdifDocument> target_ = std::make_unique<edif::CEdifDocument>();
};

// An instance whose symbol the project lacks stops the import, naming the
// instance and its sheet, with or without a designator filter: dropped, it
// would be deleted from the sheet by the next export.
TEST_F(SheetImport, AnInstanceWhoseSymbolIsMissingStopsTheImport) {
  // U9 does not match the filter "r1", so the second round shows that the missing symbol is
  // noticed even for an instance the filter would leave out.
  for (const std::string filter : {"", "r1"}) {
    SCOPED_TRACE(filter);
    // The second round needs an unmodified copy, and fs::copy without an overwrite option fails on
    // files that already exist. In the first round there is nothing to remove, which is not an
    // error.
    fs::remove_all("missing");
    fs::copy("sheet", "missing", fs::copy_options::recursive);
    std::string sheet = testkit::ReadWholeFile("missing/sch/main.1");
    const auto at = sheet.find("I 6 builtin:OUT");
    ASSERT_NE(at, std::string::npos);
    // The new instance goes in just before instance 6. The expected message names it by its REFDES
    // value U9, not by the X1 in its own record.
    sheet.insert(at, "I 5 lib:x 1 0 0 0 1 X1\nA 0 0 8 0 1 0 REFDES=U9\n");
    testkit::WriteWholeFile("missing/sch/main.1", sheet);
    CDoc source;
    std::string error;
    ASSERT_TRUE(LoadProject((folder_ / "missing").string(), 0, source, error, true)) << error;
    CWirIndex wir((folder_ / "missing").string(), "");
    edif::CEdifDocument target;
    try {
      ImportSchematicForUpdate(wir, target, source, "missing", {}, filter);
      // ADD_FAILURE does not leave the test, so the other filter value is still tried.
      ADD_FAILURE() << "imported";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "instance U9 on sheet 1 of main places symbol lib:x, which the project does not hold\n");
    }
  }
}

TEST_F(SheetImport, ElementsOfThePlacedSymbols) {
  EXPECT_EQ(Run(), "");
  const auto elements = ItemsOf<edif::CElem>();
  ASSERT_EQ(elements.size(), 4u);

  const edif::CElem& r1 = *elements[0];
  EXPECT_EQ(r1.GetLibrary(), "sheet");
  EXPECT_EQ(r1.GetCell(), "res");
  EXPECT_EQ(r1.GetSymbolName(), "res");
  EXPECT_EQ(r1.GetDesignator(), "R1");
  // The designator is known but not displayed by the element itself; the text R1 checked below is
  // a separate item.
  EXPECT_FALSE(r1.IsDesignatorDisplayed());
  EXPECT_EQ(r1.GetReference(), "R1");
  EXPECT_EQ(r1.GetInstanceName(), "R1");
  EXPECT_FALSE(r1.IsMirrorY());
  // (200, 300 + 50) measured down from the page's top at 1500, times 254.
  EXPECT_EQ(r1.GetOrigin(), cpp::CPoint(50800, 292100));
  EXPECT_EQ(edif::get_attribute(r1.GetAttributes(), "VALUE", 2), "10k");
  // The text item of an attribute holds the attribute's name, VALUE, and not its value 10k. The
  // pin number further down is found by "#" in the same way.
  EXPECT_NE(TextOwnedBy(r1.GetId(), "VALUE"), nullptr);
  EXPECT_NE(TextOwnedBy(r1.GetId(), "R1"), nullptr);  // the instance label
  EXPECT_EQ(edif::get_attribute(r1.findPortInstance("A")->GetAttributes(), "NOTE", 2), "left");
  EXPECT_EQ(edif::get_attribute(r1.findPortInstance("B")->GetAttributes(), "#", 2), "7");
  const auto* number = TextOwnedBy(r1.GetId(), "#");
  ASSERT_NE(number, nullptr);
  // The number's text is owned by the element, so the pin name is what ties it to pin B.
  EXPECT_EQ(number->GetPinName(), "B");

  const edif::CElem& generated = *elements[1];
  EXPECT_EQ(generated.GetDesignator(), "$1I2");
  EXPECT_TRUE(generated.IsMirrorY());
  EXPECT_EQ(generated.GetOrigin(), cpp::CPoint(76200, 292100));  // (400 - 100, 300 + 50)
  // A generated designator such as $1I2 does not become an instance name, whereas R1 above has
  // both.
  EXPECT_EQ(generated.GetInstanceName(), "");

  EXPECT_EQ(edif::get_internal_attribute(elements[2]->GetAttributes(), "PFD_SK_BORDER"), "1");
  EXPECT_EQ(edif::get_internal_attribute(r1.GetAttributes(), "PFD_SK_BORDER"), "");
}

TEST_F(SheetImport, OffPageConnectorOfABuiltInPort) {
  Run();
  const auto connectors = ItemsOf<edif::COffPageConnector>();
  ASSERT_EQ(connectors.size(), 2u);
  const edif::COffPageConnector& port = *connectors[0];
  EXPECT_EQ(port.GetTemplate(), "INPORT");
  EXPECT_EQ(port.GetView(), "INPORT");
  EXPECT_EQ(port.GetLibrary(), "standard");
  EXPECT_EQ(port.GetAngle(), 0);
  // The port name is in capitals, while the text drawn for it keeps the spelling data<3> of the
  // sheet.
  EXPECT_EQ(port.GetPortName(), "DATA<3>");
  EXPECT_EQ(port.GetReference(), "P1");
  // The sum gives 40 * 254 = 10160 across and (1500 - 20) * 254 = 375920 down from the page's top.
  EXPECT_EQ(port.GetOrigin(), cpp::CPoint(10160, 375920));  // (10 + 30, 20)
  EXPECT_EQ(edif::get_attribute(port.GetInstancePinAttributes(), "PINATTR", 2), "x");
  EXPECT_NE(TextOwnedBy(port.GetId(), "data<3>"), nullptr);

  const edif::COffPageConnector& output = *connectors[1];
  EXPECT_EQ(output.GetTemplate(), "OUTPORT");
  EXPECT_EQ(output.GetAngle(), 180);
  EXPECT_EQ(output.GetReference(), "$1I6");  // generated for the "'" reference
  EXPECT_EQ(output.GetPortName(), "");
}

TEST_F(SheetImport, DesignatorFilterKeepsOneElementSilently) {
  // The filter ignores case: r1 keeps the element whose designator is R1.
  EXPECT_EQ(Run("r1"), "");
  const auto elements = ItemsOf<edif::CElem>();
  ASSERT_EQ(elements.size(), 1u);
  EXPECT_EQ(elements[0]->GetDesignator(), "R1");
  EXPECT_TRUE(ItemsOf<edif::COffPageConnector>().empty());  // a filter keeps elements only
}

TEST_F(SheetImport, DesignatorFromThePcbDataFile) {
  // The PCB data file names the component of instance 1 U7; its symbol is res.
  testkit::WriteWholeFile(folder_ / "sheet/wir/main.1", "I $1I1 res 1 0 0\n");
  // The wir file ties $1I1 to res, and this entry gives $1I1 the designator U7. The three elements
  // besides the border then come out as U7.
  testkit::WriteWholeFile(folder_ / "sheet/pcb/main.oat", "C $1I1\nA REFDES=U7\n");
  const std::string oat = (folder_ / "sheet/pcb/main.oat").string();
  Run("", oat);
  std::vector<std::string> designators;
  for (const auto* element : ItemsOf<edif::CElem>()) {
    const auto& attributes = element->GetAttributes();
    // At most one REFDES may remain, which shows that the recorded value replaces the element's
    // own and is not added beside it.
    EXPECT_LE(std::count_if(attributes.begin(), attributes.end(),
                            [](const edif::CAttribute& a) { return a.GetName() == "REFDES"; }),
              1);
    designators.push_back(edif::get_attribute(attributes, "REFDES", edif::CAttribute::kOwnerFormat));
  }
  // R1's own "REFDES=R1" gives way; the border symbol has no entry.
  EXPECT_THAT(designators, ::testing::ElementsAre("U7", "U7", "", "U7"));

  // The filter compares the recorded designator, not the instance's attribute.
  target_ = std::make_unique<edif::CEdifDocument>();
  EXPECT_EQ(Run("u7", oat), "");
  EXPECT_EQ(ItemsOf<edif::CElem>().size(), 3u);
  // Another empty document, so that the elements kept for u7 are not counted here. R1 has become
  // U7 by now, so r1 matches nothing.
  target_ = std::make_unique<edif::CEdifDocument>();
  EXPECT_EQ(Run("r1", oat), "");
  EXPECT_TRUE(ItemsOf<edif::CElem>().empty());
}

TEST_F(SheetImport, PinNumbersOfTheLastElementDecide) {
  Run();
  const edif::CSymbol& symbol = *target_->getLib("sheet")->getCell("res")->getView("res")->GetSymbols().at(0);
  // R1 numbers pin B 7, the element after it places no pins, R7 numbers pin A 9: each
  // element rewrites the symbol's table, the last one deciding.
  EXPECT_EQ(edif::get_internal_attribute(symbol.GetAttributes(), "PFD_PINNUMBERS"), "A 9,B 7");
  const auto elements = ItemsOf<edif::CElem>();
  // An element keeps the table it was given: R1 still shows A P1 although the symbol's table has
  // since changed to A 9.
  EXPECT_EQ(edif::get_internal_attribute(elements[0]->GetAttributes(), "PFD_PINNUMBERS"), "A P1,B 7");
  EXPECT_EQ(edif::get_internal_attribute(elements[3]->GetAttributes(), "PFD_PINNUMBERS"), "A 9,B 7");
}

// The element's origin for an instance at (1000, 2000) of res (a box of 100
// by 50), as an offset in file units from the instance: the inverse of the
// export's placement.
struct OriginRow {
  const char* name;
  int orientation;
  // Here y grows upwards as in the symbol file, while the sheet measures downwards, so the test
  // adds x but subtracts y.
  cpp::CPoint offset;
};

class ElementPlacement : public SheetImport, public ::testing::WithParamInterface<OriginRow> {};

TEST_P(ElementPlacement, OfTheBoxCornerOnTheSheet) {
  // The import is run just to obtain the converted res symbol; the element placed below is made by
  // hand and is not part of the page.
  Run();
  const edif::CSymbol& res = *target_->getLib("sheet")->getCell("res")->getView("res")->GetSymbols().at(0);
  edif::CElem elem(res);
  elem.SetMirrorY(IsMirroredOrientation(GetParam().orientation));
  elem.SetAngle(SkOrientationToAngle(GetParam().orientation));
  const cpp::CPoint instance(1000 * 254, 2000 * 254);
  // For the mirrored row, (-100, 50), this gives (1000 - 100) * 254 = 228600 and (2000 - 50) * 254
  // = 495300.
  const cpp::CPoint expected(instance.x + GetParam().offset.x * 254, instance.y - GetParam().offset.y * 254);
  const cpp::CPoint origin = CElementPlacement(res, elem).GetOriginFor(instance);
  EXPECT_EQ(origin, expected);
  // With the computed origin set, the placement must lead back to the instance point, so the two
  // directions are checked against each other as well as against the table.
  elem.SetOrigin(origin);
  EXPECT_EQ(CElementPlacement(res, elem).GetInstancePoint(), instance);
}

const OriginRow kOrigins[] = {
    {"Upright", 0, {0, 50}},
    {"Mirrored", 4, {-100, 50}},
    {"Turned", 3, {0, 0}},
    {"HalfTurned", 2, {-100, 0}},
};
// The row names become part of the test names, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Import, ElementPlacement, ::testing::ValuesIn(kOrigins),
                         [](const ::testing::TestParamInfo<OriginRow>& info) { return info.param.name; });

}  // namespace
}  // namespace sk
