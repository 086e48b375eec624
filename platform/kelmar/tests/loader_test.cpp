// Opening design files: where the database lives, every kind of bad file
// rejected with a message that names the file and the place, hostile files
// (too deep, not a regular file), and the same design whatever the order of
// the keys in its objects.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "kelmar/Kelmar.h"
#include "testkit/test_files.h"

using namespace Kelmar;
namespace fs = std::filesystem;

namespace {

// Opens the text as a design named bad.json and returns the error description, so the file name in
// a message comes from here and not from disk. A text that does load gives "(opened)", which
// matches no expected message, and the IsOpenCDB check records a failure too. The error code is
// checked here once, so callers compare only the text.
std::string OpenError(const std::string& text) {
  CDBPI db;
  Result r = db.OpenCDBFromText(text, "bad.json");
  EXPECT_FALSE(db.IsOpenCDB());
  if (r) return "(opened)";
  EXPECT_EQ(r.GetCode(), E_KELMAR_LOAD);
  return r.GetDescription(false).str();
}

// Puts the inner keys after the name of a single block "top", which is why the expected paths
// begin with /blocks/0. The inner text follows a comma, so it must hold at least one key and must
// not end in a comma: "nets": ["A"] gives {"blocks": [{"name": "top", "nets": ["A"]}]}.
std::string Block(const std::string& inner) { return R"({"blocks": [{"name": "top", )" + inner + "}]}"; }

}  // namespace

// Runs a table of faulty texts through OpenError. Faults of syntax are placed by line and column,
// both counted from 1, and faults of content by a path of keys and array positions, counted from
// 0. In {"blocks": [} the stray brace is the 13th character, hence 1:13. The 200000 open brackets
// show that the root's type is judged at the first bracket, before the nesting limit or the
// missing end matters.
TEST(BadFiles, RejectedWithFileAndPlace) {
  struct Case {
    std::string text;
    // Needs to be only a part of the real message, so a case may leave out the file name or the
    // end of the sentence.
    std::string message;
  } cases[] = {
      // Not JSON: line and column.
      {"", "bad.json:1:1: not a JSON text"},
      {"{\"blocks\": [\n  {\"name\": \"a\",}\n]}", "bad.json:2:16: not a JSON text"},
      {"{\"blocks\": [}", "bad.json:1:13: not a JSON text"},
      {std::string(200000, '['), "bad.json: at /: expected an object, found an array"},
      // The form of the file: the JSON path.
      {"[]", "bad.json: at /: expected an object, found an array"},
      {R"({"blocks": [], "blokcs": []})", "bad.json: at /blokcs: unknown key \"blokcs\""},
      {R"({"version": 2, "blocks": []})", "at /version: number 2 is out of range 1..1"},
      {R"({})", "at /: the design has neither \"snapshots\" nor \"blocks\""},
      {R"({"blocks": [], "snapshots": []})", "give either \"snapshots\" or \"blocks\""},
      {R"({"blocks": {}})", "at /blocks: expected an array, found an object"},
      {R"({"blocks": [], "version": 1, "blocks": []})", "at /blocks: key \"blocks\" is given twice"},
      {Block(R"("nets": [{"label": "A", "label": "B"}])"), "at /blocks/0/nets/0/label: key \"label\" is given twice"},
      {Block(R"("nets": ["A"], "components": [{"label": "U1", "pins": {"1": "A", "1": "A"}}])"),
       "at /blocks/0/components/0/pins/1: key \"1\" is given twice"},
      {Block(R"("attributes": {"V": "1", "V": "2"})"), "at /blocks/0/attributes/V: key \"V\" is given twice"},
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
      {Block(R"("nets": ["A"], "buses": [{"label": "B", "nets": ["A"], "offset": -1}])"),
       "at /blocks/0/buses/0/offset: number -1 is out of range"},
      {Block(R"("nets": ["A"], "buses": [{"label": "B", "nets": ["A"], "offset": "2"}])"),
       "at /blocks/0/buses/0/offset: expected a whole number, found a text"},
      {Block(R"("nets": [{"label": "A", "colour": "red"}])"), "at /blocks/0/nets/0/colour: unknown key \"colour\""},
      // Indexes.
      {Block(R"("index": "1.2")"), "at /blocks/0/index: expected an Index \"first.number.type\", found \"1.2\""},
      {Block(R"("index": "1.1.3")"), "at /blocks/0/index: the type number of the Index is 3, this object's type is 2"},
      {Block(R"("index": [0, 1])"), "at /blocks/0/index/0: number 0 is out of range"},
      {Block(R"("nets": [{"label": "A", "index": "4.1.5"}, {"label": "B", "index": "4.1.5"}])"),
       "at /blocks/0/nets/1/index: Index 4.1.5 is used twice"},
  };
  // Expectations that do not stop the loop let one run report each failing case. The text is cut
  // to 200 characters in the output because one case is 200000 characters long.
  for (const Case& c : cases) {
    std::string message = OpenError(c.text);
    EXPECT_NE(message.find(c.message), std::string::npos)
        << "file: " << c.text.substr(0, 200) << "\nmessage: " << message << "\nexpected: " << c.message;
  }
}

