// Model-mapping files: environment references, project-relative file names,
// and what a component record takes from "Models_Info.xml" and "Instances_Info.xml".
#include <spice/CSpiceComp.h>
#include <spice/model_mapping.h>

#include "design_fixture.h"
#include "workdir_fixture.h"

#include <gtest/gtest.h>

#include <string>

#include <sys/stat.h>

namespace {

// ---- environment references and project-relative names ----------------------

TEST(ExpandEnvReferences, Cases) {
  // The value holds a backslash and must come out unchanged: the reference is replaced as text,
  // and separators are not made uniform, so "C:\maps/m.xml" keeps both kinds.
  ScopedEnv mapdir("MAPDIR", "C:\\maps");
  // Scanning the inserted text again would find the same reference each time and never finish, so
  // the expected result holds it once.
  ScopedEnv self("SELFREF", "${SELFREF}x");
  // A variable that is not set leaves its name between percent signs, and the missing-file warning
  // tested further down shows the path in that form.
  ScopedEnv undefined("SKEDRA_UNDEFINED_VAR", nullptr);
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"${MAPDIR}/m.xml", "C:\\maps/m.xml"},
      {"a${MAPDIR}b${MAPDIR}", "aC:\\mapsbC:\\maps"},
      {"plain/path.xml", "plain/path.xml"},
      {"", ""},
      // An unclosed reference leaves everything as it was, also earlier references.
      {"${MAPDIR}/x${MAPDIR", "${MAPDIR}/x${MAPDIR"},
      {"${SKEDRA_UNDEFINED_VAR}/m.xml", "%SKEDRA_UNDEFINED_VAR%/m.xml"},
      // A value that refers to itself is put in once, not expanded again.
      {"${SELFREF}", "${SELFREF}x"},
  };
  for (const auto& c : cases) EXPECT_EQ(ExpandEnvReferences(c.in), c.out) << c.in;
}

// Folder comparison ignores case, takes both slashes as equal and accepts a project path with or
// without a closing separator. A path inside the project comes back with "./" in front and forward
// slashes only; one outside is left untouched.
TEST(MakeProjectRelative, Cases) {
  const struct {
    const char* project;
    const char* in;
    const char* out;
  } cases[] = {
      {"C:\\PROJ\\", "C:/proj/hdl/a.vhd", "./hdl/a.vhd"},
      {"/work/proj", "/work/proj/a.vhd", "./a.vhd"},
      {"/work/proj/", "\\work\\proj\\sub\\b.vhd", "./sub/b.vhd"},
      {"/work/proj", "/work/proj2/a.vhd", "/work/proj2/a.vhd"},  // a longer folder name is not the project
      {"/work/proj", "/elsewhere/a.vhd", "/elsewhere/a.vhd"},
      {"/work/proj", "a.vhd", "a.vhd"},
  };
  for (const auto& c : cases) {
    // Set anew for each row and before the call, since the project folder is taken from the
    // environment and not passed as an argument.
    ScopedEnv project("CURRENT_PROJECT_PATH", c.project);
    std::string path = c.in;
    MakeProjectRelative(path);
    EXPECT_EQ(path, c.out) << c.project << " " << c.in;
  }
}

class ProjectFolder : public InWorkFolder {};

TEST_F(ProjectFolder, WithoutVariableTheCurrentFolderIsTheProject) {
  // With no variable set, the expected "./hdl/a.vhd" can only come from taking the working folder
  // as the project, which is why the input is built from current_path().
  ScopedEnv project("CURRENT_PROJECT_PATH", nullptr);
  std::string path = (std::filesystem::current_path() / "hdl" / "a.vhd").string();
  MakeProjectRelative(path);
  EXPECT_EQ(path, "./hdl/a.vhd");
}

// ---- Models_Info.xml ----------------------------------------------------------

