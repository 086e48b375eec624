// Saving documents: the round trip of every record kind, sheet numbering with
// kept and stale sheets, OAT designators, backups and failures.
#include "sk/saver.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "../src/project_seams.h"
#include "port/temporary_files.h"
#include "sk/commit_journal.h"
#include "sk/project.h"
#include "testkit/test_files.h"

namespace sk {
namespace {

namespace fs = std::filesystem;
using testkit::ReadWholeFile;
using testkit::WriteWholeFile;

const fs::path kData = fs::path(SKEDRA_TEST_DATA);

class Saver : public testkit::InWorkFolder {
 protected:
  std::string Here(const std::string& name) const { return (fs::current_path() / name).string(); }
  // Loads a project quietly.
  bool Load(const std::string& folder, CDoc& doc) {
    std::string error;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const bool ok = LoadProject(Here(folder), 0, doc, error, false);
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(ok) << error;
    return ok;
  }
  // Runs the save with standard error captured into `errors`.
  bool Save(const std::string& folder, CDoc& doc, bool noTimestamp = false, bool reserved = false,
            const std::string& oat = "") {
    testing::internal::CaptureStderr();
    const bool ok = SaveDocument(Here(folder), doc, oat.empty() ? oat : Here(oat), false, noTimestamp, reserved);
    errors = testing::internal::GetCapturedStderr();
    return ok;
  }
  std::string errors;
};

TEST_F(Saver, RoundTripIsByteForByte) {
  fs::copy(kData / "roundtrip", "in", fs::copy_options::recursive);
  CDoc doc;
  ASSERT_TRUE(Load("in", doc));
  ASSERT_TRUE(Save("out", doc)) << errors;
  for (const char* file : {"sch/top.1", "sym/and2.1"})
    EXPECT_EQ(ReadWholeFile(Here("out/") + file), ReadWholeFile(kData / "roundtrip" / file)) << file;
  for (const char* folder : {"pkt", "sch", "sym", "wir"})
    for (const char* work : {"bac", "lock", "save"}) EXPECT_TRUE(fs::is_directory(Here("out/") + folder + "/" + work));

  // A second save writes the same bytes and keeps the first ones in "bac".
  ASSERT_TRUE(Save("out", doc)) << errors;
  EXPECT_EQ(ReadWholeFile(Here("out/sch/top.1")), ReadWholeFile(kData / "roundtrip/sch/top.1"));
  EXPECT_EQ(ReadWholeFile(Here("out/sch/bac/top.1")), ReadWholeFile(kData / "roundtrip/sch/top.1"));
  EXPECT_EQ(ReadWholeFile(Here("out/sym/bac/and2.1")), ReadWholeFile(kData / "roundtrip/sym/and2.1"));

  ASSERT_TRUE(Save("fixed", doc, true)) << errors;
  testkit::ExpectMatchesGolden(ReadWholeFile(Here("fixed/sch/top.1")), kData / "saver/top_notimestamp.1");
  testkit::ExpectMatchesGolden(ReadWholeFile(Here("fixed/sym/and2.1")), kData / "saver/and2_notimestamp.1");

  // Every written file reads back.
  auto run = testkit::RunProgram({testkit::ProgramPath("skcheck"), Here("out/sch/top.1"), Here("out/sym/and2.1"),
                                  Here("fixed/sch/top.1"), Here("fixed/sym/and2.1")},
                                 fs::current_path());
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
}

// Every file of a folder, backups included, by path.
std::map<std::string, std::string> FilesOf(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file())
      files.emplace(entry.path().lexically_relative(folder).string(), ReadWholeFile(entry.path()));
  return files;
}

// A rename that fails half way through the set (the last target turned into
// a folder after the checks, as another program could do) rolls back: the
// targets renamed before it get their old content back, the backups are
// the old ones and no temporary file is left.
TEST_F(Saver, RenameFailingHalfWayRollsBack) {
  fs::copy(kData / "roundtrip", "in", fs::copy_options::recursive);
  CDoc doc;
  ASSERT_TRUE(Load("in", doc));
  ASSERT_TRUE(Save("out", doc)) << errors;
  ASSERT_TRUE(Save("out", doc)) << errors;  // backups in bac
  WriteWholeFile(Here("out/sch/top.1"), ReadWholeFile(Here("out/sch/top.1")) + "edited by hand\r\n");
  WriteWholeFile(Here("out/sym/and2.1"), ReadWholeFile(Here("out/sym/and2.1")) + "edited by hand\r\n");
  const auto before = FilesOf(Here("out"));

  static std::string failed;
  detail::SetBeforeRenameForTests([](const std::vector<std::string>& targets) {
    ASSERT_GE(targets.size(), 2u);
    failed = targets.back();
    fs::rename(failed, failed + ".moved");
    fs::create_directory(failed);
  });
  const bool saved = Save("out", doc);
  detail::SetBeforeRenameForTests(nullptr);
  EXPECT_FALSE(saved);
  EXPECT_NE(errors.find("cannot write " + failed), std::string::npos) << errors;
  fs::remove(failed);
  fs::rename(failed + ".moved", failed);
  EXPECT_EQ(FilesOf(Here("out")), before);
}

// A run stopped (SIGTERM) once its backups are staged, before the new files
// are renamed, leaves no file of its own behind: neither the set's temporary
// files nor the staged backups beside the old ones in "bac". The run is a
// copy of this process (fork) that installs the stop handling and stops
// itself at that moment.
TEST_F(Saver, StopWhileBackupsAreStagedLeavesNoTemporary) {
  fs::copy(kData / "roundtrip", "in", fs::copy_options::recursive);
  CDoc doc;
  ASSERT_TRUE(Load("in", doc));
  ASSERT_TRUE(Save("out", doc)) << errors;
  const auto before = FilesOf(Here("out"));
  // The dot files under out/: temporary files and staged backups.
  static const auto hidden = [] {
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator("out"))
      if (entry.path().filename().string()[0] == '.') found.push_back(entry.path().string());
    return found;
  };
  const pid_t run = ::fork();
  ASSERT_GE(run, 0);
  if (run == 0) {
    port::RemoveTemporariesWhenStopped();
    detail::SetBeforeRenameForTests([](const std::vector<std::string>&) {
      // A new file and a staged backup each in sch/ and sym/.
      if (hidden().size() != 4) ::_exit(3);
      ::raise(SIGTERM);
    });
    SaveDocument(Here("out"), doc, "", false, false, false);
    ::_exit(4);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(run, &status, 0), run);
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  EXPECT_EQ(hidden(), std::vector<std::string>{});
  EXPECT_EQ(FilesOf(Here("out")), before);
}

