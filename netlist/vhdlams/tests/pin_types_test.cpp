// Pin type texts, mode words and kinds, mode compatibility, class words, and
// the pass that types the nets of a block from its component pins.
#include <gtest/gtest.h>

#include "design_fixture.h"
#include "vhdlams/messages.h"

namespace vhdlams {
namespace {

// One conversion and what it must leave behind: `mode` and `kind` are the expected results,
// `printed` the exact text on stderr. An empty `printed` means the conversion must be silent, and
// it also tells the test namer that the text is a known one.
struct ModeRow {
  const char* text;
  const char* mode;
  NetKind kind;
  const char* printed;
};

class PinTypeModes : public ::testing::TestWithParam<ModeRow> {};

TEST_P(PinTypeModes, ConvertExactlyAsWritten) {
  VHDLgen gen;
  // Both start at values that no known text produces, so a conversion that sets nothing is
  // noticed. The rows for unknown texts rely on this: the kind must become kSignal while the mode
  // still reads "unchanged".
  NetKind kind = kAlias;
  std::string mode = "unchanged";
  ::testing::internal::CaptureStderr();
  gen.PinTypeToMode(GetParam().text, kind, mode);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), GetParam().printed);
  EXPECT_EQ(mode, GetParam().mode);
  EXPECT_EQ(kind, GetParam().kind);
}

// Mode words carry their trailing space, and TERMINAL, which has no mode, gives a single space.
// The match is on case: "IN" converts, "in" is reported as unexpected.
const ModeRow kModes[] = {
    {"IN", "IN ", kSignal, ""},
    {"OUT", "OUT ", kSignal, ""},
    {"INOUT", "INOUT ", kSignal, ""},
    {"BI", "INOUT ", kSignal, ""},
    {"TRI", "INOUT ", kSignal, ""},
    {"ANALOG", "INOUT ", kSignal, ""},
    {"OEM", "INOUT ", kSignal, ""},
    {"OCL", "INOUT ", kSignal, ""},
    {"BUFFER", "BUFFER ", kSignal, ""},
    {"LINKAGE", "LINKAGE ", kSignal, ""},
    {"TERMINAL", " ", kTerminal, ""},
    {"IN_QUANTITY", "IN ", kQuantity, ""},
    {"OUT_QUANTITY", "OUT ", kQuantity, ""},
    {"in", "unchanged", kSignal, "Warning: Unexpected value (in) for PINTYPE attribute\n"},
    {"", "unchanged", kSignal, "Warning: Unexpected value () for PINTYPE attribute\n"},
};
// GoogleTest needs unique, non-empty names of letters, digits and underscores. The row with no
// text therefore becomes "empty_unknown", and "in" becomes "in_unknown" beside "IN".
INSTANTIATE_TEST_SUITE_P(Texts, PinTypeModes, ::testing::ValuesIn(kModes), [](const auto& info) {
  return std::string(*info.param.text ? info.param.text : "empty") + (info.param.printed[0] ? "_unknown" : "");
});

// The rows show that case and surrounding spaces don't count (" out" fits "OUT "), that INOUT
// accepts either direction, and that an empty used mode fits a declared "in". BUFFER does not
// accept OUT, although both drive the net.
TEST(ModeCompatibility, DeclaredAgainstUsed) {
  const struct {
    const char* declared;
    const char* used;
    bool compatible;
  } rows[] = {
      {"OUT ", "IN ", false}, {"INOUT ", "OUT ", true}, {"INOUT ", "in", true}, {"in", "", true},
      {"in", "out", false},   {"BUFFER ", "OUT ", false}, {" out", "OUT ", true}, {"IN ", "IN ", true},
  };
  for (const auto& row : rows)
    EXPECT_EQ(VHDLgen::IsModeCompatible(row.declared, row.used), row.compatible)
        << "'" << row.declared << "' with '" << row.used << "'";
}

TEST(ClassWords, ByKindAndAnUnknownKind) {
  VHDLgen gen;
  netdata record("N");
  std::ostringstream out;
  // The words collect in one stream, so the expected text also fixes the spacing: one space after
  // each word, but two after "alias".
  for (NetKind kind : {kSignal, kTerminal, kQuantity, kAlias}) {
    record.kind = kind;
    EXPECT_TRUE(gen.WriteObjectKeyword(out, record));
  }
  EXPECT_EQ(out.str(), "signal terminal quantity alias  ");
  // A value outside the named kinds must make the call return false and report the number together
  // with the record's name.
  record.kind = static_cast<NetKind>(9);
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(gen.WriteObjectKeyword(out, record));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Internal error: unexpected object class (9) for net/port N\n");
}

class DatabasePinTypes : public testing::DesignFixture {};