// A resistor mapped to model rmod; the first child of the part element also
// carries the symbol's name but is never taken as a symbol.
const char* const kResistorModels = R"(<?xml version="1.0"?>
<Models>
  <Part Name="other"><X/><Symbol Name="RES"><Model Name="rmod"/></Symbol></Part>
  <Part Name="res_1k">
    <Symbol Name="RES"><Model Name="wrong"/></Symbol>
    <!-- a comment is no element of any level -->
    <Symbol Name="analog:res">
      <Model Name="other"/>
      <Model Name="RMOD" ModType=" NMOS ">
        <Ports>
          <Port Assigned="1" Name="p">A</Port>
          <Port Assigned="0" Name="q">Q</Port>
          <Port Assigned="1" Name="n"><Pin>B</Pin></Port>
        </Ports>
        <Generics>
          <Generic Name="VTO" Type="real" DefValue="0.5"><V/><A>threshold</A></Generic>
          <Generic Name="KP" Type="" DefValue="1u"><V>20u</V><A/></Generic>
          <Generic Name="w" Type="real" DefValue=""><V>1</V></Generic>
          <Generic Name="W" Type="" DefValue=""><V>2</V></Generic>
        </Generics>
      </Model>
    </Symbol>
  </Part>
</Models>
)";

// Fits the model file above only if case is ignored: RES_1K finds part "res_1k", partition and
// name together find "analog:res", and rmod finds "RMOD". THRESHOLD is the attribute that generic
// VTO names in its second child.
CSpiceComp Resistor() {
  CSpiceComp comp;
  comp.name = "RES";
  comp.partition = "analog";
  comp.label = "R7";
  comp.uniqueName = "$1I7";
  comp.attributes["PART NUMBER"] = "RES_1K";
  comp.attributes["MODEL"] = "rmod";
  comp.attributes["THRESHOLD"] = "0.7";
  return comp;
}

class ModelsFile : public InWorkFolder {};

TEST_F(ModelsFile, DefaultFileGivesPortsGenericsAndModelCard) {
  WriteFile("sym/Models_Info.xml", kResistorModels);  // found as Sym/Models_Info.xml
  CSpiceComp comp = Resistor();
  // One call walks part, symbol and model, fills the ports and both generic collections, and adds
  // the model card under the lower-case model name.
  comp.ReadSimulationMapping();

  EXPECT_TRUE(comp.hasPortAssignments);
  // Each assigned port adds its text and a blank. Q has Assigned="0" and is left out, while B is
  // found although it sits one element deeper.
  EXPECT_EQ(comp.assignedPorts, "A B ");
  // W and w: the map keeps the later entry, the list keeps both in file order.
  ASSERT_EQ(comp.modelGenerics.size(), 3u);
  // Keys are lower-case, so the four generic elements give three entries, and "w" ends up with the
  // record of the later W.
  EXPECT_EQ(comp.modelGenerics.at("w")->name, "W");
  // The file says "threshold" but the record holds the upper-case form, the spelling under which
  // the component keeps the attribute whose value 0.7 is copied here.
  EXPECT_EQ(comp.modelGenerics.at("vto")->attributeName, "THRESHOLD");
  EXPECT_EQ(comp.modelGenerics.at("vto")->attributeValue, "0.7");
  // The mapped value and the default stay apart in the record. The card prefers the mapped one,
  // hence KP=20u and not 1u, and falls back on it again for W=2.
  EXPECT_EQ(comp.modelGenerics.at("kp")->mappedValue, "20u");
  EXPECT_EQ(comp.modelGenerics.at("kp")->defaultValue, "1u");
  std::vector<std::string> infos;
  for (const auto& info : comp.genericInfos) infos.push_back(info->name + "|" + info->typedDefault);
  // Type and default are joined by ":=" only when both are there: "real" with "0.5" gives
  // "real:=0.5", a missing type leaves "1u", a missing default leaves "real".
  EXPECT_EQ(infos, (std::vector<std::string>{"VTO|real:=0.5", "KP|1u", "w|real", "W|"}));

  // VTO takes its value from the component: a model card of the trimmed type.
  EXPECT_EQ(comp.modelTexts.at("rmod"), ".model rmod NMOS\n+ KP=20u\n+ VTO=0.7\n+ W=2\n");
}

TEST_F(ModelsFile, FirstChildOfPartIsNeverASymbol) {
  // Name, part number and model all match the only symbol, so its place as first child is the one
  // reason left for finding nothing.
  WriteFile("sym/Models_Info.xml", R"(<M><Part Name="P"><Symbol Name="S"><Model Name="m"><L>
      <Port Assigned="1">A</Port></L></Model></Symbol></Part></M>)");
  CSpiceComp comp = Resistor();
  comp.name = "S";
  comp.attributes["PART NUMBER"] = "p";
  comp.attributes["MODEL"] = "m";
  comp.ReadSimulationMapping();
  EXPECT_FALSE(comp.hasPortAssignments);
  EXPECT_EQ(comp.assignedPorts, "");
}