// A run stopped among the renames of its commit (SIGTERM, or SIGKILL and
// then the next save's first step) leaves one generation: the project and
// its backups are those of the same save run to its end, with no file of
// the run's own left. The run is a copy of this process (fork) that stops
// itself after the given rename (the new files, then the backups).
struct StopInCommit {
  const char* name;
  int signal;
  std::size_t step;
};

class SaverStop : public Saver, public testing::WithParamInterface<StopInCommit> {};

constexpr std::size_t kExtraSymbols = 12;  // with the sheet and and2: 14 files, 28 renames

TEST_P(SaverStop, LeavesOneGenerationAndEveryBackup) {
  fs::copy(kData / "roundtrip", "in", fs::copy_options::recursive);
  CDoc doc;
  ASSERT_TRUE(Load("in", doc));
  CLibrary* library = doc.FindLibrary(doc.GetPrimaryLibraryName());
  ASSERT_NE(library, nullptr);
  for (std::size_t i = 0; i < kExtraSymbols; ++i) {
    auto symbol = std::make_shared<CSymbol>();
    std::string error;
    ASSERT_TRUE(LoadSymbolFile((kData / "roundtrip/sym/and2.1").string(), 0, *symbol, error)) << error;
    auto cell = std::make_shared<CCell>("gate" + std::to_string(i));
    cell->SetSymbol(1, symbol);
    library->AddCell(cell, cell->GetName());
  }
  ASSERT_TRUE(Save("out", doc, true)) << errors;
  ASSERT_TRUE(Save("out", doc, true)) << errors;  // backups in bac
  // The generation on the disk differs from the one the save writes.
  for (const auto& entry : fs::recursive_directory_iterator("out"))
    if (entry.is_regular_file() && entry.path().parent_path().filename() != "bac")
      WriteWholeFile(entry.path(), ReadWholeFile(entry.path()) + "edited by hand\r\n");
  fs::copy("out", "whole", fs::copy_options::recursive);
  ASSERT_TRUE(Save("whole", doc, true)) << errors;
  const auto expected = FilesOf(Here("whole"));

  static std::size_t stopAt = 0;
  static int stopWith = 0;
  stopAt = GetParam().step;
  stopWith = GetParam().signal;
  const pid_t run = ::fork();
  ASSERT_GE(run, 0);
  if (run == 0) {
    port::RemoveTemporariesWhenStopped();
    detail::SetAfterRenameForTests([](std::size_t step) {
      if (step == stopAt) ::raise(stopWith);
    });
    SaveDocument(Here("out"), doc, "", false, true, false);
    ::_exit(4);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(run, &status, 0), run);
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), GetParam().signal);
  if (GetParam().signal == SIGKILL) {
    // Whatever reads the project next (here the loaders, as -update and
    // -import do) finishes the commit before it reads a file.
    CDoc reread;
    std::string error;
    testing::internal::CaptureStderr();
    EXPECT_TRUE(LoadProject(Here("out"), 0, reread, error, false)) << error;
    EXPECT_NE(testing::internal::GetCapturedStderr().find("has been completed"), std::string::npos);
  }
  EXPECT_EQ(FilesOf(Here("out")), expected);
  // And the next save over it finds nothing of the stopped one.
  ASSERT_TRUE(Save("out", doc, true)) << errors;
  EXPECT_EQ(errors, "");
}

const StopInCommit kStopsInCommit[] = {
    {"TermAtFirstRename", SIGTERM, 0},    {"TermHalfWayThroughTheFiles", SIGTERM, 7},
    {"TermAtLastFile", SIGTERM, 13},      {"TermAmongTheBackups", SIGTERM, 20},
    {"KillAtFirstRename", SIGKILL, 0},    {"KillHalfWayThroughTheFiles", SIGKILL, 7},
    {"KillAtLastFile", SIGKILL, 13},      {"KillAtFirstBackup", SIGKILL, 14},
    {"KillAmongTheBackups", SIGKILL, 20}, {"KillAtLastBackup", SIGKILL, 27},
};
INSTANTIATE_TEST_SUITE_P(Renames, SaverStop, testing::ValuesIn(kStopsInCommit),
                         [](const testing::TestParamInfo<StopInCommit>& info) { return info.param.name; });

