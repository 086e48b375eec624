// The export mode of symexport end to end: the example design written into a
// copy of the example project (sheets and marked symbols), loaded back and
// written again over itself; what a hand-edited sheet keeps over the next
// export; the PCB data file rewritten first; the failures that stop it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/resource.h>

#include <csignal>
#include <fstream>
#include <functional>
#include <map>

#include <filesystem>

#include "edif/tempfile.h"
#include "sk/project.h"
#include "testkit/test_files.h"

namespace {

namespace fs = std::filesystem;

const fs::path kExamples = fs::path(SKEDRA_SOURCE_DIR) / "examples/symexport";
const fs::path kGoldens = fs::path(SKEDRA_TEST_DATA) / "sheet_export";
const std::string kDesign = (kExamples / "design.tmp").string();

class SheetExport : public testkit::InWorkFolder {
 protected:
  void SetUp() override {
    InWorkFolder::SetUp();
    fs::copy(kExamples / "proj", folder_ / "proj", fs::copy_options::recursive);
  }

  testkit::ProgramRun Export(const std::string& document = kDesign, std::vector<std::string> more = {}) {
    std::vector<std::string> args = {testkit::ProgramPath("symexport"), "-export", ".", "-file", document,
                                     "-notimestamp"};
    args.insert(args.end(), more.begin(), more.end());
    return testkit::RunProgram(args, folder_ / "proj");
  }


 public:
  // The export of the example design, for the rows of failed runs.
  testkit::ProgramRun RunExport(std::vector<std::string> more = {}) { return Export(kDesign, std::move(more)); }

 protected:
  std::string Written(const std::string& file) { return testkit::ReadWholeFile(folder_ / "proj" / file); }
  void Rewrite(const std::string& file, const std::string& from, const std::string& to) {
    std::string text = Written(file);
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from << " not in " << file;
    text.replace(at, from.size(), to);
    testkit::WriteWholeFile(folder_ / "proj" / file, text);
  }

  // A document of one library "demo" (the top level) whose cell "top" has
  // one page: the symbol "S" with the pins given, and `page` lines of items.
  void WriteDocument(const std::string& file, const std::string& pins, const std::string& page) {
    testkit::WriteWholeFile(folder_ / file,
                            "skedra-symbol-document 1\n"
                            "document \"d\" \"d\" \"FONT_0\" 254 \"demo\" \"top\"\n"
                            "  library \"demo\" \"demo\"\n"
                            "    cell \"S\" 2\n"
                            "      view \"symbol\" 4\n"
                            "        symbol \"S\" 0 0 2540 2540 0 0 0 0 0 \"\"\n" +
                                pins +
                                "        end\n"
                                "      end\n"
                                "    end\n"
                                "    cell \"top\" 2\n"
                                "      view \"schematic\" 3\n"
                                "        diagram\n"
                                "          page \"1\" 0 0 25400 25400\n" +
                                page +
                                "          end\n"
                                "        end\n"
                                "      end\n"
                                "    end\n"
                                "  end\n"
                                "end\n");
  }
};

const char* const kWrittenFiles[] = {"sch/top.1", "sch/top.2", "sym/AND2.1", "sym/BUF.1", "sym/INV.1", "sym/OR2.1"};

TEST_F(SheetExport, ExampleDesignMatchesItsGoldensLoadsBackAndIsStable) {
  auto run = Export();
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // Every connection the example states is drawn: no warning.
  EXPECT_EQ(run.err, "");
  for (const char* file : kWrittenFiles)
    testkit::ExpectMatchesGolden(Written(file), kGoldens / fs::path(file).filename());

  sk::CDoc loaded;
  std::string errors;
  ASSERT_TRUE(sk::LoadProject((folder_ / "proj").string(), 0, loaded, errors, true)) << errors;
  const sk::CDiagram* top = loaded.FindDiagram("top");
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->GetPages().size(), 2u);
  EXPECT_NE(loaded.FindCell("demo", "AND2"), nullptr);

  run = Export();
  ASSERT_EQ(run.exitCode, 0) << run.err;
  for (const char* file : kWrittenFiles)
    EXPECT_EQ(Written(file), testkit::ReadWholeFile(kGoldens / fs::path(file).filename())) << file;
}