class DatabasePaths : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testkit::FreshTestFolder("kelmar_paths");
    // The capital D matters: the tests also ask for "database" and "DATABASE", which on a
    // case-sensitive file system are found only if the loader itself ignores case.
    fs::create_directories(dir_ / "Database");
    std::ofstream(dir_ / "Database" / "design.json") << R"({"blocks": [{"name": "top"}]})";
    // The text stops after 12 characters, so its end is reported at column 13, the 1:13 that the
    // failure test expects.
    std::ofstream(dir_ / "broken.json") << "{\"blocks\": [";
    fs::create_directories(dir_ / "empty");
  }
  void TearDown() override { fs::remove_all(dir_); }
  // Passes the path and the write flag on to OpenCDB. Opening is for reading unless a test asks
  // for write access.
  Result Open(CDBPI& db, const std::string& path, bool write = false) {
    return db.OpenCDB(ProjectData{"", path, "tests", write});
  }
  fs::path dir_;
};

// Names one design in five ways: by folder, by file, with backslashes as separators, and twice
// with letters in another case. A folder stands for the design.json inside it.
TEST_F(DatabasePaths, FolderOrFileBackslashesAndCase) {
  const std::string base = dir_.string();
  std::string backslashed = base + "\\Database\\design.json";
  for (const std::string& path : {base + "/Database", base + "/Database/design.json", backslashed,
                                  base + "/database", base + "/DATABASE/Design.JSON"}) {
    CDBPI db;
    Result r = Open(db, path);
    EXPECT_TRUE(r) << path << ": " << r.GetDescription(false);
    ContainerT<ISnapshot> snap;
    // The fixture lists its blocks at the top level and names no snapshot, so finding "SkD" shows
    // that such blocks are placed in a snapshot of that name.
    EXPECT_TRUE(db.GetSnapshotByName("SkD", snap)) << path;
  }
}

// Uses one CDBPI object throughout, because the point is what a failed open does to a database
// that was already open: the earlier design is closed and its snapshot can no longer be fetched.
TEST_F(DatabasePaths, FailuresNameTheFileAndLeaveNothingOpen) {
  const std::string base = dir_.string();
  CDBPI db;
  ASSERT_TRUE(Open(db, base + "/Database"));
  Result r = Open(db, base + "/broken.json");
  EXPECT_FALSE(r);
  // rfind with start position 0 can match only at the beginning, so a result of 0 means the
  // message starts with this text. The words after the prefix are left free.
  EXPECT_EQ(r.GetDescription(false).str().rfind(base + "/broken.json:1:13: not a JSON text: ", 0), 0u)
      << r.GetDescription(false);
  EXPECT_FALSE(db.IsOpenCDB());
  ContainerT<ISnapshot> snap;
  EXPECT_FALSE(db.GetSnapshotByName("SkD", snap));

  // The message names design.json inside the folder, the file that was looked for, and not the
  // folder the caller gave.
  r = Open(db, base + "/empty");
  EXPECT_FALSE(r);
  EXPECT_EQ(r.GetDescription(false), base + "/empty/design.json: cannot read the design file: No such file or directory");
  r = Open(db, base + "/nowhere.json");
  EXPECT_EQ(r.GetDescription(false), base + "/nowhere.json: cannot read the design file: No such file or directory");
  r = Open(db, "");
  EXPECT_FALSE(r);
  // The same path opened for reading at the start of this test, so the refusal comes from the
  // write flag alone. It has its own code, E_KELMAR_ACCESS, apart from the load errors.
  r = Open(db, base + "/Database", true);
  EXPECT_EQ(r.GetCode(), E_KELMAR_ACCESS);
  EXPECT_FALSE(db.IsOpenCDB());
}

TEST_F(DatabasePaths, WhatIsNotARegularFileIsNotRead) {
  // Each of these would block the reader or never end.
  ASSERT_EQ(::mkfifo((dir_ / "fifo.json").c_str(), 0600), 0);
  // A read from /dev/zero never reaches an end of file, and opening a fifo for reading waits for a
  // writer. The kind of file therefore has to be checked before its content is read.
  fs::create_symlink("/dev/zero", dir_ / "zero.json");
  // Here design.json is itself a folder, so the name that a folder path resolves to exists but
  // cannot be read as a design. The "zeros" folder does the same with a link to a device.
  fs::create_directories(dir_ / "linked" / "design.json");
  fs::create_directories(dir_ / "zeros");
  fs::create_symlink("/dev/zero", dir_ / "zeros" / "design.json");
  const std::string base = dir_.string();
  for (const std::string& path : {base + "/fifo.json", base + "/zero.json", base + "/zeros", base + "/linked"}) {
    CDBPI db;
    Result r = Open(db, path);
    EXPECT_FALSE(r) << path;
    EXPECT_EQ(r.GetCode(), E_KELMAR_LOAD);
    // Works out the name the message should carry: folder paths gain /design.json, the others stay
    // as given. is_directory only asks for the file's status, so the test itself does not block on
    // the fifo.
    std::string file = fs::is_directory(path) ? path + "/design.json" : path;
    EXPECT_EQ(r.GetDescription(false), file + " is not a regular file");
    EXPECT_FALSE(db.IsOpenCDB());
  }
  // A link to a regular file is read.
  fs::create_symlink(dir_ / "Database" / "design.json", dir_ / "link.json");
  CDBPI db;
  EXPECT_TRUE(Open(db, base + "/link.json"));
}

