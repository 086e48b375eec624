/*
 * Checks that the records of the symbol and sheet files are written byte for byte as expected and
 * survive being read again. One table pairs records with their exact text; a second one writes a
 * record, parses the text with CLineParser and writes the result once more. The exact table is
 * needed beside the round trip, because a writer and a parser that shared a mistake would still
 * agree with each other. Separate tests cover timestamps, instance names, segment joints and the
 * visitor calls of graphic items.
 */
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "sk/items.h"
#include "sk/parser.h"
#include "sk/records.h"
#include "sk/visitor.h"

namespace {

using namespace sk;

// Works for any record with a stream operator. The text includes the closing carriage return and
// newline, so the line ending is part of each comparison.
template <typename R>
std::string Written(const R& record) {
  std::ostringstream out;
  out << record;
  return out.str();
}

// The record is built inside the function, so an exception thrown while building or writing it
// fails that one test and not the setup of the whole table.
struct WrittenRow {
  const char* name;
  std::function<std::string()> write;
  std::string bytes;
};

class WrittenForms : public ::testing::TestWithParam<WrittenRow> {};

// Blanks count as well: an E record, an empty polyline or an empty text leaves a blank before the
// line ending.
TEST_P(WrittenForms, ExactBytes) { EXPECT_EQ(GetParam().write(), GetParam().bytes); }

// Timestamps take a month from 0 and years since 1900: (9, 5, 7, 15, 6, 114) gives 9:05:7_7-15-14.
// Only minute and year are padded to two digits. From 100 on, 100 is taken off the year, so 105
// gives 05 and 200 gives 100; an unknown second, -1, is written as 0. An instance name with a
// blank is put in quotes, unless it holds a quote itself; then it goes out as it is. Scales keep
// six significant digits, and colours are decimal, with -1 for the default.
const WrittenRow kWritten[] = {
    {"Arc", [] { return Written(a_line(1, 2, 3, 4, 5, -6)); }, "a 1 2 3 4 5 -6\r\n"},
    {"Box", [] { return Written(b_line(0, 0, 10, 20)); }, "b 0 0 10 20\r\n"},
    {"Circle", [] { return Written(c_line(5, 6, 7)); }, "c 5 6 7\r\n"},
    {"LastId", [] { return Written(i_line(42)); }, "i 42\r\n"},
    {"PolylineEmpty", [] { return Written(l_line(std::vector<cpp::CPoint>{})); }, "l 0 \r\n"},
    {"Polyline", [] { return Written(l_line({{0, 0}, {10, -10}})); }, "l 2 0 0 10 -10 \r\n"},
    {"Attribute", [] { return Written(A_line(1, 2, 10, 0, 1, 3, "#=1")); }, "A 1 2 10 0 1 3 #=1\r\n"},
    {"AttributeEmptyText", [] { return Written(A_line(1, 2, 10, 0, 1, 3, "")); }, "A 1 2 10 0 1 3 \r\n"},
    {"UAttribute", [] { return Written(U_line(0, 0, 8, 2, 9, 0, "REFDES=U?")); }, "U 0 0 8 2 9 0 REFDES=U?\r\n"},
    {"Bus", [] { return Written(B_line(4, 9)); }, "B 4 9\r\n"},
    {"Segment", [] { return Written(S_line(1, 2)); }, "S 1 2\r\n"},
    {"ConnectedPin", [] { return Written(C_line(10, 11, 1, "14")); }, "C 10 11 1 14\r\n"},
    {"BoundingBox", [] { return Written(D_line(-10, -20, 30, 40)); }, "D -10 -20 30 40\r\n"},
    {"End", [] { return Written(E_line()); }, "E \r\n"},
    {"CaseSensitive", [] { return Written(F_line("Case")); }, "F Case\r\n"},
    {"GraphStyle", [] { return Written(GRPHSTL_line(0xff0000, 1, 2, 3)); }, "|GRPHSTL 16711680 1 2 3\r\n"},
    {"GraphStyleDefault", [] { return Written(GRPHSTL_line(-1, 0, 0, 1)); }, "|GRPHSTL -1 0 0 1\r\n"},
    {"FontStyle", [] { return Written(FNTSTL_line(-1, 2)); }, "|FNTSTL -1 2\r\n"},
    {"InstanceScaleOne", [] { return Written(I_line(7, "lib:and2", 1, 100, 200, 4, 1.0f, "U1")); },
     "I 7 lib:and2 1 100 200 4 1 U1\r\n"},
    {"InstanceScaleHalf", [] { return Written(I_line(7, "and2", 2, 0, 0, 0, 0.5f, "")); }, "I 7 and2 2 0 0 0 0.5 \r\n"},
    {"InstanceScaleSixDigits", [] { return Written(I_line(1, "s", 1, 0, 0, 0, 1.2345678f, "R")); },
     "I 1 s 1 0 0 0 1.23457 R\r\n"},
    {"InstanceNameWithBlank", [] { return Written(I_line(3, "my lib:and 2", 1, 0, 0, 0, 1.0f, "U2")); },
     "I 3 \"my lib:and 2\" 1 0 0 0 1 U2\r\n"},
    {"InstanceNameUnquotable", [] { return Written(I_line(3, "a b\"c", 1, 0, 0, 0, 1.0f, "U2")); },
     "I 3 a b\"c 1 0 0 0 1 U2\r\n"},
    {"Joint", [] { return Written(J_line(100, 200, 3)); }, "J 100 200 3\r\n"},
    {"Datastamp", [] { return Written(K_line("123", "AND2")); }, "K 123 AND2\r\n"},
    {"DatastampNumber", [] { return Written(K_line(4567L, "and2")); }, "K 4567 and2\r\n"},
    {"Label", [] { return Written(L_line(1, 2, 8, 0, 1, 1, 1, 0, "CLK")); }, "L 1 2 8 0 1 1 1 0 CLK\r\n"},
    {"Net", [] { return Written(N_line(12)); }, "N 12\r\n"},
    {"PinTypeBeforeSide", [] { return Written(P_line(1, 0, 20, 20, 20, 5, 2, 1)); }, "P 1 0 20 20 20 5 2 1\r\n"},
    {"TimestampExample", [] { return Written(R_line(9, 5, 7, 15, 6, 114)); }, "R 9:05:7_7-15-14\r\n"},
    {"TimestampYear105", [] { return Written(R_line(1, 2, 3, 4, 5, 105)); }, "R 1:02:3_6-4-05\r\n"},
    {"TimestampYear200", [] { return Written(R_line(1, 2, 3, 4, 5, 200)); }, "R 1:02:3_6-4-100\r\n"},
    {"TimestampYear99", [] { return Written(R_line(1, 2, 3, 4, 5, 99)); }, "R 1:02:3_6-4-99\r\n"},
    {"TimestampNoSecond", [] { return Written(R_line(10, 30, -1, 2, 0, 115)); }, "R 10:30:0_1-2-15\r\n"},
    {"GraphAttrDefault", [] { return Written(Q_line()); }, "Q -1 -1 -1\r\n"},
    {"GraphAttr", [] { return Written(Q_line(12, 0, 1)); }, "Q 12 0 1\r\n"},
    {"Text", [] { return Written(T_line(30, 50, 10, 0, 1, "AND gate")); }, "T 30 50 10 0 1 AND gate\r\n"},
    {"Variant", [] { return Written(TVRNT_line(2, 20, 120, 0, 1)); }, "|TVRNT 2 20 120 0 1\r\n"},
    {"Version", [] { return Written(V_line(52)); }, "V 52\r\n"},
    {"UnconnectedPin", [] { return Written(X_line(3, "A1")); }, "X 3 A1\r\n"},
    {"BlockType", [] { return Written(Y_line(3)); }, "Y 3\r\n"},
    {"SheetSize", [] { return Written(Z_line(10)); }, "Z 10\r\n"},
};
// The row names become test names, so they must be unique and free of blanks and punctuation.
INSTANTIATE_TEST_SUITE_P(Records, WrittenForms, ::testing::ValuesIn(kWritten),
                         [](const ::testing::TestParamInfo<WrittenRow>& info) { return info.param.name; });

// One record line followed by "E", parsed as R and written again.
template <typename R>
std::string Reparsed(const std::string& line) {
  // The record stands alone in the stream, so the closing E record that ends a file is added
  // behind it.
  std::istringstream in(line + "E \r\n");
  CLineParser parser(in, "record.sym");
  return Written(*parser.Parse<R>());
}

template <typename R>
std::string RoundTrip(const R& record) {
  // The first text is the reference for the second. Since R is written without its bar both times,
  // the two can be compared directly; the bar is added only for the parser.
  const std::string line = Written(record);
  // The "|R" writer leaves the "|" to its caller.
  const std::string fileLine = std::is_same_v<R, R_line> ? "|" + line : line;
  const std::string again = Reparsed<R>(fileLine);
  // Returning both texts instead of a bool lets a failing test show what changed.
  return again == line ? "same" : line + " became " + again;
}

// The record type differs from row to row, so each row hides its RoundTrip call behind a function
// without arguments.
struct RoundTripRow {
  const char* name;
  std::function<std::string()> run;
};
class RoundTrips : public ::testing::TestWithParam<RoundTripRow> {};
TEST_P(RoundTrips, WriteParseWriteGivesTheSameBytes) { EXPECT_EQ(GetParam().run(), "same"); }

// Several closing texts hold blanks, such as "PARTNO = 74 HC" and "U1 extra". They must come back
// whole, so the last field has to be read up to the end of the line and not to the next blank. The
// quoted instance name checks the same for a field in the middle of a line.
const RoundTripRow kRoundTrips[] = {
    {"a", [] { return RoundTrip(a_line(1, -2, 3, 4, 5, 6)); }},
    {"b", [] { return RoundTrip(b_line(0, 0, 10, 20)); }},
    {"c", [] { return RoundTrip(c_line(5, 6, 7)); }},
    {"i", [] { return RoundTrip(i_line(42)); }},
    {"lEmpty", [] { return RoundTrip(l_line(std::vector<cpp::CPoint>{})); }},
    {"l", [] { return RoundTrip(l_line({{0, 0}, {10, -10}, {3, 4}})); }},
    {"A", [] { return RoundTrip(A_line(1, 2, 10, 7, 9, 3, "PARTNO = 74 HC")); }},
    {"AEmpty", [] { return RoundTrip(A_line(1, 2, 10, 0, 1, 0, "")); }},
    {"B", [] { return RoundTrip(B_line(4, 9)); }},
    {"C", [] { return RoundTrip(C_line(10, 11, 1, "A 1")); }},
    {"D", [] { return RoundTrip(D_line(-10, -20, 30, 40)); }},
    {"E", [] { return RoundTrip(E_line()); }},
    {"F", [] { return RoundTrip(F_line("Case Sensitive")); }},
    {"GRPHSTL", [] { return RoundTrip(GRPHSTL_line(-1, 25, 11, 7)); }},
    {"FNTSTL", [] { return RoundTrip(FNTSTL_line(0xabcdef, 12)); }},
    {"I", [] { return RoundTrip(I_line(7, "lib:and2", 1, 100, 200, 7, 0.5f, "U1 extra")); }},
    {"IQuoted", [] { return RoundTrip(I_line(7, "my lib:and 2", 1, 100, 200, 7, 2.0f, "U1")); }},
    {"J", [] { return RoundTrip(J_line(100, 200, 11)); }},
    {"K", [] { return RoundTrip(K_line("123", "AND2 gate")); }},
    {"L", [] { return RoundTrip(L_line(1, 2, 8, 0, 1, 1, 1, 1, "CLK")); }},
    {"N", [] { return RoundTrip(N_line(12)); }},
    {"P", [] { return RoundTrip(P_line(1, 0, 20, 20, 20, 99, 3, 1)); }},
    {"R", [] { return RoundTrip(R_line(23, 59, 58, 31, 11, 124)); }},
    {"Q", [] { return RoundTrip(Q_line(15, 25, 11)); }},
    {"S", [] { return RoundTrip(S_line(1, 2)); }},
    {"T", [] { return RoundTrip(T_line(30, 50, 10, 4, 5, "AND gate")); }},
    {"TVRNT", [] { return RoundTrip(TVRNT_line(7, 20, 120, 0, 1)); }},
    {"U", [] { return RoundTrip(U_line(0, 0, 8, 2, 9, 0, "REFDES=U?")); }},
    {"V", [] { return RoundTrip(V_line(52)); }},
    {"X", [] { return RoundTrip(X_line(3, "A1")); }},
    {"Y", [] { return RoundTrip(Y_line(4)); }},
    {"Z", [] { return RoundTrip(Z_line(10)); }},
};
INSTANTIATE_TEST_SUITE_P(Records, RoundTrips, ::testing::ValuesIn(kRoundTrips),
                         [](const ::testing::TestParamInfo<RoundTripRow>& info) { return info.param.name; });

TEST(Timestamps, ReadInRecordConventionsAndWrittenBackUnchanged) {
  struct Row {
    std::string line;
    R_line read;
  };
  // The month drops by one on reading. Years 69 and 99 stay as they are, while 2, 15 or 68 would
  // gain 100: 68 becomes 168, which is 2068, and 69 stays 1969. The four-digit 2007 gains 100 as
  // well and is held as 2107; the writer takes the 100 off again, so the line comes back
  // unchanged.
  const Row rows[] = {
      {"|R 10:30:5_1-2-15", R_line(10, 30, 5, 2, 0, 115)},
      {"|R 10:30:5_12-31-99", R_line(10, 30, 5, 31, 11, 99)},
      {"|R 0:00:0_1-1-2007", R_line(0, 0, 0, 1, 0, 2107)},
      {"|R 9:05:7_7-15-68", R_line(9, 5, 7, 15, 6, 168)},
      {"|R 9:05:7_7-15-69", R_line(9, 5, 7, 15, 6, 69)},
  };
  for (const Row& row : rows) {
    std::istringstream in(row.line + "\r\nE \r\n");
    CLineParser parser(in, "t.sym");
    const auto r = parser.Parse<R_line>();
    // The fields are compared one by one, because a wrong reading that the writer undoes would not
    // show in the text check below.
    EXPECT_EQ(std::tie(r->hour, r->minute, r->second, r->day, r->month, r->year),
              std::tie(row.read.hour, row.read.minute, row.read.second, row.read.day, row.read.month,
                       row.read.year))
        << row.line;
    // The writer leaves out the bar, so it is put back before comparing with the line read.
    EXPECT_EQ("|" + Written(*r), row.line + "\r\n");
  }
  // This form is kept out of the table because it would not come back unchanged: seconds are
  // written without padding, so 05 would return as 5.
  std::istringstream padded("|R 10:30:05_1-2-15\r\nE \r\n");
  CLineParser padding(padded, "t.sym");
  EXPECT_EQ(padding.Parse<R_line>()->second, 5);
  // The short form reads second -1 and comes back with second 0.
  std::istringstream in("|R 10:30_1-2-15\r\nE \r\n");
  CLineParser parser(in, "t.sym");
  const auto r = parser.Parse<R_line>();
  EXPECT_EQ(r->second, -1);
  EXPECT_EQ(Written(*r), "R 10:30:0_1-2-15\r\n");
}

TEST(Records, InstanceNamesSplitAtTheFirstColon) {
  // Only the first colon separates library from symbol; later ones belong to the symbol name.
  // GetSymbolName() joins the two parts again.
  const I_line both(1, "lib:sub:sym", 1, 0, 0, 0, 1.0f, "");
  EXPECT_EQ(both.library, "lib");
  EXPECT_EQ(both.symbol, "sub:sym");
  EXPECT_EQ(both.GetSymbolName(), "lib:sub:sym");
  const I_line alone(1, "sym", 1, 0, 0, 0, 1.0f, "");
  EXPECT_EQ(alone.library, "");
  EXPECT_EQ(alone.GetSymbolName(), "sym");
  // With nothing before the colon the library is empty and the colon is not given back, so the
  // name can differ from the text the record was built from.
  const I_line leading(1, ":sym", 1, 0, 0, 0, 1.0f, "");
  EXPECT_EQ(leading.GetSymbolName(), "sym");
}

TEST(Records, SegmentJointsAndTheVisitor) {
  const B_line bus(4, 9);
  // Read through the interface, as code that handles buses and segments alike would do.
  const ISegLine& segment = bus;
  EXPECT_EQ(segment.GetJoints(), std::make_pair(4, 9));
  EXPECT_EQ(segment.GetLowJointId(), 4);
  EXPECT_EQ(segment.GetHighJointId(), 9);

  // Overrides the calls for circles and texts only. The other items must reach VisitGraph, so that
  // a visitor can treat all shapes it does not name in one place.
  struct Names : CVisitor {
    std::string seen;
    void Visit(c_line&) override { seen += "c"; }
    void Visit(CText&) override { seen += "T"; }
    void VisitGraph(IGraph&) override { seen += "g"; }
  } names;
  a_line arc;
  b_line box;
  c_line circle;
  l_line poly;
  CText text(std::make_shared<T_line>());
  // The list type is spelled out because the pointers have different types and none could be
  // deduced from them. Arc, box, circle, polyline and text in this order give g, g, c, g, T.
  for (IGraph* item : std::initializer_list<IGraph*>{&arc, &box, &circle, &poly, &text}) item->Accept(names);
  EXPECT_EQ(names.seen, "ggcgT");

  // A visitor without overrides must compile and ignore each item. There is nothing to compare;
  // the calls only have to return.
  struct Nothing : CVisitor {} nothing;
  for (IGraph* item : std::initializer_list<IGraph*>{&arc, &box, &circle, &poly, &text}) item->Accept(nothing);
}

}  // namespace