// A save that fails leaves no folder it made, and says why a folder cannot
// be made as the loaders say why one cannot be listed; a primary library
// whose folder is missing fails the save as it fails the loaders.
TEST_F(Saver, FailedSaveLeavesNoFolderOfItsOwn) {
  fs::copy(kData / "roundtrip", "in", fs::copy_options::recursive);
  CDoc doc;
  ASSERT_TRUE(Load("in", doc));
  const auto entries = [](const std::string& folder) {
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) found.push_back(entry.path().string());
    std::sort(found.begin(), found.end());
    return found;
  };

  WriteWholeFile("nolib/draw.ini", "DIR [P] ../mylib (demo)\r\nDIR [E] lib1 (lib1)\r\n");
  fs::create_directory("nolib/lib1");
  const auto before = entries("nolib");
  EXPECT_FALSE(Save("nolib", doc));
  EXPECT_EQ(errors, "Error loading project " + Here("nolib") + " settings file\nCannot find project primary library\n\n");
  EXPECT_EQ(entries("nolib"), before);

  WriteWholeFile("file/pkt", "mine\n");
  EXPECT_FALSE(Save("file", doc));
  EXPECT_EQ(errors, "cannot make folder " + Here("file/pkt/bac") + ": " + Here("file/pkt") + " is not a folder\n\n");
  EXPECT_EQ(entries("file"), std::vector<std::string>{"file/pkt"});
  EXPECT_EQ(ReadWholeFile("file/pkt"), "mine\n");
}

// A sheet or symbol file that is a relative symbolic link is backed up by
// its content; the file it names stays as it was.
TEST_F(Saver, LinkedFileIsBackedUpByItsContent) {
  fs::copy(kData / "roundtrip", "in", fs::copy_options::recursive);
  CDoc doc;
  ASSERT_TRUE(Load("in", doc));
  ASSERT_TRUE(Save("out", doc)) << errors;
  WriteWholeFile("keep/top.1", ReadWholeFile(Here("out/sch/top.1")) + "kept elsewhere\r\n");
  fs::remove("out/sch/top.1");
  fs::create_symlink("../../keep/top.1", "out/sch/top.1");
  const std::string kept = ReadWholeFile(Here("keep/top.1"));
  ASSERT_TRUE(Save("out", doc)) << errors;
  EXPECT_FALSE(fs::is_symlink("out/sch/bac/top.1"));
  EXPECT_EQ(ReadWholeFile(Here("out/sch/bac/top.1")), kept);
  EXPECT_EQ(ReadWholeFile(Here("keep/top.1")), kept);
}

// Sheets numbered with a gap are written with the numbers of their places,
// and the save says so; the old sheets stay in "bac".
TEST_F(Saver, SheetNumbersWithAGapAreWarned) {
  fs::copy(kData / "roundtrip", "in", fs::copy_options::recursive);
  CDoc doc;
  ASSERT_TRUE(Load("in", doc));
  ASSERT_TRUE(Save("out", doc)) << errors;
  ASSERT_TRUE(Save("out", doc)) << errors;
  EXPECT_EQ(errors, "");
  fs::copy_file("out/sch/top.1", "out/sch/top.3");
  ASSERT_TRUE(Save("out", doc)) << errors;
  EXPECT_EQ(errors, "Warning: the sheets of schematic top were numbered with a gap (top.1, top.3); they are written "
                    "as top.1\n");
  EXPECT_FALSE(fs::exists("out/sch/top.3"));
  EXPECT_TRUE(fs::exists("out/sch/bac/top.3"));
}

// A journal of a run that named its project by a relative path is completed
// by a run that works in another folder, and touches nothing there.
TEST_F(Saver, JournalOfARelativeProjectIsCompletedFromAnotherFolder) {
  fs::create_directories("p/sch");
  fs::create_directories("elsewhere/p/sch");
  const std::string staged = "p/sch/.skedra-temp.top.1.1.abcdef.tmp";
  WriteWholeFile(staged, "new\n");
  WriteWholeFile("p/sch/top.1", "old\n");
  WriteWholeFile("elsewhere/" + staged, "another project's\n");
  {
    CCommitJournal journal;
    journal.Rename(staged, "p/sch/top.1");
    journal.Write("p");
  }  // left in place, as by a killed run
  const std::string project = Here("p");
  const fs::path home = fs::current_path();
  fs::current_path("elsewhere");
  testing::internal::CaptureStderr();
  CompleteInterruptedCommits(project);
  testing::internal::GetCapturedStderr();
  fs::current_path(home);
  EXPECT_EQ(ReadWholeFile(Here("p/sch/top.1")), "new\n");
  EXPECT_FALSE(fs::exists(staged));
  EXPECT_EQ(ReadWholeFile(Here("elsewhere/" + staged)), "another project's\n");
  EXPECT_EQ(FilesOf(Here("p")).count(".symexport-commit." + std::to_string(::getpid())), 0u);
  EXPECT_FALSE(fs::exists("elsewhere/p/sch/top.1"));
}