TEST_F(DatabasePinTypes, NamedTypesOnlyAndAPinTypeAttributeFirst) {
  std::string pins;
  const char* types[] = {"input", "output", "bidirectional", "tristate", "opencollector", "buffer",
                         "linkage", "terminal", "inquantity", "outquantity", "analog", "none", "openemitter", "digital"};
  // Each pin is named after its type. The comma goes before every pin but the first, so the
  // attribute pin below can be appended with a leading comma of its own.
  for (const char* type : types)
    pins += std::string(pins.empty() ? "" : ",") + R"({"name": ")" + type + R"(", "type": ")" + type + R"("})";
  // This pin has both a database type and a PINTYPE attribute that disagree; the last expected
  // entry, TERMINAL rather than IN, shows that the attribute wins.
  pins += R"(,{"name": "attr", "type": "input", "attributes": {"PINTYPE": "TERMINAL"}})";
  Load(R"({"blocks": [{"name": "b", "ports": [{"name": "P", "type": "buffer"}],
           "components": [{"label": "U1", "name": "x.1", "pins": [)" + pins + "]}]}]}");
  // Open collector, open emitter and analog pins are bidirectional (INOUT); an untyped or digital pin names no type.
  const char* expected[] = {"IN",  "OUT", "BI", "TRI", "OCL", "BUFFER", "LINKAGE", "TERMINAL", "IN_QUANTITY",
                            "OUT_QUANTITY", "ANALOG", "", "OEM", "", "TERMINAL"};
  Kelmar::IteratorT<Kelmar::IPin> it;
  Comp("b", "U1")->GetIterPins(it);
  for (const char* text : expected) {
    // Stops the test if there are fewer pins than expected texts, before the exhausted iterator is
    // dereferenced.
    ASSERT_TRUE(it.IsValid());
    EXPECT_EQ(gen.PinTypeOf(*it), text);
    ++it;
  }
  Kelmar::IteratorT<Kelmar::IPort> ports;
  Block("b")->GetIterPorts(ports);
  std::string portText;
  gen.PortTypeText(*ports, portText);
  EXPECT_EQ(portText, "BUFFER");
}

// The block of the pin pass: buses in both bracket forms, a member whose
// label carries brackets, a net on two buses, a comma list, typed and
// untyped pins.
const char kPinDesign[] = R"json({"blocks": [{"name": "blk",
  "nets": ["D0", "D1", "D2", "D3", "E0", "E1", "F[5]", "X", "S0", "S1", "T2", "A,B", "P", "Q", "Q2", "ZZ", "LAST",
           {"label": "V1", "attributes": {"VHDL Type": "std_logic"}}, "V0",
           {"label": "W1", "attributes": {"VHDL Type": "STD_LOGIC_VECTOR"}}, "W0",
           {"label": "Y1", "attributes": {"VHDL Type": "std_logic_vector"}}, "Y0"],
  "buses": [{"label": "D[0:3]", "nets": ["D0", "D1", "D2", "D3"]}, {"label": "E(0:1)", "nets": ["E0", "E1"]},
            {"label": "F[0:1]", "nets": ["F[5]", "X"]}, {"label": "S[0:1]", "nets": ["S0", "S1"]},
            {"label": "T[3:2]", "nets": ["S1", "T2"]}, {"label": "V[1:0]", "nets": ["V1", "V0"]},
            {"label": "W[1:0]", "nets": ["W1", "W0"]}, {"label": "Y[1:0]", "nets": ["Y1", "Y0"]}],
  "ports": [{"name": "P", "type": "output"}],
  "components": [
    {"label": "U1", "name": "g.1", "pins": [
      {"name": "a", "type": "input", "net": "D3"}, {"name": "b", "type": "output", "net": "E1"},
      {"name": "c", "type": "input", "net": "F[5]"}, {"name": "d", "type": "terminal", "net": "S1"},
      {"name": "e", "type": "input", "net": "A,B"}, {"name": "f", "type": "input", "net": "P"},
      {"name": "g", "type": "input", "net": "V1"}, {"name": "h", "type": "input", "net": "W1"},
      {"name": "i", "type": "input", "net": "Y1"}]},
    {"label": "U2", "name": "g.1", "pins": [
      {"name": "w", "type": "input", "attributes": {"Pin Type": "weird"}, "net": "Q"},
      {"name": "x", "type": "input", "net": "ZZ"},
      {"name": "y", "net": "Q2"},
      {"name": "z", "type": "output", "net": "LAST"}]}
  ]}]})json";