// --- nesting ----------------------------------------------------------------

namespace {

// Builds an array nested depth levels deep, two bytes a level: Nested(3) is [[[]]].
std::string Nested(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

}  // namespace

TEST(Nesting, TooDeepIsRefusedAtItsPlace) {
  // 130,000 levels in an ignored comment (a file of 260 KB), on line 3.
  const std::string prefix = "{\n\"blocks\": [],\n  \"comment\": ";
  // The third line has 13 characters before the first bracket, so bracket n stands in column 13 +
  // n. The 256th is in column 269, which gives the place 3:269 in the message.
  std::string message = OpenError(prefix + Nested(130000) + "}");
  // The root object is level 1: the 256th bracket opens level 257.
  EXPECT_EQ(message, "bad.json:3:269: nested too deeply (more than 256 levels of arrays and objects)");
  // Inside a record, and in the frame of the file.
  message = OpenError(R"({"blocks": [{"name": "top", "components": [{"label": "U1", "comment": )" + Nested(400) + "}]}]}");
  EXPECT_NE(message.find("nested too deeply"), std::string::npos) << message;
  // The first of the 300 brackets is the snapshots array itself and the second stands where a
  // snapshot object belongs. That wrong type is found at level 3, long before the depth limit, so
  // it is the fault reported.
  message = OpenError("{\"snapshots\": " + Nested(300) + "}");
  EXPECT_NE(message.find("at /snapshots/0: expected an object, found an array"), std::string::npos) << message;

  // Up to the limit, a file loads.
  CDBPI db;
  // Lands exactly on the limit: the root object, the blocks array and the block object are levels
  // 1 to 3, and 253 more make 256. One level more would be refused.
  Result r = db.OpenCDBFromText(R"({"blocks": [{"name": "top", "comment": )" + Nested(253) + "}]}", "deep.json");
  EXPECT_TRUE(r) << r.GetDescription(false);
}

// --- the same design however it is written ------------------------------------

namespace {

// Returns the name of any object as a standard string, for use inside the larger descriptions.
std::string Text(const IObject& o) {
  String s;
  o.GetName(s);
  return s.str();
}

// Writes each attribute as " name=value/kind" in list order, so a change of order, value or kind
// changes the text. The slash after the value also marks where it ends, which the escape test
// uses.
std::string Attrs(ListAttribute list) {
  std::string out;
  for (const Attribute& a : list) out += " " + a.GetName().str() + "=" + a.GetValue().str() + "/" + std::to_string(a.GetType());
  return out;
}

// Writes each object as " name@index" in the order the iterator gives. Every entry brings its own
// leading space, so after a caller's " net " the text has two spaces. The searches for " net  D@"
// in the tests depend on that.
template <typename T>
std::string Names(IteratorT<T> it) {
  std::string out;
  for (; it; it++) {
    Index index;
    it->GetIndex(index);
    out += " " + Text(*it.operator->()) + "@" + index.ToString();
  }
  return out;
}

std::string Indexes(const ListT<Index>& list) {
  std::string out;
  for (const Index& i : list) out += " " + i.ToString();
  return out;
}

// Describes what pins and ports have in common through their shared interface. Nets and buses are
// written with their Indexes, so a terminal tied to the wrong one of two objects with equal names
// still shows as a difference.
std::string Terminal(const ITerminal& t) {
  std::ostringstream out;
  Index index;
  t.GetIndex(index);
  int type = 0, width = 0;
  t.GetType(type);
  t.GetWidth(width);
  IteratorT<INet> nets;
  t.GetIterNetsConnected(nets);
  IteratorT<IBus> buses;
  t.GetIterBusesConnected(buses);
  ListAttribute attrs;
  t.GetAttributes(attrs);
  out << Text(t) << "@" << index.ToString() << " type " << type << " width " << width << " nets" << Names(nets)
      << " buses" << Names(buses) << " attrs" << Attrs(attrs);
  return out.str();
}

// Everything the library answers about a design, as text.
std::string Describe(CDBPI& db) {
  // Everything is written in the order the library returns it, with nothing sorted. Two
  // descriptions are equal only if the order of blocks, nets, pins and paths agrees as well as
  // their content.
  std::ostringstream out;
  ListT<String> snapshots;
  db.GetListSnapshots(snapshots);
  for (const String& name : snapshots) {
    ContainerT<ISnapshot> snap;
    db.GetSnapshotByName(name, snap);
    IUIDManager uid;
    snap->GetUIDManager(uid);
    out << "snapshot " << name << "\n";
    ListT<BlockInfo> blocks;
    snap->GetListBlocks(blocks);
    for (const BlockInfo& info : blocks) {
      ContainerT<IBlock> block;
      snap->GetBlock(info.index, block);
      BitContainerT<EBlockType> type;
      block->GetType(type);
      ListAttribute attrs;
      block->GetAttributes(attrs);
      Index config;
      // Kept until the end of the block's loop, where it is used to fetch the configuration whose
      // paths are listed.
      block->GetDefaultConfigIndex(config);
      ContainerT<IComp> def;
      block->GetParentComp(def);
      Index defIndex;
      def->GetIndex(defIndex);
      ListT<Index> instances;
      def->GetListInstances(instances);
      out << "block " << info.name << "@" << info.index.ToString() << " type " << type.GetWord() << " config "
          << config.ToString() << " def " << defIndex.ToString() << " instances" << Indexes(instances) << " attrs"
          << Attrs(attrs) << "\n";
      ListT<Index> groups;
      // The groups list is used again for each net and each component further down, so the loop
      // over the block's own groups has to finish before those sections begin.
      block->GetListOwnedGroups(GT_ANY, groups);
      for (const Index& g : groups) {
        ContainerT<IGroup> group;
        uid.GetGroup(g, group);
        EGroupType gt;
        group->GetType(gt);
        group->GetAttributes(attrs);
        out << " group " << Text(*group) << "@" << g.ToString() << " type " << gt << " attrs" << Attrs(attrs) << "\n";
        // Only schematic groups are opened as a drawn view. Others, such as the user group "mine"
        // in the fixture, end with their heading line.
        if (gt != GT_SCHEMATIC) continue;
        IBlockViewSkD view;
        view.Init(block, group);
        IteratorT<INetSkD> drawn;
        view.GetIterNetsSkD(drawn);
        for (; drawn; drawn++) {
          NetDataSkD data;
          drawn->GetData(data);
          Index index;
          drawn->GetIndex(index);
          out << "  drawn@" << index.ToString() << " " << data.number << " " << data.name << " joints";
          for (const auto& j : data.joints) out << " " << j.object.ToString();
          out << "\n";
        }
      }
      IteratorT<INet> nets;
      block->GetIterNets(nets);
      for (; nets; nets++) {
        BitContainerT<ENetType> nt;
        nets->GetType(nt);
        nets->GetAttributes(attrs);
        nets->GetListGroups(GT_ANY, groups);
        IteratorT<IBus> buses;
        nets->GetIterBusesConnected(buses);
        IteratorT<IPin> pins;
        nets->GetIterPinsConnected(pins);
        // Names takes an iterator, so the single net is wrapped in a list of one to be written in
        // the same form as everywhere else. Buses and components are treated in the same way.
        out << " net " << Names(IteratorT<INet>(std::vector<INet>{*nets})) << " global " << nets->IsGlobal() << " type "
            << nt.GetWord() << " groups" << Indexes(groups) << " buses" << Names(buses) << " pins" << Names(pins)
            << " attrs" << Attrs(attrs) << "\n";
      }
      IteratorT<IBus> buses;
      block->GetIterBuses(buses);
      for (; buses; buses++) {
        int width = 0;
        buses->GetWidth(width);
        // Starts at -1, a value the loader refuses as an offset, so an offset that was never
        // filled in cannot pass for a real 0.
        int firstBit = -1;
        buses->GetBitOffset(firstBit);
        IteratorT<INet> members;
        buses->GetIterNetsConnected(members);
        buses->GetAttributes(attrs);
        out << " bus " << Names(IteratorT<IBus>(std::vector<IBus>{*buses})) << " width " << width << " offset "
            << firstBit << " members"
            << Names(members) << " attrs" << Attrs(attrs) << "\n";
      }
      IteratorT<IPort> ports;
      block->GetIterPorts(ports);
      for (; ports; ports++) {
        ContainerT<IComp> comp;
        ports->GetAssociatedComp(comp);
        String label;
        comp->GetLabel(label);
        out << " port " << Terminal(*ports) << " comp " << label << "\n";
      }
      IteratorT<IComp> comps;
      block->GetIterComps(comps);
      for (; comps; comps++) {
        String label, partition;
        comps->GetLabel(label);
        comps->GetPartitionName(partition);
        BitContainerT<ECompType> ct;
        comps->GetType(ct);
        ContainerT<IBlock> child;
        comps->GetChildBlock(child);
        ContainerT<IPort> port;
        comps->GetAssociatedPort(port);
        comps->GetListGroups(GT_ANY, groups);
        comps->GetAttributes(attrs);
        // Reuses def and defIndex from the block's heading, which has already been written, so
        // overwriting them here loses nothing.
        comps->GetDefinition(def);
        def->GetIndex(defIndex);
        out << " comp " << label << " " << Names(IteratorT<IComp>(std::vector<IComp>{*comps})) << " partition "
            << partition << " type " << ct.GetWord() << " child " << (child ? Text(*child) : "-") << " port "
            << (port ? Text(*port) : "-") << " def " << defIndex.ToString() << " groups" << Indexes(groups)
            << " attrs" << Attrs(attrs) << "\n";
        // A component may belong to groups that have no drawn view, so a failed Init or
        // GetCompData just leaves out the line. The groups list must still be the one fetched for
        // this component above.
        for (const auto& g : groups) {
          ContainerT<IGroup> group;
          uid.GetGroup(g, group);
          IBlockViewSkD view;
          CompDataSkD data;
          if (view.Init(block, group) && view.GetCompData(*comps, data)) out << "  drawn " << data.number << "\n";
        }
        IteratorT<IPin> pins;
        comps->GetIterPins(pins);
        for (; pins; pins++) out << "  pin " << Terminal(*pins) << "\n";
      }
      // Paths come last and show the hierarchy from this block downward, with "/" between the
      // levels. They cover how child blocks were linked, which the flat lists above cannot show.
      ContainerT<IConfig> cfg;
      uid.GetConfig(config, cfg);
      IteratorT<IPath> paths;
      cfg->GetIterPaths(paths);
      for (; paths; paths++) {
        String hier;
        paths->GetHierarchicalName(hier, "/");
        out << " path " << hier << "\n";
      }
    }
  }
  return out.str();
}

// Loads a text and describes the result. A failed load is recorded with EXPECT, since the fatal
// ASSERT macros of the test library can be used only in functions that return nothing.
std::string Describe(const std::string& text) {
  CDBPI db;
  Result r = db.OpenCDBFromText(text, "fixture.json");
  EXPECT_TRUE(r) << r.GetDescription(false);
  return Describe(db);
}

// Every object of the form with its keys in the opposite order. The keys of
// attribute and pin objects are names, whose order is the design's own.
nlohmann::ordered_json Reversed(const nlohmann::ordered_json& j, bool namesAsKeys = false) {
  // Array elements are reversed inside but keep their places, because order in an array is part of
  // the design. The flag is not handed on to them, so pins written as an array of objects do get
  // their keys reversed, while pins written as a name-to-net object do not.
  if (j.is_array()) {
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (const auto& e : j) out.push_back(Reversed(e));
    return out;
  }
  if (!j.is_object()) return j;
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  // The keys are gathered first and then inserted in the new order, as ordered_json keeps the
  // order of insertion. {"name": "a", "nets": []} becomes {"nets": [], "name": "a"}.
  std::vector<std::string> keys;
  for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
  if (!namesAsKeys) std::reverse(keys.begin(), keys.end());
  // Decides for the child whether its keys are names. Only the object directly under "attributes"
  // or "pins" is spared, and the values inside it are reversed as usual.
  for (const std::string& key : keys) out[key] = Reversed(j.at(key), key == "attributes" || key == "pins");
  return out;
}

// A design that uses every part of the form: two snapshots, a child block
// defined after its instances, given Indexes, groups and their references,
// buses, bus ports and pins, a component standing for a port, pins on nets
// named twice, attributes of every form.
const char* const kEveryPart = R"({
  "version": 1,
  "comment": {"any": ["thing"]},
  "snapshots": [
    {"name": "SkD", "blocks": [
      {"name": "top", "type": ["schematic", "skd"], "index": "40.1.2",
       "attributes": {"TITLE": "all", "Level": {"value": "TOP", "kind": "definition"}},
       "groups": [{"name": "page1", "type": "schematic", "id": "7"}, {"name": "mine", "type": "user"},
                  {"name": "page2", "id": "8", "attributes": [["ZOOM", "2"]]}],
       "nets": [{"label": "GND", "global": true, "type": "ground"}, "A", "B",
                {"label": "C", "groups": ["page2"], "view": 9, "name": "c_drawn", "attributes": [["IC", "1", 2], ["IC", "2", "occurrence"]]},
                {"label": "D", "index": [41, 1, 5]}],
       "buses": [{"label": "AB[1:0]", "nets": ["A", "B"], "attributes": {"K": "v"}}, {"label": "W", "nets": ["C", "D", "C"], "width": 8, "offset": 4}],
       "ports": ["A", {"name": "P", "type": "in", "bus": "AB[1:0]", "index": "43.1.4"}, {"name": "Q", "nets": ["C", null, "", "D"], "width": 2}, "NOWHERE"],
       "components": [
         {"label": "X2", "block": "half", "pins": {"IN": "A", "OUT": "AB[1:0]", "NC": null}},
         {"label": "R1", "name": "res", "partition": "lib", "view": 3, "groups": ["page1", "mine"],
          "attributes": [{"name": "VALUE", "value": "1k", "kind": 1}], "pins": [
            {"name": "1", "type": "analog", "nets": ["A", "A", "B"], "attributes": {"X": "y"}, "index": "42.1.10"},
            {"name": "2", "buses": ["AB[1:0]", "W"]}, "3"]},
         {"label": "PC", "name": "portsym", "port": "Q", "type": "connector", "pins": {"Q": "C"}},
         {"label": "R2", "name": "res", "partition": "lib", "pins": {"1": "GND", "2": "D"}}
       ]},
      {"name": "half", "groups": [],
       "nets": ["IN", "OUT"], "ports": ["IN", {"name": "OUT", "type": "output"}],
       "components": [{"label": "R", "name": "res", "partition": "lib", "pins": {"1": "IN", "2": "OUT"}}]}
    ]},
    {"name": "Other", "blocks": [{"name": "solo", "components": [{"label": "X", "block": "solo2"}]}, {"name": "solo2"}]}
  ]
})";

}  // namespace