// A symbol saved into a project's symbol folder finishes a save of that
// project killed among its renames before its own temporary file sweeps the
// folder: the killed run's new file there is renamed into place, not swept.
TEST_F(Saver, SymbolSaveIntoAProjectFinishesItsKilledSaveFirst) {
  fs::copy(kData / "roundtrip", "in", fs::copy_options::recursive);
  CDoc doc;
  ASSERT_TRUE(Load("in", doc));
  fs::create_directories("p/sym");
  const pid_t gone = ::fork();  // a process id that is no run's any more
  ASSERT_GE(gone, 0);
  if (gone == 0) ::_exit(0);
  ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
  std::string staged = port::TemporaryFileName("gate.1", gone);
  staged.replace(staged.find("XXXXXX"), 6, "abcdef");
  WriteWholeFile("p/sym/" + staged, "new\n");
  WriteWholeFile("p/sym/gate.1", "old\n");
  {
    CCommitJournal journal;
    journal.Rename(Here("p/sym/" + staged), Here("p/sym/gate.1"));
    journal.Write(Here("p"));
  }  // left in place, as by a killed run
  testing::internal::CaptureStderr();
  EXPECT_TRUE(SaveSymbol(Here("p/sym/and2.1"), doc, false, true));
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(ReadWholeFile(Here("p/sym/gate.1")), "new\n");
  EXPECT_TRUE(fs::exists("p/sym/and2.1"));
  EXPECT_FALSE(fs::exists("p/sym/" + staged));
}

// A save writes the symbols into the primary library's folder, wherever the
// settings place it: its journal is completed there as in the project.
TEST_F(Saver, JournalIntoAPrimaryLibraryElsewhereIsCompleted) {
  fs::create_directories("p/sch");
  fs::create_directories("mylib/sym/bac");
  WriteWholeFile("p/draw.ini", "DIR [P] ../mylib (demo)\r\n");
  const std::string staged = "mylib/sym/.skedra-temp.and2.1.1.abcdef.tmp";
  const std::string backup = "mylib/sym/bac/.skedra-temp.and2.1.1.ghijkl.tmp";
  WriteWholeFile(staged, "new\n");
  WriteWholeFile("mylib/sym/and2.1", "old\n");
  fs::create_hard_link("mylib/sym/and2.1", backup);
  {
    CCommitJournal journal;
    journal.Rename(Here(staged), Here("mylib/sym/and2.1"));
    journal.Rename(Here(backup), Here("mylib/sym/bac/and2.1"));
    journal.Write(Here("p"));
  }  // left in place, as by a killed run
  testing::internal::CaptureStderr();
  CompleteInterruptedCommits(Here("p"));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Warning: the save into " + Here("p") + " that was cut off has been completed from its journal\n");
  EXPECT_EQ(ReadWholeFile("mylib/sym/and2.1"), "new\n");
  EXPECT_EQ(ReadWholeFile("mylib/sym/bac/and2.1"), "old\n");
  EXPECT_FALSE(fs::exists(staged));
  EXPECT_FALSE(fs::exists(backup));
  EXPECT_EQ(FilesOf(Here("p")), (std::map<std::string, std::string>{{"draw.ini", "DIR [P] ../mylib (demo)\r\n"}}));
}

// A journal file of any size is looked at, not read whole into memory.
TEST_F(Saver, HugeJournalIsNotReadWhole) {
  fs::create_directories("p/sch");
  WriteWholeFile("p/sch/top.1", "old\n");
  WriteWholeFile("p/.symexport-commit.1", "");
  fs::resize_file("p/.symexport-commit.1", std::uintmax_t{64} << 30);  // sparse
  testing::internal::CaptureStderr();
  CompleteInterruptedCommits(Here("p"));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Warning: " + Here("p/.symexport-commit.1") + " is no complete commit journal of a save; it was not used\n");
  EXPECT_EQ(ReadWholeFile(Here("p/sch/top.1")), "old\n");
  EXPECT_TRUE(fs::exists("p/.symexport-commit.1"));
}

// A journal in a project folder may come from someone else: one that names
// anything a save of the project does not write, or that does not parse, is
// left where it is with one warning, and nothing it names is touched, not
// even its records that a save could have written.
struct ForeignJournal {
  const char* name;
  void (*write)(const std::string& here);  // the journal into here + "p"
  const char* why;
};

class SaverForeignJournal : public Saver, public testing::WithParamInterface<ForeignJournal> {};

constexpr const char* kStaged = "p/sch/.skedra-temp.top.1.1.abcdef.tmp";
constexpr const char* kOutsideTemporary = "outside/.skedra-temp.victim.1.abcdef.tmp";

void WriteJournal(const std::string& here, const std::vector<std::pair<std::string, std::string>>& renames,
                  const std::vector<std::string>& removals = {}) {
  CCommitJournal journal;
  for (const auto& [from, to] : renames) journal.Rename(here + from, here + to);
  for (const std::string& path : removals) journal.Remove(here + path);
  journal.Write(here + "p");
}  // left in place, as by a killed run

constexpr const char* kOutsideScope = "names files that no save of this project writes";