// Attributes and label scopes a user gave the written sheet by hand.
TEST_F(SheetExport, HandEditsOfTheOldSheetSurviveTheNextExport) {
  ASSERT_EQ(Export().exitCode, 0);
  // U1 (the AND2 instance), its pin A and the net CLK's segment.
  Rewrite("sch/top.1", "A 30 16 10 0 1 0 VALUE=74HC08\r\n",
          "A 30 16 10 0 1 0 VALUE=74HC08\r\nA 30 16 10 0 1 0 USER=1\r\nA 30 16 10 0 1 0 VALUE=OLD\r\n"
          "A 30 16 10 0 1 0 PFD_X=1\r\nA 30 16 10 0 1 0 PINTYPE=IN\r\nA 30 16 10 0 1 0 DIFF_PAIR=P\r\n");
  Rewrite("sch/top.1", "A 20 31 10 0 1 0 #=1\r\n", "A 20 31 10 0 1 0 #=1\r\nA 20 31 10 0 1 0 PINUSER=2\r\n");
  Rewrite("sch/top.1", "A 25 56 10 0 1 0 NETCLASS=FAST\r\n",
          "A 25 56 10 0 1 0 NETCLASS=FAST\r\nA 25 56 10 0 1 0 SEGUSER=3\r\nA 25 56 10 0 1 0 #=9\r\n");
  // The net EN made global, the bus Q<0:1> local (each is one segment, whose label the next export reads).
  Rewrite("sch/top.1", "L 12 30 12 0 1 0 1 0 EN\r\n", "L 12 30 12 0 1 1 1 0 EN\r\n");
  Rewrite("sch/top.1", "L 111 25 12 0 1 1 1 0 Q[0:1]\r\n", "L 111 25 12 0 1 0 1 0 Q[0:1]\r\n");
  ASSERT_EQ(Export().exitCode, 0);

  const std::string sheet = Written("sch/top.1");
  for (const char* kept : {"USER=1\r\n", "VALUE=74HC08\r\n", "PINUSER=2\r\n", "SEGUSER=3\r\n",
                           "L 12 30 12 0 1 1 1 0 EN\r\n", "L 111 25 12 0 1 0 1 0 Q[0:1]\r\n"})
    EXPECT_NE(sheet.find(kept), std::string::npos) << kept;
  for (const char* dropped : {"VALUE=OLD", "PFD_X=", "PINTYPE=", "DIFF_PAIR=", "#=9"})
    EXPECT_EQ(sheet.find(dropped), std::string::npos) << dropped;
}