// Compares descriptions of one design with its keys in both orders. Reversed, a block gives its
// components before its nets, buses and ports, and a snapshot gives its blocks before its name, so
// references arrive before the things they name.
TEST(KeyOrder, AnyOrderOfKeysLoadsTheSameDesign) {
  const std::string original = Describe(kEveryPart);
  ASSERT_NE(original.find("block half"), std::string::npos) << original;
  // A few facts of the form, to make sure the description says something.
  EXPECT_NE(original.find("block top@40.1.2"), std::string::npos) << original;
  // D has a given Index in array form, [41, 1, 5], and it reads back in the same dotted form as
  // those given as text.
  EXPECT_NE(original.find(" net  D@41.1.5"), std::string::npos) << original;
  // The pin lists nets A, A and B but gives no width, and its width is still 1: connected nets do
  // not widen a pin.
  EXPECT_NE(original.find("pin 1@42.1.10 type 9 width 1 nets A@"), std::string::npos) << original;
  EXPECT_NE(original.find(" comp PC "), std::string::npos) << original;
  // Bus W has three entries in its net list but declares width 8 and offset 4, and the declared
  // values are the ones answered.
  EXPECT_NE(original.find(" width 8 offset 4 members"), std::string::npos) << original;
  // AB[1:0] declares neither width nor offset, so it takes the width of its two nets and offset 0.
  EXPECT_NE(original.find(" width 2 offset 0 members"), std::string::npos) << original;
  // Port P gives no width of its own and takes 2 from the bus it is tied to, along with the bus's
  // nets.
  EXPECT_NE(original.find(" port P@43.1.4 type 1 width 2 nets A@"), std::string::npos) << original;

  const auto parsed = nlohmann::ordered_json::parse(kEveryPart);
  EXPECT_EQ(Describe(Reversed(parsed).dump()), original);
  EXPECT_EQ(Describe(Reversed(parsed).dump(2)), original);

  // Read from a file, a piece at a time, the same.
  const fs::path dir = testkit::FreshTestFolder("kelmar_order");
  // Written with an indent of 1, so the file differs from the two texts above in its white space
  // as well as in where it is read from.
  testkit::WriteWholeFile(dir / "design.json", Reversed(parsed).dump(1));
  CDBPI db;
  ASSERT_TRUE(db.OpenCDB(ProjectData{"", dir.string(), "tests", false}));
  EXPECT_EQ(Describe(db), original);
  fs::remove_all(dir);
}