TEST_F(ModelsFile, SymbolByQualifiedNameElsePlainName) {
  WriteFile("sym/Models_Info.xml", R"(<M><Part Name="RES_1K"><First/>
      <Symbol Name="res"><Model Name="rmod"><L><Port Assigned="1">plain</Port></L></Model></Symbol>
      <Symbol Name="ANALOG:RES"><Model Name="rmod"><L><Port Assigned="1">qualified</Port></L></Model></Symbol>
    </Part></M>)");
  // The plain "res" stands first in the file, yet partition "analog" gets the qualified entry: the
  // better match wins over file order. No "digital:res" exists, so the second pair falls back on
  // the plain name.
  for (const auto& [partition, ports] : {std::pair{"analog", "qualified "}, std::pair{"digital", "plain "}}) {
    CSpiceComp comp = Resistor();
    comp.partition = partition;
    comp.ReadSimulationMapping();
    EXPECT_EQ(comp.assignedPorts, ports) << partition;
  }
}

TEST_F(ModelsFile, MappingPathFromEnvironment) {
  WriteFile("maps/m.xml", kResistorModels);
  // The file lies outside "sym" and no default file is written, so the ports can only arrive
  // through the expanded path.
  ScopedEnv mapdir("MAPDIR", (folder_ / "maps").c_str());
  CSpiceComp comp = Resistor();
  comp.attributes["SIMULATION MAPPING"] = "${MAPDIR}/m.xml";
  comp.ReadSimulationMapping();
  EXPECT_EQ(comp.assignedPorts, "A B ");
}

TEST_F(ModelsFile, NamedFileMissingWarnsAndDefaultIsNotTried) {
  // This default file would fit the component. It is there so that the missing port assignments at
  // the end prove it was not used as a substitute.
  WriteFile("sym/Models_Info.xml", kResistorModels);
  CSpiceComp comp = Resistor();
  comp.attributes["SIMULATION MAPPING"] = "${SKEDRA_NO_SUCH_VAR}/m.xml";
  CaptureStdout out;
  comp.ReadSimulationMapping();
  // The warning shows the path after expansion and the component's label, not its name RES.
  EXPECT_EQ(out.Text(), "Warning: Could not open Mapping file %SKEDRA_NO_SUCH_VAR%/m.xml For Component R7\n");
  EXPECT_FALSE(comp.hasPortAssignments);
}

TEST_F(ModelsFile, BadFilesAreReportedNotCrashedOn) {
  const char* const bad[] = {"<Models><Part Name=\"res_1k\">", "", "not xml at all", "\xff\xfe<\x00M"};
  for (const char* text : bad) {
    WriteFile("sym/Models_Info.xml", text);
    CSpiceComp comp = Resistor();
    // A marker from before the call: the port text must be cleared even when reading fails, so
    // that no earlier result passes for a new one.
    comp.assignedPorts = "kept";
    CaptureStdout out;
    comp.ReadSimulationMapping();
    // The message carries the path as the reader spells it, with a capital S, although the file
    // was written to "sym".
    EXPECT_EQ(out.Text(), "Error while reading 'Sym/Models_Info.xml' file\n") << text;
    EXPECT_EQ(comp.assignedPorts, "");
    EXPECT_TRUE(comp.modelGenerics.empty());
  }

  // Entities that expand to gigabytes are refused by the parser.
  std::string bomb = "<?xml version=\"1.0\"?>\n<!DOCTYPE M [\n<!ENTITY a0 \"lollollollollollollollollollol\">\n";
  // Each entity refers ten times to the one before it, so a9 stands for ten to the ninth copies of
  // a0, while the file itself stays small.
  for (int i = 1; i < 10; ++i) {
    bomb += "<!ENTITY a" + std::to_string(i) + " \"";
    for (int j = 0; j < 10; ++j) bomb += "&a" + std::to_string(i - 1) + ";";
    bomb += "\">\n";
  }
  // The last entity is used inside a port that this component would match, so reading the port
  // text would need the full expansion.
  bomb += "]>\n<M><Part Name=\"RES_1K\"><F/><Symbol Name=\"RES\"><Model Name=\"rmod\"><L>"
          "<Port Assigned=\"1\">&a9;</Port></L></Model></Symbol></Part></M>\n";
  WriteFile("sym/Models_Info.xml", bomb);
  {
    CSpiceComp comp = Resistor();
    CaptureStdout out;
    comp.ReadSimulationMapping();
    EXPECT_EQ(out.Text(), "Error while reading 'Sym/Models_Info.xml' file\n");
  }

  // A mapping attribute naming a folder, a pipe nobody writes to, or a device
  // that never ends: reported at once.
  std::filesystem::create_directory("maps.xml");
  // Opening a pipe for reading normally waits for a writer, so a reader that simply opened the
  // path would hang here and not fail.
  ASSERT_EQ(::mkfifo("pipe.xml", 0600), 0);
  // These paths exist, so they give the reading error and not the "Could not open" warning that a
  // missing named file gets.
  for (const char* mapping : {"maps.xml", "pipe.xml", "/dev/zero"}) {
    CSpiceComp comp = Resistor();
    comp.attributes["SIMULATION MAPPING"] = mapping;
    CaptureStdout out;
    comp.ReadSimulationMapping();
    EXPECT_EQ(out.Text(), "Error while reading '" + std::string(mapping) + "' file\n");
  }
}