TEST_F(SheetExport, PcbDataFileIsRewrittenBeforeTheSheets) {
  testkit::WriteWholeFile(folder_ / "proj/wir/top.1", "V 53\nI $1I3 AND2 1 0 0\nI $1I5 INV 1 0 0\n");
  testkit::WriteWholeFile(folder_ / "proj/top.oat",
                          "C $1I3\nA REFDES=U1\nP $1I3\\A\nA #=9\nP $1I3\\y\nA #=8\nP $1I5\\A\nA #=7\n"
                          "P $1I9\\A\nA #=6\n");
  auto run = Export(kDesign, {"-oat", "top.oat"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  testkit::ExpectMatchesGolden(Written("top.oat"), kGoldens / "top.oat");
  EXPECT_EQ(Written("sch/top.1"), testkit::ReadWholeFile(kGoldens / "top.1"));

  // The symbols written by the first run keep their pin ids, so the fresh
  // sheets number their instances from 1 here.
  fs::remove_all(folder_ / "proj/sch");
  run = Export(kDesign, {"-oat", "missing.oat"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_FALSE(fs::exists(folder_ / "proj/missing.oat"));
  EXPECT_NE(Written("sch/top.1").find("I 1 AND2 1 30 16 0 1 '\r\n"), std::string::npos);
}

struct FailureRow {
  const char* name;
  std::string pins;
  std::string page;
  std::string message;
};

class SheetExportFailure : public SheetExport, public ::testing::WithParamInterface<FailureRow> {};

TEST_P(SheetExportFailure, StopsWithTheMessageAndAnEmptyLine) {
  WriteDocument("bad.tmp", GetParam().pins, GetParam().page);
  const auto run = Export((folder_ / "bad.tmp").string());
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, GetParam().message + "\n\n");
  EXPECT_FALSE(fs::exists(folder_ / "proj/sch/top.1"));
}

const std::string kPinB = "          port 1 1 \"B\" \"\" 0 0 0 0 0 1 3 1 0 0 - -\n          end\n";

const FailureRow kFailures[] = {
    {"ElementPinMissingFromItsSymbol", kPinB,
     "            elem 1 1 \"demo\" \"S\" \"symbol\" \"S\" 0 0 \"U1\" 0 \"U1\" 0 0 \"I1\"\n"
     "              iport \"A\"\n              end\n            end\n",
     "cannot find port A in symbol S"},
    {"FiveWireEndsAtOnePoint", kPinB,
     "            net 1 1 \"N\" \"\" \"\" 0 0\n              subnet \"N\" 0 - -\n"
     "                branch 2 0 0 2540 0\n                branch 2 0 0 -2540 0\n"
     "                branch 2 0 0 0 2540\n                branch 2 0 0 0 -2540\n"
     "                branch 2 0 0 2540 2540\n              end\n            end\n",
     "unknown joint type"},
    {"WireOfASinglePoint", kPinB,
     "            net 1 1 \"N\" \"\" \"\" 0 0\n              subnet \"N\" 0 - -\n"
     "                branch 1 2540 2540\n              end\n            end\n",
     "net N without any segment"},
    {"ElementOfASymbolTheDocumentLacks", kPinB,
     "            elem 1 1 \"demo\" \"T\" \"symbol\" \"T\" 0 0 \"U1\" 0 \"U1\" 0 0 \"I1\"\n            end\n",
     "cannot find symbol T"},
    // Before, written with exit 0, and the update then refused the project.
    {"BusAtTheIntRange", kPinB,
     "            net 1 1 \"A,BUS<2147483647:0>\" \"\" \"\" 0 0\n              subnet \"A,BUS<2147483647:0>\" 0 - -\n"
     "                branch 2 0 0 2540 0\n              end\n            end\n",
     "bus name BUS<2147483647:0> has more than 1048576 members"},
};

INSTANTIATE_TEST_SUITE_P(Rows, SheetExportFailure, ::testing::ValuesIn(kFailures),
                         [](const ::testing::TestParamInfo<FailureRow>& info) { return info.param.name; });

// A connection the document's nets state that the drawing does not make is
// written as stated where no wire reaches the pin, left to the wire the pin
// lies on where that is another net's, and not written where the net has no
// wire to write it at; each is said on standard error,
// with the pin and the instance as the user knows them.
struct StatedRow {
  const char* name;
  std::string page;
  std::string err;
  std::string connection;  // the C record of U1's pin B
};

class StatedConnections : public SheetExport, public ::testing::WithParamInterface<StatedRow> {};

TEST_P(StatedConnections, AreKeptOrWarned) {
  const std::string element =
      "            elem 1 1 \"demo\" \"S\" \"symbol\" \"S\" 0 0 \"U1\" 0 \"U1\" 0 0 \"I1\"\n"
      "              attr \"REFDES\" 2 0 1 \"U7\" 1\n"
      "              iport \"B\"\n              end\n            end\n";
  WriteDocument("stated.tmp", kPinB, element + GetParam().page);
  const auto run = Export((folder_ / "stated.tmp").string());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, GetParam().err);
  const std::string sheet = Written("sch/top.1");
  EXPECT_NE(sheet.find("\r\n" + GetParam().connection + "\r\n"), std::string::npos) << sheet;
}

std::string Net(int id, const char* name, const char* branch, const char* stated) {
  return "            net " + std::to_string(id) + " 1 \"" + name + "\" \"\" \"\" 0 0\n" +
         "              subnet \"" + name + "\" 0 - -\n                branch " + branch + "\n" + stated +
         "              end\n            end\n";
}

const char* const kStatesB = "                instport \"B\" \"U1\" \"S\" \"S\" \"demo\"\n";

const StatedRow kStatedRows[] = {
    {"DrawnAsStated", Net(2, "N1", "2 0 0 2540 0", kStatesB), "", "C 3 1 1 0"},
    {"NoWireReachesThePin", Net(2, "N1", "3 2540 2540 5080 2540 7620 2540", kStatesB),
     "Warning: pin B of U7 on sheet 1 of top does not lie on a wire of its net N1; the connection is written as "
     "the sheet states it\n",
     "C 3 1 1 0"},  // at the wire's end nearer the pin
    {"ThePinLiesOnAnotherNet", Net(2, "N1", "2 0 0 2540 0", "") + Net(3, "N2", "2 0 5080 2540 5080", kStatesB),
     "Warning: pin B of U7 on sheet 1 of top lies on a wire of net N1, not of its net N2 as the sheet states; the "
     "wire's connection is written\n",
     "C 4 1 1 0"},  // on N1
    {"TheNetHasNoWire",
     "            net 2 1 \"N1\" \"\" \"\" 0 0\n              subnet \"N1\" 0 - -\n" + std::string(kStatesB) +
         "              end\n            end\n",
     "Warning: pin B of U7 on sheet 1 of top is stated on net N1, which has no wire on the sheet; the connection is "
     "not written\n",
     "X 1 0"},
};

INSTANTIATE_TEST_SUITE_P(Rows, StatedConnections, ::testing::ValuesIn(kStatedRows),
                         [](const ::testing::TestParamInfo<StatedRow>& info) { return info.param.name; });

// A FIFO or a link to a device among the sheets is skipped by the load and
// left where it is by the export: neither backed up nor removed as a stale
// sheet, while a regular stale sheet still goes to bac.
TEST_F(SheetExport, EntriesTheLoadSkipsStayInPlace) {
  ASSERT_EQ(Export().exitCode, 0);
  const fs::path sch = folder_ / "proj/sch";
  fs::copy_file(sch / "top.2", sch / "top.3");
  ASSERT_EQ(::mkfifo((sch / "top.4").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", sch / "top.5");
  const auto run = Export();
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_FALSE(fs::exists(fs::symlink_status(sch / "top.3")));
  EXPECT_TRUE(fs::is_regular_file(sch / "bac/top.3"));
  EXPECT_TRUE(fs::is_fifo(fs::symlink_status(sch / "top.4")));
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(sch / "top.5")));
  EXPECT_FALSE(fs::exists(fs::symlink_status(sch / "bac/top.4")));
  EXPECT_FALSE(fs::exists(fs::symlink_status(sch / "bac/top.5")));
}

// Every file of the project, backups included, by path.
std::map<std::string, std::string> Snapshot(const fs::path& project) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(project))
    if (entry.is_regular_file())
      files.emplace(entry.path().lexically_relative(project).string(), testkit::ReadWholeFile(entry.path()));
  return files;
}