// Two files differ only in their last line. One is sound JSON that names a net nobody defined, the
// other has a syntax fault there, so each way of naming a place is tested far into a file.
TEST(Streaming, FaultsFarIntoALargeFileNameTheirLineAndColumn) {
  // About 200 KB, read from the file in pieces; the fault is on the last line.
  std::string text = "{\"blocks\": [{\"name\": \"top\", \"nets\": [\n";
  for (int i = 0; i < 20000; ++i) text += "\"N" + std::to_string(i) + "\",\n";
  text += "\"LAST\"], \"components\": [{\"label\": \"U1\", \"pins\": {\"1\": \"MISSING\"}}]}]}\n";
  // The last six characters, from the component's closing brace to the line end, are replaced so
  // that a comma is followed by a bracket where a key must come.
  const std::string broken = text.substr(0, text.size() - 6) + ",]}]}\n";
  const fs::path dir = testkit::FreshTestFolder("kelmar_stream");
  testkit::WriteWholeFile(dir / "good.json", text);
  testkit::WriteWholeFile(dir / "bad.json", broken);
  CDBPI db;
  Result r = db.OpenCDB(ProjectData{"", (dir / "good.json").string(), "tests", false});
  EXPECT_EQ(r.GetDescription(false), (dir / "good.json").string() +
                                         ": at /blocks/0/components/0/pins/1: no net or bus named \"MISSING\" in "
                                         "block \"top\"");
  r = db.OpenCDB(ProjectData{"", (dir / "bad.json").string(), "tests", false});
  // The pin naming the undefined net comes earlier on this line, yet the syntax fault is the one
  // reported. The column is left open here.
  EXPECT_EQ(r.GetDescription(false).str().rfind((dir / "bad.json").string() + ":20002:", 0), 0u)
      << r.GetDescription(false);
  EXPECT_EQ(OpenError(broken).rfind("bad.json:20002:", 0), 0u);
  fs::remove_all(dir);
}