TEST_F(ModelsFile, NoMappingWithoutModelOrFile) {
  // The same record serves both calls: first there is no file, then there is a file but no model
  // name. Neither prints anything, since the component asked for no particular mapping file.
  CSpiceComp comp = Resistor();
  CaptureStdout out;
  comp.ReadSimulationMapping();  // no file at all: silent
  WriteFile("sym/Models_Info.xml", kResistorModels);
  comp.attributes["MODEL"] = "";
  comp.ReadSimulationMapping();
  EXPECT_EQ(out.Text(), "");
  EXPECT_FALSE(comp.hasPortAssignments);
}

TEST_F(ModelsFile, ExternalEntitiesAreNotRead) {
  // The system identifier "../secret.txt" leads from "sym" to this file, so an entity loader that
  // resolves it against the XML file would find it.
  WriteFile("secret.txt", "TOPSECRET");
  WriteFile("sym/Models_Info.xml", R"(<?xml version="1.0"?>
<!DOCTYPE M [<!ENTITY s SYSTEM "../secret.txt">]>
<M><Part Name="P"><First/><Symbol Name="S"><Model Name="m"><L><Port Assigned="1">&s;</Port></L></Model></Symbol></Part></M>)");
  CSpiceComp comp = Resistor();
  comp.name = "S";
  comp.attributes["PART NUMBER"] = "P";
  comp.attributes["MODEL"] = "m";
  comp.ReadSimulationMapping();
  // Shows that the port holding the entity was reached; without this, the missing text below could
  // simply mean that no model matched.
  EXPECT_TRUE(comp.hasPortAssignments);
  EXPECT_EQ(comp.assignedPorts.find("TOPSECRET"), std::string::npos);
}

// HDL models: matched by name, library and source file.
const char* const kHdlModels = R"(<Models><Part Name="AMP1"><First/><Symbol Name="AMP">
  <Model Name="amp" Library="lib" ModelFile="x.vhd" isSimwellCompiled="yes"><P><E Assigned="1">yes</E></P></Model>
  <Model Name="amp" Library="lib" ModelFile="x.vhd" isSimwellCompiled="1"><P><E Assigned="1">precompiled</E></P></Model>
  <Model Name="AMP" Library="LIB" ModelFile=".\hdl\a.vhd"><P><E Assigned="1">relative</E></P></Model>
  <Model Name="amp" Library="work" ModelFile=""><P><E Assigned="1">work</E></P></Model>
</Symbol></Part></Models>)";