const ForeignJournal kForeignJournals[] = {
    {"RenameOutsideTheProject",
     [](const std::string& here) { WriteJournal(here, {{kOutsideTemporary, "outside/victim"}}); }, kOutsideScope},
    {"RenameOntoAFileOutside", [](const std::string& here) { WriteJournal(here, {{kStaged, "outside/victim"}}); },
     kOutsideScope},
    {"RenameOfAFileNotTemporary", [](const std::string& here) { WriteJournal(here, {{"p/sch/top.1", "p/sch/bac/top.1"}}); },
     kOutsideScope},
    {"RenameIntoAnotherFolder", [](const std::string& here) { WriteJournal(here, {{kStaged, "p/sch/bac/top.1"}}); },
     kOutsideScope},
    {"RemovalOutsideTheProject", [](const std::string& here) { WriteJournal(here, {}, {"outside/victim"}); },
     kOutsideScope},
    {"RemovalOfAProjectSetting", [](const std::string& here) { WriteJournal(here, {}, {"p/settings"}); },
     kOutsideScope},
    {"ThroughALinkOutOfTheProject",
     [](const std::string& here) {
       fs::create_directory_symlink(here + "outside", here + "p/sch/out");
       WriteJournal(here, {{"p/sch/out/.skedra-temp.victim.1.abcdef.tmp", "p/sch/out/victim"}});
     },
     kOutsideScope},
    {"ThroughDotsOutOfTheProject",
     [](const std::string& here) { WriteJournal(here, {{"p/sch/../../" + std::string(kOutsideTemporary), "p/sch/../../outside/victim"}}); },
     kOutsideScope},
    {"OneSoundRecordAndOneOutside",
     [](const std::string& here) { WriteJournal(here, {{kStaged, "p/sch/top.1"}, {kOutsideTemporary, "outside/victim"}}); },
     kOutsideScope},
    {"NotAJournal", [](const std::string& here) { WriteWholeFile(here + "p/.symexport-commit.1", "R xx -> victim\n"); },
     "is no complete commit journal of a save"},
    {"CutShort",
     [](const std::string& here) {
       WriteWholeFile(here + "p/.symexport-commit.1", "R" + here + kStaged + std::string(1, '\0') + here + "p/sch/top.1");
     },
     "is no complete commit journal of a save"},
};

TEST_P(SaverForeignJournal, IsLeftAloneAndTouchesNothing) {
  fs::create_directories("p/sch/bac");
  fs::create_directories("outside");
  WriteWholeFile("p/sch/top.1", "old\n");
  WriteWholeFile("p/settings", "settings\n");
  WriteWholeFile(kStaged, "new\n");
  WriteWholeFile("outside/victim", "victim\n");
  WriteWholeFile(kOutsideTemporary, "temporary\n");
  GetParam().write(Here(""));
  const auto journals = [] {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator("p"))
      if (entry.path().filename().string().rfind(".symexport-commit.", 0) == 0) found.push_back(entry.path().string());
    return found;
  };
  const auto before = journals();
  ASSERT_EQ(before.size(), 1u);
  // Read twice, as a run's loaders and its save do: one warning.
  testing::internal::CaptureStderr();
  CompleteInterruptedCommits(Here("p"));
  CompleteInterruptedCommits(Here("p"));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Warning: " + Here("") + before.front() + " " + GetParam().why + "; it was not used\n");
  EXPECT_EQ(journals(), before);
  EXPECT_EQ(ReadWholeFile("p/sch/top.1"), "old\n");
  EXPECT_EQ(ReadWholeFile("p/settings"), "settings\n");
  EXPECT_EQ(ReadWholeFile(kStaged), "new\n");
  EXPECT_EQ(ReadWholeFile("outside/victim"), "victim\n");
  EXPECT_EQ(ReadWholeFile(kOutsideTemporary), "temporary\n");
  EXPECT_FALSE(fs::exists("p/sch/bac/top.1"));
}

INSTANTIATE_TEST_SUITE_P(Journals, SaverForeignJournal, testing::ValuesIn(kForeignJournals),
                         [](const testing::TestParamInfo<ForeignJournal>& info) { return info.param.name; });

// A source that does not exist is an error, and nothing is made.
TEST_F(Saver, CopyOfAMissingProjectFails) {
  const auto run = testkit::RunProgram({testkit::ProgramPath("skcopy"), Here("nosuch"), Here("out")}, fs::current_path());
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "skcopy: " + Here("nosuch") + " is no project folder\n");
  EXPECT_FALSE(fs::exists(Here("out")));
}

TEST_F(Saver, SymbolFileRoundTrip) {
  CSymbol symbol;
  std::string error;
  const std::string source = (kData / "roundtrip/sym/and2.1").string();
  ASSERT_TRUE(LoadSymbolFile(source, 0, symbol, error)) << error;
  CDoc doc;
  auto library = std::make_shared<CLibrary>("lib", "lib", 0);
  auto cell = std::make_shared<CCell>("and2");
  cell->SetSymbol(1, std::make_shared<CSymbol>());
  cell->FindSymbol(1)->Swap(symbol);
  library->AddCell(cell, "and2");
  doc.AddLibrary(library);
  ASSERT_TRUE(SaveSymbol(Here("and2.1"), doc, false, false));
  EXPECT_EQ(ReadWholeFile(Here("and2.1")), ReadWholeFile(source));

  // Without colours: no Q, |GRPHSTL or |FNTSTL line; everything else stays.
  ASSERT_TRUE(SaveSymbol(Here("plain.1"), doc, true, false));
  const std::string plain = ReadWholeFile(Here("plain.1"));
  for (const char* style : {"\nQ ", "\n|GRPHSTL", "\n|FNTSTL"}) EXPECT_EQ(plain.find(style), std::string::npos) << style;
  EXPECT_NE(plain.find("\n|TVRNT"), std::string::npos);
  EXPECT_NE(plain.find("\na "), std::string::npos);

  // Two cells: nothing is written.
  library->AddCell(std::make_shared<CCell>("or2"), "or2");
  library->GetCells().back()->SetSymbol(1, std::make_shared<CSymbol>());
  testing::internal::CaptureStderr();
  EXPECT_FALSE(SaveSymbol(Here("two.1"), doc, false, false));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "cannot save symbol: the design library holds 2\n");
  EXPECT_FALSE(fs::exists(Here("two.1")));
}