// --- the JSON text --------------------------------------------------------------

TEST(JsonText, FaultsOfTheTextNameTheirPlace) {
  // The column follows the kind of fault. Bad escapes, bad UTF-8 and unknown words are placed at
  // their first character, numbers at the point where they go wrong: in {"version": 1., the digit
  // is in column 13, the point in 14, and the fault in 15, where a digit was needed.
  struct Case {
    const char* name;
    std::string text;
    std::string place;  // line:column
  } cases[] = {
      {"end inside a text", "{\"blocks\": [{\"name\": \"to", "1:25"},
      {"unknown escape", R"({"blocks": [{"name": "a\q"}]})", "1:24"},
      {"short \\u escape", R"({"blocks": [{"name": "a\u12"}]})", "1:24"},
      {"low surrogate alone", R"({"blocks": [{"name": "\udc00"}]})", "1:23"},
      {"high surrogate alone", R"({"blocks": [{"name": "\ud800x"}]})", "1:23"},
      {"control character", "{\"blocks\": [{\"name\": \"a\tb\"}]}", "1:24"},
      {"overlong UTF-8", "{\"blocks\": [{\"name\": \"\xC0\xAF\"}]}", "1:23"},
      {"UTF-8 surrogate", "{\"blocks\": [{\"name\": \"\xED\xA0\x80\"}]}", "1:23"},
      {"cut UTF-8", "{\"blocks\": [{\"name\": \"\xE2\x82\"}]}", "1:23"},
      {"leading zero", R"({"version": 01, "blocks": []})", "1:14"},
      {"no digits after the point", R"({"version": 1., "blocks": []})", "1:15"},
      {"no digits in the exponent", R"({"version": 1e+, "blocks": []})", "1:16"},
      {"minus alone", R"({"version": -, "blocks": []})", "1:14"},
      {"unknown word", R"({"version": nul, "blocks": []})", "1:13"},
      {"missing colon", R"({"blocks" []})", "1:11"},
      {"key not a text", R"({blocks: []})", "1:2"},
      {"text after the design", "{\"blocks\": []}\n x", "2:2"},
      {"missing comma", R"({"blocks": [] "version": 1})", "1:15"},
  };
  for (const Case& c : cases) {
    // The match is tied to the start of the message, so the case checks the exact line and column
    // and that the fault is classed as one of the text.
    EXPECT_EQ(OpenError(c.text).rfind("bad.json:" + c.place + ": not a JSON text: ", 0), 0u)
        << c.name << ": " << OpenError(c.text);
  }
}