// A way for an export over a project (with its sheets, symbols and backups
// written twice already) to fail; each also fails for root.
struct BrokenRun {
  const char* name;
  std::function<void(const fs::path& project)> breakIt;
  std::function<testkit::ProgramRun(SheetExport&)> run;
  const char* message;
};

class FailedExport : public SheetExport, public ::testing::WithParamInterface<BrokenRun> {};

TEST_P(FailedExport, LeavesEveryFileAndBackupAsItWas) {
  ASSERT_EQ(Export().exitCode, 0);
  Rewrite("sch/top.1", "A 30 16 10 0 1 0 VALUE=74HC08\r\n", "A 30 16 10 0 1 0 VALUE=74HC08\r\nA 1 1 10 0 1 0 X=1\r\n");
  Rewrite("sym/AND2.1", "U 0 0 10 0 1 0 FORWARD_PCB=1\r\n", "U 0 0 10 0 1 0 FORWARD_PCB=1\r\nU 0 0 10 0 1 0 Y=2\r\n");
  ASSERT_EQ(Export().exitCode, 0);
  Rewrite("sch/top.2", "TITLE=", "TITLE=EDITED ");
  GetParam().breakIt(folder_ / "proj");
  const auto before = Snapshot(folder_ / "proj");
  const auto run = GetParam().run(*this);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
  EXPECT_EQ(Snapshot(folder_ / "proj"), before);
}

testkit::ProgramRun UnderFileSizeLimit(SheetExport& test, rlim_t bytes) {
  // The limit applies to the export alone; it finds the write failing
  // (EFBIG) instead of being ended by the signal.
  struct rlimit old {};
  ::getrlimit(RLIMIT_FSIZE, &old);
  struct rlimit limited = old;
  limited.rlim_cur = bytes;
  void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
  ::setrlimit(RLIMIT_FSIZE, &limited);
  auto run = test.RunExport();
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  return run;
}

