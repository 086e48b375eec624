/*
 * Loads one small component file and checks the resulting table, then loads a file that does not
 * exist through the same object to see the table emptied. The section names are checked at the
 * last valid side and just past the range.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plotwise/CPinTypeComponentUtilities.h"
#include "testkit/test_files.h"

namespace {

using NProjectTools::CPinTypeComponentUtilities;

TEST(PinTypeComponents, OneSectionPerDirection) {
  const auto folder = testkit::FreshTestFolder("plotwise");
  testkit::WriteWholeFile(folder / "speccomp.ini",
                          "[Input]\nlib:in_pad\nlib:clk_pad = yes\n"
                          "[analog]\nana:probe\n"
                          "[OpenEmitter]\n; none yet\n"
                          "[Unknown]\nlib:x\n");
  CPinTypeComponentUtilities utilities;
  ASSERT_TRUE(utilities.load((folder / "speccomp.ini").string()));
  const auto& table = utilities.GetDirections();
  // Only Input and Analog remain: "[analog]" is found despite its case, OpenEmitter holds just a
  // comment line, and "Unknown" is not a section the loader asks for.
  ASSERT_EQ(table.size(), 2u);
  EXPECT_EQ(table.at(0), (std::vector<std::string>{"lib:in_pad", "lib:clk_pad"}));
  EXPECT_EQ(table.at(4), (std::vector<std::string>{"ana:probe"}));
  EXPECT_FALSE(utilities.load((folder / "none.ini").string()));
  EXPECT_TRUE(utilities.GetDirections().empty());
  EXPECT_STREQ(CPinTypeComponentUtilities::SectionName(5), "OpenCollector");
  EXPECT_STREQ(CPinTypeComponentUtilities::SectionName(7), "");
  std::filesystem::remove_all(folder);
}

}  // namespace
