// Name legalisation, unique element names and escape letters.
#include <spice/CSpiceGen.h>

#include <gtest/gtest.h>

#include <string>

namespace {

struct LegaliseCase {
  int simulator;
  int useNodeNames;
  int tracto;  // -9
  int dracula;
  const char* name;
  const char* legal;
};

class LegaliseNameTest : public ::testing::TestWithParam<LegaliseCase> {};

TEST_P(LegaliseNameTest, KeepsWhatTheSimulatorAccepts) {
  const LegaliseCase& c = GetParam();
  CSpiceGen settings;
  settings.simulator = c.simulator;
  settings.useNodeNames = c.useNodeNames;
  settings.tractoAnalogDependencies = c.tracto;
  settings.dracula = c.dracula;
  EXPECT_EQ(settings.LegaliseName(c.name), c.legal) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Dialects, LegaliseNameTest,
    ::testing::Values(
        // PSpice: letters, digits and '_' after a letter or digit.
        LegaliseCase{1, 0, 0, 0, "R_1/2", "R_12"}, LegaliseCase{1, 1, 0, 0, "$G_", "$G_"},
        LegaliseCase{1, 1, 0, 0, "$g_", "$g_"}, LegaliseCase{1, 1, 0, 0, "$G_VCC", "G_VCC"},
        LegaliseCase{1, 0, 0, 0, "_A", "A"}, LegaliseCase{1, 0, 0, 0, "", ""},
        // Internal names lose only their '$'.
        LegaliseCase{1, 0, 0, 0, "$12N5", "12N5"}, LegaliseCase{3, 1, 0, 0, "$12N5", "N12N5"},
        LegaliseCase{3, 1, 0, 0, "$N5", "N$N5"}, LegaliseCase{1, 0, 0, 0, "$N5", "N5"},
        LegaliseCase{1, 0, 0, 0, "X$3I7", "X3I7"},
        // HSPICE and the mixed-signal dialect.
        LegaliseCase{3, 1, 0, 0, "1N4148", "N1N4148"}, LegaliseCase{3, 1, 0, 0, "_IO_A", "_IO_A"},
        LegaliseCase{3, 1, 0, 0, "/A:B", "/A:B"}, LegaliseCase{3, 0, 0, 0, "1N4148", "1N4148"},
        LegaliseCase{3, 1, 0, 0, "A<B>=C", "ABC"}, LegaliseCase{2, 1, 0, 0, "D[3]", "D[3]"},
        LegaliseCase{3, 1, 0, 0, "a b*c+d;e#f.g!h_i%j", "a b*c+d;e#f.g!h_i%j"},
        // Berkeley SPICE.
        LegaliseCase{4, 0, 0, 0, "A-B.C", "ABC"}, LegaliseCase{4, 1, 0, 0, "A-B.C", "A-B.C"},
        LegaliseCase{4, 1, 0, 0, "5V", "N5V"},
        // -9: '+' and '-' become letters, except in the Dracula form.
        LegaliseCase{1, 0, 1, 0, "+5V", "P5V"}, LegaliseCase{1, 0, 1, 0, "-5V", "N5V"},
        LegaliseCase{4, 0, 1, 0, "+5V", "P5V"}, LegaliseCase{3, 1, 1, 0, "+5V", "PN5V"},
        LegaliseCase{3, 0, 1, 1, "+5V", "+5V"},
        // Dracula.
        LegaliseCase{3, 1, 0, 1, "5V-A B", "N5V-A B"}, LegaliseCase{3, 0, 0, 1, "5V:A", "5VA"},
        LegaliseCase{3, 1, 0, 1, "$N5", "N$N5"}));

TEST(LegaliseName, CutsToTheNameLength) {
  CSpiceGen settings;
  settings.maxNameChars = 8;
  EXPECT_EQ(settings.LegaliseName("ABCDEFGHIJKL"), "ABCDEFGH");
  settings.maxNameChars = 0;
  EXPECT_EQ(settings.LegaliseName("R1"), "");
  settings.maxNameChars = -3;
  EXPECT_EQ(settings.LegaliseName("R1"), "");
}

TEST(MakeUniqueName, NumbersRepeatedNamesFromTheCounter) {
  CSpiceGen settings;
  EXPECT_EQ(settings.MakeUniqueName("R1"), "R1");
  EXPECT_EQ(settings.MakeUniqueName("R1"), "R0");
  EXPECT_EQ(settings.MakeUniqueName("R1"), "R2");
  EXPECT_EQ(settings.MakeUniqueName("C1"), "C1");
  // The register is shared by copies and lists the newest name first.
  CSpiceGen copy(settings);
  EXPECT_EQ(copy.usedInstanceNames->front(), "C1");
  EXPECT_EQ(copy.MakeUniqueName("C1"), "C3");
  settings.usedInstanceNames->clear();
  EXPECT_EQ(settings.MakeUniqueName("R1"), "R1");
}

TEST(MakeUniqueName, EmptyNameEndsAfterOneRenaming) {
  CSpiceGen settings;
  EXPECT_EQ(settings.MakeUniqueName(""), "");
  EXPECT_EQ(settings.MakeUniqueName(""), "0");
}

TEST(DecodeEscapeChar, MapsTheFourLettersInEitherCase) {
  const struct {
    char in;
    char out;
  } cases[] = {{'b', '\b'}, {'B', '\b'}, {'n', '\n'}, {'N', '\n'}, {'r', '\r'},
               {'R', '\r'}, {'t', '\t'}, {'T', '\t'}, {'x', 'x'},  {'\\', '\\'}};
  for (const auto& c : cases) EXPECT_EQ(CSpiceGen::DecodeEscapeChar(c.in), c.out) << c.in;
}

}  // namespace