// Loads the design, fills the symbol table by hand and runs the pin pass once per test; the tests
// then only inspect the records, the captured messages and the returned result.
class PinPass : public testing::DesignFixture {
 protected:
  void SetUp() override {
    Load(kPinDesign);
    // Buses are entered under their whole label, and their member nets get no record of their own,
    // so a pin on D3 has to find its way to D[0:3]. ZZ is left out on purpose: its pin provokes
    // the error for a missing net.
    for (const char* name : {"D[0:3]", "E(0:1)", "F[0:1]", "S[0:1]", "T[3:2]", "A", "B", "Q", "Q2", "LAST", "V[1:0]",
                             "W[1:0]", "Y[1:0]"})
      gen.blockNets.Add(netdata(name));
    // The port arrives with its type already set and its mode empty, so a test can tell what the
    // pass adds to it.
    netdata port("P");
    port.isPort = true;
    port.type = "std_logic";
    gen.blockNets.Add(std::move(port));
    // The path is put before the component label in messages, which gives top\X1\U2 for U2.
    gen.instancePath = "top\\X1";
    ::testing::internal::CaptureStderr();
    complete = gen.AssignNetKindsFromPins(Block("blk"));
    printed = ::testing::internal::GetCapturedStderr();
  }
  // Looks a record up by its key, in which a bus keeps its brackets but loses its range: D[0:3] is
  // found as "D[]". ASSERT macros cannot be used in a function that returns a value, so a missing
  // key records a failure and yields an empty record instead of a null dereference.
  const netdata& Record(const char* key) {
    const netdata* record = gen.blockNets.FindKey(key);
    EXPECT_NE(record, nullptr) << key;
    static const netdata kNone;
    return record ? *record : kNone;
  }
  bool complete = true;
  std::string printed;
};

// S1 is second on S[0:1] and first on T[3:2], so its single terminal pin has to type both buses.
// The descending label T[3:2] gives a "downto" range.
TEST_F(PinPass, MembersResolveByTheirNumberOrTheirPosition) {
  EXPECT_EQ(Record("D[]").mode, "IN ");     // D3 on D[0:3]: D[3]
  EXPECT_EQ(Record("E()").mode, "OUT ");    // E1 on E(0:1): E(1)
  EXPECT_EQ(Record("F[]").rangeText, "(0 to 1)");  // F[5] is F[0], its position: no widening
  EXPECT_EQ(Record("S[]").kind, kTerminal);  // S1 on S[0:1] and, as T[3], on T[3:2]
  EXPECT_EQ(Record("T[]").kind, kTerminal);
  EXPECT_EQ(Record("T[]").rangeText, "(3 downto 2)");
  EXPECT_EQ(Record("D[]").type, "std_logic_vector");
}

// Pin e is attached to the net "A,B", for which the table has no record under that label; the
// names are looked up one by one, and each stays a scalar.
TEST_F(PinPass, AListTypesEachOfItsNamesFromOnePin) {
  EXPECT_EQ(Record("A").mode, "IN ");
  EXPECT_EQ(Record("B").mode, "IN ");
  EXPECT_EQ(Record("A").type, "std_logic");
}

// P is an output port, but pin f on it is an input. The pin's mode goes into netPinModes under the
// net name, and the port record's own mode stays empty.
TEST_F(PinPass, PortsKeepTheirTypeButRecordThePinMode) {
  EXPECT_EQ(gen.netPinModes.at("P"), "IN ");
  EXPECT_EQ(Record("P").mode, "");
}

// V1 says "std_logic" and gets "_VECTOR" appended. W1 and Y1 already end in the suffix, in upper
// and lower case, and keep their text as written.
TEST_F(PinPass, VectorSuffixOnArrayTypesWithoutIt) {
  EXPECT_EQ(Record("V[]").type, "std_logic_VECTOR");
  EXPECT_EQ(Record("W[]").type, "STD_LOGIC_VECTOR");
  EXPECT_EQ(Record("Y[]").type, "std_logic_vector");
}

// The messages come in pin order: w, x, then y. Pin w carries its text in an attribute spelled
// "Pin Type", which is read as well as PINTYPE. Neither the bad value nor the missing net ends the
// pass, since the later pins y and z still type their nets.
TEST_F(PinPass, MessagesAndTheRestOfTheBlockStillVisited) {
  EXPECT_EQ(printed,
            "Warning: Unexpected value (weird) for PINTYPE attribute\n"
            "Error: Net ZZ attached to pin x on component top\\X1\\U2 not found in the symbol table\n"
            "Warning: No PINTYPE attribute on pin y of component top\\X1\\U2\n");
  EXPECT_FALSE(complete);
  // The unknown text "weird" leaves Q a signal without a mode, the same outcome as the unknown
  // rows of the conversion test.
  EXPECT_EQ(Record("Q").kind, kSignal);
  EXPECT_EQ(Record("Q").mode, "");
  EXPECT_EQ(Record("Q2").type, "std_logic");  // typed without a pin type
  EXPECT_EQ(Record("LAST").mode, "OUT ");  // after the missing net
}

}  // namespace
}  // namespace vhdlams