const BrokenRun kBrokenRuns[] = {
    // Before, the export wrote the symbols into the project's own folder,
    // wherever the unread settings put the primary library.
    {"UnreadableIncludedSettings",
     [](const fs::path& project) {
       fs::create_directories(project / "settings/extra.ini");
       std::ofstream(project / "settings/libs.ini", std::ios::app) << "read extra.ini\n";
     },
     [](SheetExport& test) { return test.RunExport(); }, "settings file\ncannot open file "},
    // Before, the PCB data file was rewritten before the settings were read.
    {"UnreadableSettingsWithPcbData",
     [](const fs::path& project) {
       testkit::WriteWholeFile(project / "wir/top.1", "V 53\nI $1I3 AND2 1 0 0\n");
       testkit::WriteWholeFile(project / "top.oat", "C $1I3\nA REFDES=U1\nP $1I3\\A\nA #=9\n");
       fs::create_directories(project / "settings/extra.ini");
       std::ofstream(project / "settings/libs.ini", std::ios::app) << "read extra.ini\n";
     },
     [](SheetExport& test) { return test.RunExport({"-oat", "top.oat"}); }, "settings file\ncannot open file "},
    {"FolderInASymbolFilesPlace",
     [](const fs::path& project) {
       fs::remove(project / "sym/INV.1");
       fs::create_directories(project / "sym/INV.1/x");
     },
     [](SheetExport& test) { return test.RunExport(); }, "cannot open ./sym/INV.1 for writing: not a regular file\n"},
    {"FileSizeLimit", [](const fs::path&) {}, [](SheetExport& test) { return UnderFileSizeLimit(test, 700); },
     "cannot write"},
    // Before, the run warned, ended with 0 and the old sheet or symbol was in
    // neither its folder nor "bac".
    {"FolderInASheetBackupsPlace",
     [](const fs::path& project) {
       fs::remove(project / "sch/bac/top.2");
       fs::create_directories(project / "sch/bac/top.2/x");
     },
     [](SheetExport& test) { return test.RunExport(); },
     "cannot keep the backup of ./sch/top.2: ./sch/bac/top.2 is a folder\n"},
    {"FolderInASymbolBackupsPlace",
     [](const fs::path& project) {
       fs::remove(project / "sym/bac/AND2.1");
       fs::create_directories(project / "sym/bac/AND2.1");
     },
     [](SheetExport& test) { return test.RunExport(); },
     "cannot keep the backup of ./sym/AND2.1: ./sym/bac/AND2.1 is a folder\n"},
};

INSTANTIATE_TEST_SUITE_P(Rows, FailedExport, ::testing::ValuesIn(kBrokenRuns),
                         [](const ::testing::TestParamInfo<BrokenRun>& info) { return info.param.name; });

