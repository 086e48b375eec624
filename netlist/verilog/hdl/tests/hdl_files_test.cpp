// HDL file attributes of components: the top-level name, the list split,
// the coded file records and what ReadHDLFileAttributes registers.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include <hdl/hdl_files.h>
#include <hdl/settings_file.h>

#include "model_fixture.h"

namespace {

// The result is true only when the whole text was used, but the parts read up to the failure stay
// set: "tb(behav" fails for want of the bracket and still gives both names. A name between
// backslashes may hold spaces, and a doubled backslash inside it does not end it.
TEST(HdlFiles, TopLevelNames) {
  struct Row {
    const char* text;
    bool whole;
    const char* first;
    const char* second;
  };
  const Row rows[] = {{"tb(behav)", true, "tb", "behav"},
                      {"tb", true, "tb", ""},
                      {"a", true, "a", ""},
                      {"\\my top\\", true, "\\my top\\", ""},
                      {"\\a\\\\b\\(x)", true, "\\a\\\\b\\", "x"},
                      {"tb(behav", false, "tb", "behav"},
                      {"1tb", false, "", ""},
                      {"tb x", false, "tb", ""}};
  for (const Row& row : rows) {
    std::string first;
    std::string second;
    EXPECT_EQ(ParseTopLevelName(row.text, first, second), row.whole) << row.text;
    EXPECT_EQ(first, row.first) << row.text;
    EXPECT_EQ(second, row.second) << row.text;
  }
}

// An empty entry ends the list instead of being skipped, so "a;;b" loses b and ";a" gives nothing.
// A separator at the very end does no harm.
TEST(HdlFiles, SplitStopsAtAnEmptyEntry) {
  using List = std::vector<std::string>;
  EXPECT_EQ(SplitAtSeparators("a;b", ";"), (List{"a", "b"}));
  EXPECT_EQ(SplitAtSeparators("a;;b", ";"), (List{"a"}));
  EXPECT_EQ(SplitAtSeparators(";a", ";"), List{});
  EXPECT_EQ(SplitAtSeparators("a;b;", ";"), (List{"a", "b"}));
  EXPECT_EQ(SplitAtSeparators("", ";"), List{});
}

TEST(HdlFiles, CodedRecords) {
  using Record = NHdl::CWelrunKelmarFileSupport;
  Record record;
  // A record is a row of $key=value fields joined by '|'. The value may itself hold '=': a
  // property is cut into name and value, a node into number and name. The last field shows that a
  // property may have an empty value.
  ASSERT_TRUE(Record::Parse("$pat=c:/my designs/tb.v|$pro=HDL File Kind=Testbench|$coo=3|$idx=-2|"
                            "$nod=5=top|$lut=work.tb(behav)'~?@x=7|$ver=1.0|$sta=ok|$pro=Empty=",
                            record));
  EXPECT_EQ(record.path, "c:/my designs/tb.v");
  EXPECT_EQ(Record::GetPropertyValue(record, "HDL File Kind"), "Testbench");
  // Property names are matched with their case; a name that is not found gives an empty text.
  EXPECT_EQ(Record::GetPropertyValue(record, "hdl file kind"), "");
  EXPECT_EQ(record.coordinate, 3);
  EXPECT_EQ(record.index, -2);
  ASSERT_EQ(record.nodes.size(), 1u);
  EXPECT_EQ(record.nodes[0].number, 5);
  EXPECT_EQ(record.nodes[0].name, "top");
  ASSERT_EQ(record.libraryUnits.size(), 1u);
  // The library unit is cut in three: the name, the second name after the mark, and the number
  // after '='.
  EXPECT_EQ(record.libraryUnits[0].name, "work.tb(behav)");
  EXPECT_EQ(record.libraryUnits[0].secondName, "x");
  EXPECT_EQ(record.libraryUnits[0].number, 7);
  EXPECT_EQ(record.version, "1.0");
  // One fault rejects the record: a '#' in the path, a leading space, an empty path, a coordinate
  // that is no number, a trailing '|', an unknown key, or no text at all.
  for (const char* bad : {"$pat=a#b", " $pat=a", "$pat=", "$coo=x", "$pat=a|", "$xyz=1", ""}) {
    Record other;
    EXPECT_FALSE(Record::Parse(bad, other)) << bad;
  }
}

// Runs the attribute reader on a component of a real design and looks at the settings file that
// comes of it.
class HdlFileAttributes : public WithFactoryInFolder {
 protected:
  // Registers the files of one component with the given attributes.
  std::string Registered(const std::vector<std::pair<std::string, std::string>>& attributes,
                         kelmar2hdl::CHDLModule& instance, std::string& entity, bool& result) {
    Kelmar::DesignBuilder builder;
    auto comp = builder.AddBlock("top").AddComp("U1", "cell");
    for (const auto& [name, value] : attributes) comp.Attr(name, value);
    TestDesign design;
    EXPECT_TRUE(design.Open(builder));
    // The reader registers files with the container's single instance, so the registration is
    // checked through the file that instance writes.
    result = ReadHDLFileAttributes(design.Comp("top", "U1"), instance, entity);
    const std::string path = "settings.xml";
    std::string error;
    EXPECT_TRUE(CGenaratedFilesContainer::Instance().WriteSettingsFile(path, error)) << error;
    const std::string text = testkit::ReadWholeFile(path);
    const auto begin = text.find("<models>");
    const auto end = text.find("</models>");
    // Cuts out the models section. Without one the whole text is returned, so a failing check
    // prints what was really written.
    return begin == std::string::npos || end == std::string::npos ? text : text.substr(begin, end - begin);
  }
};

// The file attribute is a list split at ';' whose entries are coded records. The kind is compared
// with its case, so "testbench" is not registered, and the empty entry after it ends the list
// before src/after.v.
TEST_F(HdlFileAttributes, EnvironmentFilesAreRegisteredByKind) {
  kelmar2hdl::CHDLModule instance;
  std::string entity = "cell";
  bool result = false;
  const std::string files = Registered(
      {{"$$Internal_702 HDL Top Level", "tb(behav)"},
       {"$$Internal_702 HDL Target Library", "mylib"},
       {"$$Internal_702 File",
        "$pat=src/tb one.v|$pro=HDL File Kind=Testbench;$pat=src/core.v|$pro=HDL File Kind=Behavioral;"
        "$pat=src/x.v|$pro=HDL File Kind=testbench;;$pat=src/after.v|$pro=HDL File Kind=Testbench"}},
      instance, entity, result);
  EXPECT_TRUE(result);
  EXPECT_TRUE(instance.HasModelFile());
  // "tb(behav)" replaces the entity passed in by the part before the bracket; the part inside
  // becomes the model name.
  EXPECT_EQ(entity, "tb");
  EXPECT_EQ(instance.GetLibrary(), "mylib");
  EXPECT_EQ(instance.GetModelName()->GetName(), "behav");
  EXPECT_NE(files.find("src/tb one.v"), std::string::npos) << files;
  EXPECT_NE(files.find("Testbench Exported"), std::string::npos) << files;
  EXPECT_NE(files.find("src/core.v"), std::string::npos) << files;
  EXPECT_EQ(files.find("src/x.v"), std::string::npos) << files;
  EXPECT_EQ(files.find("src/after.v"), std::string::npos) << files;
}

// "lib.core(rtl)" carries three things at once: the library, the entity and the model name.
TEST_F(HdlFileAttributes, ModelAttributeWithAVerilogFile) {
  kelmar2hdl::CHDLModule instance;
  std::string entity = "cell";
  bool result = false;
  const std::string files =
      Registered({{"VHDL Model", "lib.core(rtl)"}, {"VFILE", "models\\core.v"}}, instance, entity, result);
  EXPECT_TRUE(result);
  EXPECT_EQ(entity, "core");
  EXPECT_EQ(instance.GetLibrary(), "lib");
  EXPECT_EQ(instance.GetModelName()->GetName(), "rtl");
  // The backslash of the attribute value is expected as a slash in the settings file.
  EXPECT_NE(files.find("models/core.v"), std::string::npos) << files;
  EXPECT_NE(files.find("Verilog"), std::string::npos) << files;

  // A model attribute without a file still renames the entity, but the result is false, as no file
  // was given. The flag is true from the first call, so the false comes from this one.
  kelmar2hdl::CHDLModule plain;
  std::string name = "cell";
  Registered({{"Verilog Model", "core"}}, plain, name, result);
  EXPECT_FALSE(result);
  EXPECT_EQ(name, "core");
}

}  // namespace