TEST_F(Saver, OnlyTheRecordsTheSymbolHas) {
  WriteWholeFile("bare.1", "V 52\r\nE\r\n");
  CSymbol symbol;
  std::string error;
  ASSERT_TRUE(LoadSymbolFile(Here("bare.1"), 0, symbol, error)) << error;
  CDoc doc;
  auto library = std::make_shared<CLibrary>("lib", "lib", 0);
  auto cell = std::make_shared<CCell>("bare");
  auto stored = std::make_shared<CSymbol>();
  stored->Swap(symbol);
  cell->SetSymbol(1, stored);
  library->AddCell(cell, "bare");
  doc.AddLibrary(library);
  ASSERT_TRUE(SaveSymbol(Here("out.1"), doc, false, true));
  EXPECT_EQ(ReadWholeFile(Here("out.1")), "V 52\r\nE \r\n");
}

// The symbol files of a library replace the old ones (also one named in
// another letter case) only once all are written; "bac" keeps the old text.
TEST_F(Saver, SymbolFilesReplaceTheOldOnesAndKeepThemInBac) {
  const auto save = [&](int version) {
    CDoc doc;
    auto library = std::make_shared<CLibrary>("lib", "lib", 0);
    for (const char* name : {"bare", "other"}) {
      auto symbol = std::make_shared<CSymbol>();
      auto header = std::make_shared<CHeader>();
      header->SetVersion(std::make_shared<V_line>(version));
      symbol->SetHeader(header);
      auto cell = std::make_shared<CCell>(name);
      cell->SetSymbol(1, symbol);
      library->AddCell(cell, name);
    }
    doc.AddLibrary(library);
    return SaveSymbols(Here("proj"), doc, false, true);
  };
  fs::create_directories(Here("proj/sym"));
  WriteWholeFile("proj/sym/OTHER.1", "V 50\r\nE\r\n");
  ASSERT_TRUE(save(52));
  ASSERT_TRUE(save(53));
  EXPECT_EQ(ReadWholeFile(Here("proj/sym/bare.1")), "V 53\r\nE \r\n");
  EXPECT_EQ(ReadWholeFile(Here("proj/sym/bac/bare.1")), "V 52\r\nE \r\n");
  EXPECT_EQ(ReadWholeFile(Here("proj/sym/bac/OTHER.1")), "V 50\r\nE\r\n");
  EXPECT_FALSE(fs::exists(Here("proj/sym/OTHER.1")));
  EXPECT_EQ(ReadWholeFile(Here("proj/sym/other.1")), "V 53\r\nE \r\n");
}

// A document of one schematic "top" with the given number of pages, each
// marked by a U record NR=<page>.
std::shared_ptr<CDiagram> Pages(CDoc& doc, int count, const std::string& name = "top") {
  auto diagram = std::make_shared<CDiagram>(name);
  for (int i = 1; i <= count; ++i) {
    auto page = std::make_shared<CPage>();
    auto header = std::make_shared<CHeader>();
    header->SetVersion(std::make_shared<V_line>(52));
    page->SetHeader(header);
    page->AddAttribute(std::make_shared<CAttribute>(std::make_shared<U_line>(0, 0, 10, 0, 1, 0, "NR=new" + std::to_string(i))));
    diagram->AddPage(page);
  }
  doc.AddDiagram(diagram);
  auto library = std::make_shared<CLibrary>("primary", "", 0);
  doc.AddLibrary(library);
  return diagram;
}

std::string Sheet(const std::string& marker, const std::string& body = "") {
  return "V 52\r\nU 0 0 10 0 1 0 NR=" + marker + "\r\n" + body + "E \r\n";
}

// Every old sheet past the last page goes to "bac", also past a gap in the
// numbers: left in place, the loaders would read it as a further page (the
// sheet after the gap came back twice, once renumbered).
TEST_F(Saver, StaleSheetsRemovedAlsoPastAGap) {
  for (int n : {1, 4, 5, 7}) WriteWholeFile("proj/sch/top." + std::to_string(n), Sheet("old"));
  WriteWholeFile("proj/sch/TOP.2", Sheet("old"));  // another spelling of sheet 2: replaced
  CDoc doc;
  Pages(doc, 3);
  ASSERT_TRUE(Save("proj", doc)) << errors;
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator("proj/sch"))
    if (entry.is_regular_file()) files.push_back(entry.path().filename().string());
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"top.1", "top.2", "top.3"}));
  EXPECT_EQ(ReadWholeFile("proj/sch/top.3"), Sheet("new3"));
  for (const char* old : {"TOP.2", "top.4", "top.5", "top.7"})
    EXPECT_EQ(ReadWholeFile(Here("proj/sch/bac/") + old), Sheet("old")) << old;
  EXPECT_EQ(errors, "Warning: the sheets of schematic top were numbered with a gap (top.1, top.2, top.4, top.5, "
                    "top.7); they are written as top.1 to top.3\n");
}

TEST_F(Saver, NewPagesFillTheNumbersKeptSheetsLeave) {
  WriteWholeFile("proj/sch/top.1", Sheet("user1"));
  WriteWholeFile("proj/sch/top.2", "V 52\r\nU 0 0 10 0 1 0 PFD_RESERVED_SHEET=1\r\nE\r\n");
  WriteWholeFile("proj/sch/top.3", Sheet("user3"));
  CDoc doc;
  Pages(doc, 2);
  ASSERT_TRUE(Save("proj", doc, false, true)) << errors;
  EXPECT_EQ(ReadWholeFile("proj/sch/top.1"), Sheet("user1"));
  EXPECT_EQ(ReadWholeFile("proj/sch/top.3"), Sheet("user3"));
  const std::string banner =
      "T 0 0 30 0 3 THIS SHEET IS AUTOMATICALLY UPDATED BY PINFOLD. PLEASE DO NOT MODIFY.\r\nQ 12 5 0\r\n";
  EXPECT_EQ(ReadWholeFile("proj/sch/top.2"), Sheet("new1", banner));
  EXPECT_EQ(ReadWholeFile("proj/sch/top.4"), Sheet("new2", banner));
  EXPECT_EQ(errors, "");
}