// A refused name fails the run before the PCB data file is rewritten.
TEST_F(SheetExport, RefusedNameLeavesThePcbDataFileAsItWas) {
  testkit::WriteWholeFile(folder_ / "proj/wir/top.1", "V 53\nI $1I3 AND2 1 0 0\n");
  const std::string oat = "C $1I3\nA REFDES=U1\nP $1I3\\A\nA #=9\n";
  testkit::WriteWholeFile(folder_ / "proj/top.oat", oat);
  std::string design = testkit::ReadWholeFile(kDesign);
  for (auto at = design.find("\"BUF\""); at != std::string::npos; at = design.find("\"BUF\"", at))
    design.replace(at, 5, "\"BUF/2\"");
  testkit::WriteWholeFile(folder_ / "d.tmp", design);
  const auto before = Snapshot(folder_ / "proj");
  const auto run = Export((folder_ / "d.tmp").string(), {"-oat", "top.oat"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "cannot write symbol \"BUF/2\": a name holds no '/' or '\\'\n\n");
  EXPECT_EQ(Snapshot(folder_ / "proj"), before);
  EXPECT_EQ(Written("top.oat"), oat);
}

// Symbol names through export, update and export: a name that would make
// another file name or I record than itself is refused before anything is
// written (the update could not find the symbol again and would drop its
// instances); the others come back with every instance.
struct SymbolNameRow {
  const char* name;
  std::string symbol;  // in place of BUF
  const char* quoted;  // as the message gives it
  const char* why;     // "" for a name that is written
};

class SymbolNames : public SheetExport, public ::testing::WithParamInterface<SymbolNameRow> {};

TEST_P(SymbolNames, ComeBackWithEveryInstanceOrAreRefusedBeforeAnythingIsWritten) {
  std::string escaped;
  for (const char c : GetParam().symbol)
    escaped += c == '\n' ? "\\n" : c == '\r' ? "\\r" : c == '\t' ? "\\t" : c == '\\' ? "\\\\" : std::string(1, c);
  std::string design = testkit::ReadWholeFile(kDesign);
  for (auto at = design.find("\"BUF\""); at != std::string::npos; at = design.find("\"BUF\"", at))
    design.replace(at, 5, "\"" + escaped + "\""), at += escaped.size() + 2;
  testkit::WriteWholeFile(folder_ / "d.tmp", design);
  auto instances = [&] {
    std::size_t count = 0;
    for (const char* sheet : {"sch/top.1", "sch/top.2"}) {
      const std::string text = Written(sheet);
      for (auto at = text.find("\nI "); at != std::string::npos; at = text.find("\nI ", at + 1)) ++count;
    }
    return count;
  };

  const auto before = Snapshot(folder_ / "proj");
  auto run = Export((folder_ / "d.tmp").string());
  if (*GetParam().why) {
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "cannot write symbol " + std::string(GetParam().quoted) + ": " + GetParam().why + "\n\n");
    EXPECT_EQ(Snapshot(folder_ / "proj"), before);
    return;
  }
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::size_t placed = instances();
  run = testkit::RunProgram({testkit::ProgramPath("symexport"), "-update", ".", "-fullimport", "-file", "../u.tmp"},
                            folder_ / "proj");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out + run.err, "");
  run = Export((folder_ / "u.tmp").string());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(instances(), placed);
}

const char kPathSeparator[] = "a name holds no '/' or '\\'";
const char kLibrarySeparator[] = "a name holds no ':', which joins a library's name to a symbol's";
const char kControl[] = "a name holds no line break, tab or other control character";

const SymbolNameRow kSymbolNames[] = {
    {"Plain", "BUF_2", "", ""},
    {"Slash", "BUF/2", "\"BUF/2\"", kPathSeparator},
    {"DotDot", "..", "\"..\"", "a name may not be \".\" or \"..\""},
    {"ParentFolders", "../../X", "\"../../X\"", kPathSeparator},
    {"AbsolutePath", "/abs/X", "\"/abs/X\"", kPathSeparator},
    {"Backslash", "a\\b", "\"a\\b\"", kPathSeparator},
    {"BusRange", "D[3:0]", "\"D[3:0]\"", kLibrarySeparator},
    {"BracketedIndex", "D[3]", "\"D[3]\"", "a name holds brackets only around the symbol number at its end, as in res<2>"},
    {"LibraryPrefix", "lib:SYM", "\"lib:SYM\"", kLibrarySeparator},
    {"CarriageReturn", "BUF\r2", "\"BUF\\r2\"", kControl},
    {"Tab", "BUF\t2", "\"BUF\\t2\"", kControl},
    {"LineBreak", "BUF\n2", "\"BUF\\n2\"", kControl},
    {"ControlCharacter", "BUF\x01", "\"BUF\\x01\"", kControl},
    {"Empty", "", "\"\"", "a name may not be empty"},
    {"LeadingBlank", " BUF", "\" BUF\"", "a name neither begins nor ends with a blank"},
    {"TrailingBlank", "BUF ", "\"BUF \"", "a name neither begins nor ends with a blank"},
    {"BlankBeforeNumber", "BUF <2>", "\"BUF <2>\"", "a name neither begins nor ends with a blank"},
    {"SymbolNumberZero", "BUF<0>", "\"BUF<0>\"", "a name holds brackets only around the symbol number at its end, as in res<2>"},
    {"SymbolNumberLeadingZero", "BUF<02>", "\"BUF<02>\"",
     "a name holds brackets only around the symbol number at its end, as in res<2>"},
    {"InnerBlank", "BUF 2", "", ""},
    {"SymbolNumber", "BUF<2>", "", ""},
    {"LeadingDot", ".BUF", "", ""},
};

INSTANTIATE_TEST_SUITE_P(Rows, SymbolNames, ::testing::ValuesIn(kSymbolNames),
                         [](const ::testing::TestParamInfo<SymbolNameRow>& info) { return info.param.name; });

}  // namespace