TEST(JsonText, EscapesNumbersAndAByteOrderMarkReadAsWritten) {
  // Escapes, UTF-8 as it is, and a byte order mark before the design.
  const std::string design =
      "\xEF\xBB\xBF{\"blocks\": [{\"name\": \"top\", \"attributes\": {\"T\": \"a\\\"b\\\\c\\/d\\b\\f\\n\\r\\t\", "
      "\"U\": \"\\u00e9\\u20AC\\ud83d\\ude00 \xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\"}}]}";
  CDBPI db;
  Result r = db.OpenCDBFromText(design, "fixture.json");
  ASSERT_TRUE(r) << r.GetDescription(false);
  const std::string text = Describe(db);
  // The slash that follows the value in the description closes the match, so extra characters
  // after the tab would make it fail.
  EXPECT_NE(text.find(" T=a\"b\\c/d\b\f\n\r\t/"), std::string::npos) << text;
  EXPECT_NE(text.find(" U=\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80 \xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80/"), std::string::npos)
      << text;

  // Whole numbers within 64 bits are numbers of the design; the others are not whole.
  const std::pair<std::string, std::string> numbers[] = {
      {"-9223372036854775808", "number -9223372036854775808 is out of range 0..1048576"},
      {"-9223372036854775809", "expected a whole number, found a number"},
      {"18446744073709551615", "number 4611686018427387904 is out of range 0..1048576"},
      {"18446744073709551616", "expected a whole number, found a number"},
      {"2.0", "expected a whole number, found a number"},
      {"-0.5e-3", "expected a whole number, found a number"},
      {"2E1", "expected a whole number, found a number"},
  };
  // A bus offset serves as the probe because its range is narrow: a number read as whole gets the
  // range message, any other the "whole number" message. 2.0 and 2E1 count as not whole because of
  // how they are written, whatever their value. The largest unsigned number, 18446744073709551615,
  // is still whole, but the message gives it as 2 to the power 62.
  for (const auto& [number, message] : numbers) {
    const std::string error = OpenError(Block(R"("nets": ["A"], "buses": [{"label": "B", "nets": ["A"], "offset": )" +
                                              number + "}])"));
    EXPECT_NE(error.find("at /blocks/0/buses/0/offset: " + message), std::string::npos) << number << ": " << error;
  }
}

