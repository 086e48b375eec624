// Opening design files: where the database lives, and every kind of bad file
// rejected with a message that names the file and the place.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "kelmar/Kelmar.h"

using namespace Kelmar;
namespace fs = std::filesystem;

namespace {

std::string OpenError(const std::string& text) {
  CDBPI db;
  Result r = db.OpenCDBFromText(text, "bad.json");
  EXPECT_FALSE(db.IsOpenCDB());
  if (r) return "(opened)";
  EXPECT_EQ(r.GetCode(), E_KELMAR_LOAD);
  return r.GetDescription(false).str();
}

std::string Block(const std::string& inner) { return R"({"blocks": [{"name": "top", )" + inner + "}]}"; }

}  // namespace

TEST(BadFiles, RejectedWithFileAndPlace) {
  struct Case {
    std::string text;
    std::string message;
  } cases[] = {
      // Not JSON: line and column.
      {"", "bad.json:1:1: not a JSON text"},
      {"{\"blocks\": [\n  {\"name\": \"a\",}\n]}", "bad.json:2:16: not a JSON text"},
      {"{\"blocks\": [}", "bad.json:1:13: not a JSON text"},
      {std::string(200000, '['), "bad.json:1:"},
      // The form of the file: the JSON path.
      {"[]", "bad.json: at /: expected an object, found an array"},
      {R"({"blocks": [], "blokcs": []})", "bad.json: at /blokcs: unknown key \"blokcs\""},
      {R"({"version": 2, "blocks": []})", "at /version: number 2 is out of range 1..1"},
      {R"({})", "at /: the design has neither \"snapshots\" nor \"blocks\""},
      {R"({"blocks": [], "snapshots": []})", "give either \"snapshots\" or \"blocks\""},
      {R"({"blocks": {}})", "at /blocks: expected an array, found an object"},
      {R"({"blocks": [{}]})", "at /blocks/0: a block needs a \"name\""},
      {R"({"blocks": [{"name": 5}]})", "at /blocks/0/name: expected a text, found a number"},
      {R"({"blocks": [{"name": "a"}, {"name": "a"}]})", "at /blocks/1/name: block \"a\" is defined twice"},
      {R"({"snapshots": [{"name": "SkD", "blocks": [{"name": "a", "nets": [1]}]}]})",
       "at /snapshots/0/blocks/0/nets/0: expected an object, found a number"},
      {R"({"snapshots": [{"name": "SkD", "blocks": []}, {"name": "SkD", "blocks": []}]})",
       "at /snapshots/1/name: snapshot \"SkD\" is defined twice"},
      // Names that name nothing.
      {Block(R"("nets": ["A"], "components": [{"label": "U1", "pins": {"1": "A", "2": "X"}}])"),
       "at /blocks/0/components/0/pins/2: no net or bus named \"X\" in block \"top\""},
      {Block(R"("nets": ["A"], "components": [{"label": "U1", "pins": [{"name": "1", "nets": ["A", "Y"]}]}])"),
       "at /blocks/0/components/0/pins/0/nets/1: no net named \"Y\" in block \"top\""},
      {Block(R"("components": [{"label": "U1", "pins": [{"name": "1", "bus": "B[1:0]"}]}])"),
       "at /blocks/0/components/0/pins/0/bus: no bus named \"B[1:0]\""},
      {Block(R"("nets": ["A"], "buses": [{"label": "B", "nets": ["A", "Z"]}])"),
       "at /blocks/0/buses/0/nets/1: no net named \"Z\""},
      {Block(R"("ports": [{"name": "P", "net": "Q"}])"), "at /blocks/0/ports/0/net: no net named \"Q\""},
      {Block(R"("components": [{"label": "X1", "block": "missing"}])"),
       "at /blocks/0/components/0/block: no block named \"missing\""},
      {Block(R"("components": [{"label": "X1", "type": "block"}])"),
       "at /blocks/0/components/0: component \"X1\" is a block instance without a \"block\""},
      {Block(R"("groups": [{"name": "g"}], "components": [{"label": "U1", "groups": ["h"]}])"),
       "at /blocks/0/components/0/groups/0: no group named \"h\""},
      {Block(R"("components": [{"label": "U1", "port": "P"}])"), "at /blocks/0/components/0/port: no port named \"P\""},
      {R"({"blocks": [{"name": "a", "components": [{"label": "X", "block": "b"}]},
                      {"name": "b", "components": [{"label": "Y", "block": "a"}]}]})",
       "at /blocks/1/components/0/block: block \"a\" contains itself through component \"Y\" of block \"b\""},
      // Wrong types and values.
      {Block(R"("attributes": {"VALUE": 1000})"), "at /blocks/0/attributes/VALUE: expected a text, found a number"},
      {Block(R"("attributes": [["VALUE", "1k", 0]])"), "at /blocks/0/attributes/0/2: attribute kind must be 1, 2 or 3"},
      {Block(R"("attributes": {"A": {"value": "1", "kind": "sometimes"}})"),
       "at /blocks/0/attributes/A/kind: unknown attribute kind \"sometimes\""},
      {Block(R"("attributes": [["A"]])"), "at /blocks/0/attributes/0: expected [name, value] or [name, value, kind]"},
      {Block(R"("nets": ["A", "A"])"), "at /blocks/0/nets/1: net \"A\" is defined twice in block \"top\""},
      {Block(R"("nets": [{"label": "A", "global": "yes"}])"), "at /blocks/0/nets/0/global: expected true or false"},
      {Block(R"("components": [{"label": "U1", "type": "gate"}])"),
       "at /blocks/0/components/0/type: unknown component type \"gate\""},
      {Block(R"("components": [{"label": "U1", "pins": [{"name": "1", "type": "sideways"}]}])"),
       "at /blocks/0/components/0/pins/0/type: unknown pin type \"sideways\""},
      {Block(R"("components": [{"label": "U1", "pins": [{"name": "1", "width": 0}]}])"),
       "at /blocks/0/components/0/pins/0/width: number 0 is out of range"},
      {Block(R"("components": [{"label": ""}])"), "at /blocks/0/components/0/label: expected a name, found an empty text"},
      {Block(R"("nets": [{"label": "A", "colour": "red"}])"), "at /blocks/0/nets/0/colour: unknown key \"colour\""},
      // Indexes.
      {Block(R"("index": "1.2")"), "at /blocks/0/index: expected an Index \"first.number.type\", found \"1.2\""},
      {Block(R"("index": "1.1.3")"), "at /blocks/0/index: the type number of the Index is 3, this object's type is 2"},
      {Block(R"("index": [0, 1])"), "at /blocks/0/index/0: number 0 is out of range"},
      {Block(R"("nets": [{"label": "A", "index": "4.1.5"}, {"label": "B", "index": "4.1.5"}])"),
       "at /blocks/0/nets/1/index: Index 4.1.5 is used twice"},
  };
  for (const Case& c : cases) {
    std::string message = OpenError(c.text);
    EXPECT_NE(message.find(c.message), std::string::npos)
        << "file: " << c.text.substr(0, 200) << "\nmessage: " << message << "\nexpected: " << c.message;
  }
}

