/*
 * Checks the XML settings file, which is written from run-wide containers of generated files,
 * renamed labels and library mappings, and the escaping of its attribute values. The containers
 * are singletons that are filled first and keep their content after writing, so a test that
 * expects empty sections depends on the fixture to start it with empty ones.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <verinet/attributes.h>

#include "hdl/settings_file.h"
#include "model_fixture.h"
#include "testkit/test_files.h"

namespace fs = std::filesystem;

namespace {

class SettingsFile : public FreshRunInFolder {
 protected:
  std::string Write(const std::string& path) {
    std::string error;
    EXPECT_TRUE(CGenaratedFilesContainer::Instance().WriteSettingsFile(path, error)) << error;
    return testkit::ReadWholeFile(path);
  }
};

TEST_F(SettingsFile, EverySection) {
  Kelmar::DesignBuilder builder;
  builder.AddBlock("top").AddComp("U1", "and2");
  TestDesign design;
  ASSERT_TRUE(design.Open(builder));
  Kelmar::Index u1;
  // Takes the Index from an opened design, so that this label belongs to a real component, unlike
  // 999 below.
  design.Comp("top", "U1")->GetIndex(u1);

  CGenaratedFilesContainer& files = CGenaratedFilesContainer::Instance();
  files.SetLanguage("Verilog");
  files.SetLibrary("board & lib");
  files.SetDialect("2005");
  files.AddFile("genhdl\\top.v", "", "", "Exported");
  files.AddFile("hdl/dsp.v", "work", "Verilog", "Model");
  files.AddFile("hdl/dsp.v", "dsp", "Verilog", "Model");
  files.AddFile("hdl\\dsp.v", "dsp", "Verilog", "Replaced");
  auto& labels = kelmar2hdl::CRenamedLabelsContainer::Instance();
  labels.AddCompLabel(u1, "vU1");
  labels.AddCompLabel(u1, "vvU1");
  labels.AddCompLabel(Kelmar::Index(999, 1, 3), "lost");  // no such component
  labels.AddNetLabel(Kelmar::Index(7, 16, 5), "vN<1>");
  auto& vmaps = kelmar2hdl::CSMPvmapsContainer::Instance();
  vmaps.AddVmap("dsp", "c:\\libs\\dsp");
  vmaps.AddVmap("dsp", "second");
  // A raw control character or a stray byte such as \xff would make the file ill-formed, which the
  // xmllint run below would report.
  vmaps.AddVmap("a\"b", "x\ty\nz\x01\xff\xc3\xa9");

  const std::string written = Write("settings.xml");
  testkit::ExpectMatchesGolden(written, std::string(SKEDRA_TEST_DATA) + "/settings/every_section.xml");
  // The second and third parts of Index(7, 16, 5) are written in decimal, joined by dashes.
  EXPECT_NE(written.find("-16-5\" />"), std::string::npos);
  const auto lint = testkit::RunProgram({"xmllint", "--noout", "settings.xml"}, folder_);
  EXPECT_EQ(lint.exitCode, 0) << lint.err;
}

TEST_F(SettingsFile, DefaultsWithoutDialectAndEmptyContainers) {
  CGenaratedFilesContainer::Instance().SetLanguage("Verilog");
  // With no dialect set its line is left out, but an empty library and empty sections are still
  // written.
  EXPECT_EQ(Write("s.xml"),
            "<?xml version=\"1.0\"?>\n<Netlister>\n    <defaults>\n"
            "        <language value = \"Verilog\" />\n        <library  value = \"\" />\n    </defaults>\n"
            "    <renamedLabels>\n    </renamedLabels>\n    <vmaps>\n    </vmaps>\n    <models>\n    </models>\n"
            "</Netlister>\n");
  // Writing does not empty the containers.
  EXPECT_EQ(Write("s.xml"), Write("again.xml"));
}

TEST_F(SettingsFile, AFileThatCannotBeWrittenKeepsTheOldOne) {
  testkit::WriteWholeFile("old.xml", "old");
  std::string error;
  EXPECT_FALSE(CGenaratedFilesContainer::Instance().WriteSettingsFile("no/such/folder/s.xml", error));
  EXPECT_FALSE(error.empty());
  fs::create_directory("taken");
  error.clear();
  EXPECT_FALSE(CGenaratedFilesContainer::Instance().WriteSettingsFile("taken", error));
  EXPECT_TRUE(fs::is_directory("taken"));
}

TEST(XmlAttribute, Escapes) {
  // The > and the single quote may stay, since the values stand in double quotes.
  EXPECT_EQ(EscapeXmlAttribute("a&b<c\"d>e'f"), "a&amp;b&lt;c&quot;d>e'f");
  // Tab and line ends become character references, because an XML parser would turn the raw ones
  // into blanks. XML 1.0 has no way to write \x01, so it becomes a question mark.
  EXPECT_EQ(EscapeXmlAttribute("\t\n\r\x01\x7f"), "&#9;&#10;&#13;?\x7f");
  EXPECT_EQ(EscapeXmlAttribute("\xc3\xa9\xe2\x82\xac"), "\xc3\xa9\xe2\x82\xac");
  // One question mark per byte: a stray byte, a cut-off sequence, an overlong form (2), a
  // surrogate (3) and U+FFFE (3) make ten.
  EXPECT_EQ(EscapeXmlAttribute("\xff\xc3\xc0\xaf\xed\xa0\x80\xef\xbf\xbe"), "??????????");
}

}  // namespace