TEST(JsonText, TokensAcrossThePiecesOfALargeFileReadTheSame) {
  // Over a megabyte, read from the file a window at a time: texts with and
  // without escapes, numbers and words of every length fall across the
  // windows' ends, and one value is longer than a window.
  std::string text = "{\"blocks\": [{\"name\": \"top\", \"attributes\": {\"BIG\": \"";
  // Every seventh piece holds an escape, a line feed and a raw three-byte character, the rest are
  // seven plain letters. Together they make one value of about 300 KB, in which a window may end
  // inside an escape or a character.
  for (int i = 0; i < 40000; ++i) text += i % 7 ? "abcdefg" : "\\u00e9\\n\xE2\x82\xAC";
  text += "\"}, \"nets\": [";
  for (int i = 0; i < 8000; ++i) {
    // Two labels in three end in an escaped tab. The component loop must use the same i % 3 rule
    // for its pins, or they would name nets that do not exist.
    text += (i ? ", " : "") + std::string("{\"label\": \"N") + std::to_string(i) + (i % 3 ? "\\t" : "") +
            "\", \"view\": " + std::to_string(i * 7919) + ", \"global\": " + (i % 5 ? "false" : "true") + "}";
  }
  text += "], \"components\": [";
  for (int i = 0; i < 8000; ++i) {
    text += (i ? ",\n" : "") + std::string("{\"label\": \"R") + std::to_string(i) +
            "\", \"attributes\": [[\"VALUE\", \"" + std::to_string(i) + "k\\u03a9\"]], \"groups\": [], \"pins\": {\"1\": \"N" +
            std::to_string(i) + (i % 3 ? "\\t" : "") + "\", \"2\": null}}";
  }
  text += "]}]}";
  // Guards the point of the test: if the loops were made smaller, the text might no longer span
  // several windows.
  ASSERT_GT(text.size(), std::size_t(1) << 20);
  // The same text loaded from memory is the standard that the file read in windows is measured
  // against.
  const std::string expected = Describe(text);
  const fs::path dir = testkit::FreshTestFolder("kelmar_windows");
  testkit::WriteWholeFile(dir / "design.json", text);
  CDBPI db;
  Result r = db.OpenCDB(ProjectData{"", dir.string(), "tests", false});
  ASSERT_TRUE(r) << r.GetDescription(false);
  EXPECT_EQ(Describe(db), expected);
  fs::remove_all(dir);
}

// Guards the lookup of names: a comparison that skipped a byte at some length or position would
// merge two nets or tie a pin to the wrong one.
TEST(JsonText, NamesThatDifferInOneByteStayApartAndEscapesNameTheSameText) {
  // Labels of every length up to 24 bytes, and for each the same label with
  // its first, middle or last byte changed: each is a net of its own, and the
  // pin of the same name on it finds it.
  std::vector<std::string> labels;
  for (std::size_t n = 1; n <= 24; ++n) {
    std::string base;
    for (std::size_t k = 0; k < n; ++k) base += static_cast<char>('a' + k % 26);
    labels.push_back(base);
    // The three places coincide for short labels: for one letter they are all 0, for two they are
    // 0, 1 and 1. The search before the insert drops the repeats, since a net defined twice would
    // be refused. The capital Z never occurs in a base label, so the change is always real.
    for (std::size_t at : {std::size_t(0), n / 2, n - 1}) {
      std::string other = base;
      other[at] = 'Z';
      if (std::find(labels.begin(), labels.end(), other) == labels.end()) labels.push_back(other);
    }
  }
  std::string nets, comps;
  for (std::size_t i = 0; i < labels.size(); ++i) {
    nets += (i ? ", \"" : "\"") + labels[i] + "\"";
    // The pin carries the name of the net it is tied to, so the net's line in the description
    // shows by name whether the right pin arrived.
    comps += std::string(i ? ", " : "") + "{\"label\": \"U" + std::to_string(i) + "\", \"pins\": {\"" + labels[i] +
             "\": \"" + labels[i] + "\"}}";
  }
  const std::string text = Describe(Block("\"nets\": [" + nets + "], \"components\": [" + comps + "]"));
  for (const std::string& label : labels) {
    // The "@" ends the name, so the search for "a" does not stop at "ab".
    const std::size_t line = text.find(" net  " + label + "@");
    ASSERT_NE(line, std::string::npos) << label << "\n" << text;
    const std::string netLine = text.substr(line, text.find('\n', line) - line);
    const std::size_t pins = netLine.find(" pins ");
    ASSERT_NE(pins, std::string::npos) << netLine;
    // Cuts the line down to its pin list, from " pins " up to the attributes, so that the net's
    // own "@" and those of its buses are not counted below.
    const std::string pinList = netLine.substr(pins, netLine.find(" attrs", pins) - pins);
    EXPECT_EQ(pinList.rfind(" pins " + label + "@", 0), 0u) << netLine;
    // Each pin is written with one "@" and no label contains that sign, so the count is the number
    // of pins. A second one would mean another label's pin was tied to this net.
    EXPECT_EQ(std::count(pinList.begin(), pinList.end(), '@'), 1) << netLine;
  }

  // A text written with escapes is the same text as written plainly.
  for (const char* twice : {R"("AB", "\u0041B")", R"("resistor9", "resisto\u0072\u0039")", R"("x/y", "x\/y")"}) {
    EXPECT_NE(OpenError(Block("\"nets\": [" + std::string(twice) + "]")).find("is defined twice"), std::string::npos)
        << twice;
  }
}