class DatabasePaths : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("kelmar_paths_" + std::to_string(::getpid()));
    fs::create_directories(dir_ / "Database");
    std::ofstream(dir_ / "Database" / "design.json") << R"({"blocks": [{"name": "top"}]})";
    std::ofstream(dir_ / "broken.json") << "{\"blocks\": [";
    fs::create_directories(dir_ / "empty");
  }
  void TearDown() override { fs::remove_all(dir_); }
  Result Open(CDBPI& db, const std::string& path, bool write = false) {
    return db.OpenCDB(ProjectData{"", path, "tests", write});
  }
  fs::path dir_;
};

TEST_F(DatabasePaths, FolderOrFileBackslashesAndCase) {
  const std::string base = dir_.string();
  std::string backslashed = base + "\\Database\\design.json";
  for (const std::string& path : {base + "/Database", base + "/Database/design.json", backslashed,
                                  base + "/database", base + "/DATABASE/Design.JSON"}) {
    CDBPI db;
    Result r = Open(db, path);
    EXPECT_TRUE(r) << path << ": " << r.GetDescription(false);
    ContainerT<ISnapshot> snap;
    EXPECT_TRUE(db.GetSnapshotByName("SkD", snap)) << path;
  }
}

TEST_F(DatabasePaths, FailuresNameTheFileAndLeaveNothingOpen) {
  const std::string base = dir_.string();
  CDBPI db;
  ASSERT_TRUE(Open(db, base + "/Database"));
  Result r = Open(db, base + "/broken.json");
  EXPECT_FALSE(r);
  EXPECT_EQ(r.GetDescription(false).str().rfind(base + "/broken.json:1:13: not a JSON text: ", 0), 0u)
      << r.GetDescription(false);
  EXPECT_FALSE(db.IsOpenCDB());
  ContainerT<ISnapshot> snap;
  EXPECT_FALSE(db.GetSnapshotByName("SkD", snap));

  r = Open(db, base + "/empty");
  EXPECT_FALSE(r);
  EXPECT_EQ(r.GetDescription(false), base + "/empty/design.json: cannot read the design file");
  r = Open(db, base + "/nowhere.json");
  EXPECT_EQ(r.GetDescription(false), base + "/nowhere.json: cannot read the design file");
  r = Open(db, "");
  EXPECT_FALSE(r);
  r = Open(db, base + "/Database", true);
  EXPECT_EQ(r.GetCode(), E_KELMAR_ACCESS);
  EXPECT_FALSE(db.IsOpenCDB());
}
