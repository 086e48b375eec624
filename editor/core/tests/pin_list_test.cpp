// Symbols generated from CSV and TSV pin lists.
#include "editor/PinList.h"

#include <gtest/gtest.h>

#include "edif/document.h"
#include "editor_test/host.h"
#include "testkit/test_files.h"

namespace {

// Ends each pin with a space, so expected texts have one at the end as well. An empty field still
// shows by its slashes: B with number 2, no type and side B reads "B/2//B ".
std::string Describe(const std::vector<symedit::SPinListPin>& pins) {
  std::string text;
  for (const auto& pin : pins) text += pin.name + "/" + pin.number + "/" + pin.type + "/" + pin.side + " ";
  return text;
}

// One field serves for both outcomes, so a case that should fail but reads, or the reverse, shows
// up as a text mismatch.
struct ListCase {
  const char* name;
  const char* text;
  const char* pins;  // Describe's form, or the error
};

class ReadPinList : public ::testing::TestWithParam<ListCase> {};

TEST_P(ReadPinList, ReadsPinsOrSaysWhatIsWrong) {
  std::vector<symedit::SPinListPin> pins;
  std::string error;
  const bool read = symedit::ReadPinList(GetParam().text, pins, error);
  EXPECT_EQ(read ? Describe(pins) : error, GetParam().pins);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, ReadPinList,
    ::testing::Values(
        ListCase{"CsvWithHeader", "Name,Number,Type,Side\nA,1,IN,L\nY,3,OUT,R\n", "A/1/IN/L Y/3/OUT/R "},
        ListCase{"TsvWithHeader", "name\tnumber\ttype\tside\r\nA\t1\tIN\tT\r\n\r\nB\t2\t\tb\r\n", "A/1/IN/T B/2//B "},
        ListCase{"NoHeader", "A, 1, IN, L\n", "A/1/IN/L "},
        ListCase{"HeaderGivesTheOrder", "side,name,type,number\nR,CLK,IN,7\n", "CLK/7/IN/R "},
        ListCase{"QuotedFields", "\"D,0\",\"1\",\"say \"\"hi\"\"\",Left\n", "D,0/1/say \"hi\"/L "},
        ListCase{"UnknownSide", "A,1,IN,L\nB,2,IN,X\n", "line 2: unknown side \"X\": must be L, R, T or B"},
        ListCase{"RepeatedName", "name,number,type,side\nA,1,IN,L\na,2,IN,R\n", "line 3: pin \"a\" appears twice"},
        ListCase{"TooFewFields", "A,1,IN\n", "line 1: expected name, number, type and side"},
        ListCase{"NoName", ",1,IN,L\n", "line 1: a pin needs a name"},
        ListCase{"OnlyAHeader", "name,number,type,side\n", "the pin list holds no pins"}),
    [](const ::testing::TestParamInfo<ListCase>& info) { return std::string(info.param.name); });

// Each pin as "name x,y angle", in the symbol's order.
std::string Pins(const edif::CSymbol& symbol) {
  // The body is an item too; the cast lets just the ports through.
  std::string text;
  for (const auto& item : symbol.GetItems())
    if (const auto* port = dynamic_cast<const edif::CPort*>(item.get()))
      text += port->GetName() + " " + std::to_string(port->GetConnection().x) + "," +
              std::to_string(port->GetConnection().y) + " " + std::to_string(port->GetAngle()) + "; ";
  return text;
}

// A side's length is (pins + 1) * 100, taken from the fuller of two opposite sides: left has 3
// against 1, so the height is 400; bottom has 2 against 1, so the width is 300. Pins run from the
// top down or from the left, starting 100 from the corner, and connect 100 outside the body, so A
// sits at -100,300.
TEST(GenerateSymbol, PinsStand100ApartOnTheSidesOfTheBody) {
  const auto symbol = symedit::GenerateSymbol(
      "G", {{"A", "1", "IN", 'L'}, {"B", "2", "IN", 'L'}, {"C", "", "", 'L'}, {"Y", "4", "OUT", 'R'},
            {"V", "5", "PWR", 'T'}, {"G", "6", "PWR", 'B'}, {"H", "7", "PWR", 'B'}});
  ASSERT_NE(symbol, nullptr);
  EXPECT_EQ(symbol->NameGet(), "G");
  // Three pins on the left make the body 400 high; two at the bottom 300 wide.
  const auto* body = dynamic_cast<const edif::CRect*>(symbol->GetItems().front().get());
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->GetBox(), cpp::CBox(0, 0, 300, 400));
  EXPECT_EQ(Pins(*symbol),
            "A -100,300 180; B -100,200 180; C -100,100 180; Y 400,300 0; V 100,500 90; G 100,-100 270; "
            "H 200,-100 270; ");
  // The outline takes in the pins' connection points, which lie 100 beyond the 300 by 400 body on
  // each side.
  EXPECT_EQ(symbol->OutlineGet(), cpp::CBox(-100, -100, 400, 500));
  // Item 0 is the body, so pins start at index 1 in list order, and C, the third, is item 3.
  const auto& a = static_cast<const edif::CPort&>(*symbol->GetItems()[1]);
  EXPECT_EQ(edif::get_attribute(a.GetAttributes(), "#", edif::CAttribute::kOwnerFormat), "1");
  EXPECT_EQ(edif::get_attribute(a.GetAttributes(), "PINTYPE", edif::CAttribute::kOwnerFormat), "IN");
  const auto& c = static_cast<const edif::CPort&>(*symbol->GetItems()[3]);
  // C has an empty number, and that gives no "#" attribute at all rather than an empty one.
  EXPECT_FALSE(c.GetAttributes().existAttribute("#", edif::CAttribute::kOwnerFormat));
}