TEST_F(ModelsFile, HdlModelMatches) {
  WriteFile("sym/Models_Info.xml", kHdlModels);
  // Turns "C:/proj/hdl/a.vhd" into "./hdl/a.vhd", which then matches the model's ".\hdl\a.vhd"
  // because the slashes count as equal.
  ScopedEnv project("CURRENT_PROJECT_PATH", "C:\\PROJ\\");
  const struct {
    const char* vhdlModel;
    const char* vhdlFile;
    const char* ports;
  } cases[] = {
      {"lib.amp(rtl)", "", "precompiled "},     // isSimwellCompiled 1 ignores ModelFile
      {"lib.amp(rtl)", "x.vhd", "yes "},        // "yes" is not precompiled
      {"lib.amp", "C:/proj/hdl/a.vhd", "relative "},  // second attempt, project-relative
      {"amp", "", "work "},                     // no library: work
      {"lib.amp", "y.vhd", ""},
  };
  // "lib.amp(rtl)" is split into library and name, and the part in brackets plays no role in the
  // match. The row with "y.vhd" finds nothing, so the precompiled model is taken only when the
  // component names no file.
  for (const auto& c : cases) {
    CSpiceComp comp;
    comp.name = "AMP";
    // With this prefix the model is looked up through the VHDL attributes; the record has no MODEL
    // attribute at all.
    comp.attributes["PREFIX"] = "Y";
    comp.attributes["PART NUMBER"] = "amp1";
    comp.attributes["VHDL MODEL"] = c.vhdlModel;
    comp.attributes["VHDL FILE"] = c.vhdlFile;
    comp.ReadSimulationMapping();
    EXPECT_EQ(comp.assignedPorts, c.ports) << c.vhdlModel << " " << c.vhdlFile;
  }
}

// ---- Instances_Info.xml -------------------------------------------------------

const char* const kInstances = R"(<Instances>
  <Symbol Name="AMP">
    <Instance Name="$1I1\$1I5">
      <Model Name="amp" Library="work" ModelFile=""><G><E Name="gain" Type="real" DefValue="1"><V>9</V></E></G></Model>
      <Model Name="amp" Library="" ModelFile="">
        <G>
          <E Name="gain" Type="real" DefValue="1"><V>5</V></E>
          <E Name="offset" Type="" DefValue=""><V>0.1</V></E>
        </G>
      </Model>
    </Instance>
    <Instance Name="$1I1\$1I6"><Model Name="amp"><G/></Model></Instance>
  </Symbol>
</Instances>)";

// The single entry "fromModels" stands for a list filled earlier from the models file, so a test
// can tell whether it was replaced or kept.
CSpiceComp Amplifier(const std::string& hierPath) {
  CSpiceComp comp;
  comp.name = "AMP";
  comp.hierPath = InstancePath(hierPath);
  comp.attributes["PREFIX"] = "Y";
  comp.attributes["VHDL MODEL"] = "amp";
  auto info = std::make_shared<GenericInfo>();
  info->name = "fromModels";
  comp.genericInfos.push_back(info);
  return comp;
}

class InstancesFile : public InWorkFolder {};

TEST_F(InstancesFile, InstanceGenericsReplaceTheModelList) {
  WriteFile("sym/Instances_Info.xml", kInstances);
  // The path differs in case from the "$1I1\$1I5" of the file and must still match.
  CSpiceComp comp = Amplifier("$1i1\\$1I5");
  comp.ReadInstancesInfo();
  std::vector<std::string> infos;
  for (const auto& info : comp.genericInfos) {
    // The type is expected to be empty for "gain" although the file gives "real": it is already
    // part of both values, "real:=5" and "real:=1".
    infos.push_back(info->name + "|" + info->instanceValue + "|" + info->typedDefault + "|" + info->type);
  }
  // The model element without library matches, not the one of "work".
  EXPECT_EQ(infos, (std::vector<std::string>{"gain|real:=5|real:=1|", "offset|0.1||"}));
}

TEST_F(InstancesFile, NoGenericEntriesOrNoInstanceKeepTheList) {
  WriteFile("sym/Instances_Info.xml", kInstances);
  // The first path has an instance whose generic list is empty, the second has no instance in the
  // file.
  for (const char* path : {"$1I1\\$1I6", "$1I1\\$1I9"}) {
    CSpiceComp comp = Amplifier(path);
    comp.ReadInstancesInfo();
    // Must stop the test on failure, because front() on an empty list is undefined.
    ASSERT_EQ(comp.genericInfos.size(), 1u) << path;
    EXPECT_EQ(comp.genericInfos.front()->name, "fromModels");
  }
}

TEST_F(InstancesFile, BadFileIsReported) {
  WriteFile("sym/Instances_Info.xml", "<Instances>");
  CSpiceComp comp = Amplifier("$1I1\\$1I5");
  CaptureStdout out;
  comp.ReadInstancesInfo();
  EXPECT_EQ(out.Text(), "Error while reading 'sym/Instances_Info.xml' file\n");
  // Unlike the port text in the models file test, the generic list survives a failed read.
  EXPECT_EQ(comp.genericInfos.size(), 1u);
}

}  // namespace