// A name from the document that would choose a folder (or make another file
// name than itself) is refused before anything is written.
TEST_F(Saver, NamesFromTheDocumentThatWouldChooseAFolderAreRefused) {
  CDoc sheets;
  Pages(sheets, 1, "../escaped");
  EXPECT_FALSE(Save("proj", sheets));
  EXPECT_EQ(errors, "cannot write schematic \"../escaped\": a name holds no '/' or '\\'\n\n");
  CDoc symbols;
  auto library = std::make_shared<CLibrary>("lib", "lib", 0);
  auto cell = std::make_shared<CCell>("../sneaky");
  auto symbol = std::make_shared<CSymbol>();
  auto header = std::make_shared<CHeader>();
  header->SetVersion(std::make_shared<V_line>(52));
  symbol->SetHeader(header);
  cell->SetSymbol(1, symbol);
  library->AddCell(cell, "../sneaky");
  symbols.AddLibrary(library);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(SaveSymbols(Here("proj"), symbols, false, true));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "cannot write symbol \"../sneaky\": a name holds no '/' or '\\'\n\n");
  for (const char* file : {"proj/sch/.._escaped.1", "proj/sym/.._sneaky.1", "proj/escaped.1", "proj/sneaky.1"})
    EXPECT_FALSE(fs::exists(file)) << file;
}

const std::string kGeneratedAnd2 = "I 5 and2 1 0 0 0 1 '\r\nA 0 0 10 0 1 0 PFD_GENERATED=1\r\n";
const std::string kManualOr2 = "I 1 or2 1 0 0 0 1 '\r\n";

TEST_F(Saver, GeneratedOnlySchematicBecomesReserved) {
  WriteWholeFile("proj/sch/top.1", Sheet("gen", kGeneratedAnd2));
  CDoc doc;
  Pages(doc, 1);
  ASSERT_TRUE(Save("proj", doc, false, true, "missing.oat")) << errors;
  EXPECT_EQ(errors,
            "Warning : Because \"top\" sheet only contains Pinfold generated symbols\n"
            "it will be converted to a \"Reserved\" sheet.\n"
            "The graphical layout of this sheet might be changed but the connection\n"
            "to the PCB data (OAT file) is maintained.\n"
            "Warning: OAT has not been updated - this may break the existing references\n\n");
  EXPECT_NE(ReadWholeFile("proj/sch/top.1").find("NR=new1"), std::string::npos);  // nothing kept
}

TEST_F(Saver, MovedGeneratedInstancesRewriteTheOatFile) {
  WriteWholeFile("proj/sch/top.1", Sheet("user1", kGeneratedAnd2 + kManualOr2));
  WriteWholeFile("proj/sch/top.2", Sheet("user2"));
  WriteWholeFile("proj/sch/top.3", Sheet("user3"));
  WriteWholeFile("pcb.oat", "P $1I5\\A 1\nA #=1\nP $1I57\\A 1 $1I5 $1I5\r\n");
  CDoc doc;
  auto diagram = Pages(doc, 1);
  diagram->GetPages()[0]->AddInstance(std::make_shared<CInstance>(std::make_shared<I_line>(2, "and2", 1, 0, 0, 0, 1.0f, "'")));
  ASSERT_TRUE(Save("proj", doc, false, true, "pcb.oat"));
  EXPECT_EQ(errors,
            "Warning : Because the \"top\" sheet contains both Pinfold generated symbols\n"
            "and manually added symbols, all Pinfold generated symbols will be\n"
            "moved to a new reserved sheet.\n"
            "Warning: symbols moved to a reserved sheet: and2, and2, and2\n");  // once per kept sheet
  EXPECT_EQ(ReadWholeFile("pcb.oat"), "P $4I2\\A 1\r\nA #=1\r\nP $1I57\\A 1 $4I2 $1I5\r\n");
  EXPECT_EQ(ReadWholeFile("proj/sch/top.1"), Sheet("user1", kManualOr2));  // the generated instance moved
  std::size_t files = 0;
  for (const auto& entry : fs::directory_iterator(fs::current_path())) files += entry.is_regular_file();
  EXPECT_EQ(files, 1u);  // no temporary file left
}

TEST_F(Saver, DesignatorReplacement) {
  const std::map<std::string, std::string> map = {{"$1I5", "$4I2"}, {"$1I1", "$9I9"}};
  EXPECT_EQ(ReplaceFirstDesignator("x $1I5 $1I1", map), "x $1I5 $9I9");  // the smaller key first
  EXPECT_EQ(ReplaceFirstDesignator("$1I57 $1I5a", map), "$1I57 $4I2a");
  EXPECT_EQ(ReplaceFirstDesignator("nothing $ $1 $1I", map), "nothing $ $1 $1I");
}

TEST_F(Saver, ReadOnlySheetAndExistingSymbolReplaced) {
  fs::copy(kData / "roundtrip", "proj", fs::copy_options::recursive);
  CDoc doc;
  ASSERT_TRUE(Load("proj", doc));
  const std::string before = ReadWholeFile("proj/sym/and2.1");
  WriteWholeFile("proj/sch/top.1", "old");
  fs::permissions("proj/sch/top.1", fs::perms::owner_read | fs::perms::group_read);
  ASSERT_TRUE(Save("proj", doc)) << errors;
  EXPECT_EQ(ReadWholeFile("proj/sch/top.1"), ReadWholeFile(kData / "roundtrip/sch/top.1"));
  EXPECT_EQ(ReadWholeFile("proj/sch/bac/top.1"), "old");
  EXPECT_EQ(ReadWholeFile("proj/sym/bac/and2.1"), before);
}