using GenerateFromFile = editortest::HostFixture;

TEST_F(GenerateFromFile, MakesANewDocumentThatIsNotYetAdded) {
  testkit::WriteWholeFile("pins.v2.csv", "name,number,type,side\nA,1,IN,L\nB,2,IN,L\nY,3,OUT,R\nEN,4,IN,B\n");
  // The name is passed apart from the path and is kept whole: the dot in pins.v2 does not cut it
  // short.
  ASSERT_TRUE(symedit::exec_symedit_newsymbol_generate("pins.v2.csv", "pins.v2"));
  const symedit::CSeDocument& document = *instance->getActiveDocument();
  EXPECT_EQ(document.NameGet(), "pins.v2");
  EXPECT_FALSE(document.AddedFlagGet());
  // Two pins on the left give a height of 300, so A is at 200 and B at 100. One pin at the bottom
  // gives a width of 200, which puts Y at 200 + 100 = 300.
  EXPECT_EQ(Pins(*document.activeSymbolPtr()), "A -100,200 180; B -100,100 180; Y 300,200 0; EN 100,-100 270; ");
  EXPECT_TRUE(instance->tclGet()->TakeErrors().empty());
}

TEST_F(GenerateFromFile, AFileThatDoesNotReadRaisesAnErrorAndOpensNothing) {
  testkit::WriteWholeFile("bad.tsv", "A\t1\tIN\tQ\n");
  // Gathers the errors of both calls, so that they can be compared as one list in the order
  // raised.
  instance->tclGet()->BeginGathering();
  EXPECT_FALSE(symedit::exec_symedit_newsymbol_generate("bad.tsv", "bad"));
  EXPECT_FALSE(symedit::exec_symedit_newsymbol_generate("missing.csv", "missing"));
  instance->tclGet()->EndGathering();
  EXPECT_EQ(instance->tclGet()->TakeErrors(),
            (std::vector<std::string>{"bad.tsv: line 1: unknown side \"Q\": must be L, R, T or B",
                                      "cannot read pin list missing.csv"}));
  EXPECT_TRUE(host->documents.empty());
}

}  // namespace