TEST_F(Saver, FileThatCannotBeWritten) {
  fs::copy(kData / "roundtrip", "proj", fs::copy_options::recursive);
  CDoc doc;
  ASSERT_TRUE(Load("proj", doc));
  fs::remove("proj/sym/and2.1");
  fs::create_directories("proj/sym/and2.1");  // a folder where the file has to go (holds for root too)
  EXPECT_FALSE(Save("proj", doc));
  EXPECT_EQ(errors.rfind("cannot open " + Here("proj/sym/and2.1") + " for writing: not a regular file\n", 0), 0u)
      << errors;
  EXPECT_TRUE(fs::is_directory("proj/sym/and2.1"));
  EXPECT_EQ(ReadWholeFile("proj/sch/top.1"), ReadWholeFile(kData / "roundtrip/sch/top.1"));  // written before

  fs::create_directories("missing-parent");
  testing::internal::CaptureStderr();
  EXPECT_FALSE(SaveSymbols(Here("missing-parent"), doc, false, false));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "cannot open " + Here("missing-parent/sym/and2.1") + " for writing: No such file or directory\n\n");
}

// Symbol names that make one file name (they differ in letter case only):
// the file is replaced (a renamed symbol exported again does the same) with
// a warning naming both symbols.
struct SharedFileCase {
  const char* label;
  const char* oldFile;               // the symbol file there before ("" for none)
  std::vector<std::string> symbols;  // saved in one run, in this order
  const char* warned;                // the symbol named as replaced ("" for no warning)
};

class SharedSymbolFile : public Saver, public ::testing::WithParamInterface<SharedFileCase> {};

TEST_P(SharedSymbolFile, IsReplacedWithAWarning) {
  const SharedFileCase& c = GetParam();
  fs::create_directories("proj/sym");
  if (*c.oldFile) WriteWholeFile("proj/sym/a_b.1", c.oldFile);
  CDoc doc;
  auto library = std::make_shared<CLibrary>("lib", "lib", 0);
  for (const std::string& name : c.symbols) {
    auto symbol = std::make_shared<CSymbol>();
    auto header = std::make_shared<CHeader>();
    header->SetVersion(std::make_shared<V_line>(52));
    header->SetDatastamp(std::make_shared<K_line>(std::string("1234567891"), name));
    symbol->SetHeader(header);
    auto cell = std::make_shared<CCell>(name);
    cell->SetSymbol(1, symbol);
    library->AddCell(cell, name);
  }
  doc.AddLibrary(library);
  testing::internal::CaptureStderr();
  const bool saved = SaveSymbols(Here("proj"), doc, false, true);
  const std::string warnings = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(saved) << warnings;
  const std::string last = c.symbols.back();
  EXPECT_EQ(warnings, *c.warned ? "Warning: symbol " + last + " replaces symbol " + c.warned + " in " +
                                      Here("proj/sym/" + last + ".1") + " (both names make this file name)\n"
                                : std::string());
  EXPECT_EQ(ReadWholeFile("proj/sym/" + last + ".1"), "V 52\r\nK 1234567891 " + last + "\r\nE \r\n");
}

const SharedFileCase kSharedFiles[] = {
    {"AnotherSymbolsFile", "V 52\r\nK 1 A_B\r\nE\r\n", {"a_b"}, "A_B"},
    {"TheSameSymbolsFile", "V 52\r\nK 1 a_b\r\nE\r\n", {"a_b"}, ""},
    {"ANewFile", "", {"A_B"}, ""},
    {"AFileWithoutAName", "V 52\r\nE\r\n", {"a_b"}, ""},
};

INSTANTIATE_TEST_SUITE_P(Cases, SharedSymbolFile, ::testing::ValuesIn(kSharedFiles),
                         [](const auto& info) { return std::string(info.param.label); });

// Two symbols of one run whose names make one file name: one would be lost,
// so the run is refused before anything is written, over a fresh folder
// and over the file of the first.
TEST_F(Saver, TwoNamesOfOneFileInOneRunAreRefused) {
  for (const char* oldFile : {"", "V 52\r\nK 1 A_B\r\nE\r\n"}) {
    SCOPED_TRACE(oldFile);
    fs::remove_all("proj");
    fs::create_directories("proj/sym");
    if (*oldFile) WriteWholeFile("proj/sym/A_B.1", oldFile);
    CDoc doc;
    auto library = std::make_shared<CLibrary>("lib", "lib", 0);
    for (const std::string name : {"A_B", "a_b"}) {
      auto cell = std::make_shared<CCell>(name);
      cell->SetSymbol(1, std::make_shared<CSymbol>());
      library->AddCell(cell, name);
    }
    doc.AddLibrary(library);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(SaveSymbols(Here("proj"), doc, false, true));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "cannot write symbols \"A_B\" and \"a_b\": both make the file name sym/a_b.1\n\n");
    std::size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator("proj")) files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, *oldFile ? 1u : 0u);
    if (*oldFile) EXPECT_EQ(ReadWholeFile("proj/sym/A_B.1"), oldFile);
  }
}

}  // namespace
}  // namespace sk
