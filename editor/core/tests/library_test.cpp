// The library side of the editor: partitions, the library modes, symbols
// opened from and created in partitions, locks, backups, the parent tool's
// configuration, and the documents manager's indexes.
#include "editor/Library.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "cpp/tcl.h"
#include "editor/FileMode.h"
#include "editor/Interpreter.h"
#include "editor/SymbolFile.h"
#include "editor/TclCommands.h"
#include "editor_test/host.h"
#include "port/process.h"
#include "testkit/test_files.h"

namespace fs = std::filesystem;

namespace {

// Sets up a library folder LIB with partitions p and q, where p holds the saved symbols A and B
// and q is empty. Members are destroyed in reverse order of declaration, so the host goes first,
// then the instance, then the interpreter and the command manager that were handed to the
// instance.
class Library : public testkit::InWorkFolder {
 protected:
  void SetUp() override {
    InWorkFolder::SetUp();
    // Redirected before the instance is initialised; the backup tests expect their files below
    // this folder, so a run leaves the user's own state folder alone.
    state_ = std::make_unique<testkit::ScopedEnv>("XDG_STATE_HOME", (folder_ / "state").c_str());
    lib = (folder_ / "LIB").string();
    for (const char* partition : {"p", "q"}) fs::create_directories(folder_ / "LIB" / partition);
    instance.initInstance("", "SYMBOLEDITOR_INI_DIR", "symedit", nullptr, *interp, commands, "", "symedit", "lmc",
                          lib, "", "");
    instance.hostSet(&host);
    symedit::RegisterInstanceCommands(instance);
    for (const char* name : {"A", "B"}) {
      std::string error;
      ASSERT_TRUE(symedit::WriteSymbolFile(edif::CSymbol(name), symedit::prepare_symbol_file(lib, "p", name), error));
    }
  }
  void TearDown() override {
    // Documents go first, while the instance still has its host and the test folder still exists,
    // because closing a document removes its lock file from the library.
    host.documents.clear();
    // The host member is destroyed before the instance, so the instance must let go of its pointer
    // here.
    instance.hostSet(nullptr);
    state_.reset();
    InWorkFolder::TearDown();
  }
  std::string Tcl(const std::string& script) { return editortest::EvalTcl(*interp, script); }
  // Writes a lock file the way an editor would leave it, one field a line: editor id, process id,
  // user, host. The host is this machine's, so whether the lock counts as live or stale turns on
  // the process id passed in.
  void LockAs(const std::string& file, const std::string& id, long pid) {
    testkit::WriteWholeFile(file + ".lock", id + "\n" + std::to_string(pid) + "\nu\n" + port::HostName() + "\n");
  }

  std::unique_ptr<testkit::ScopedEnv> state_;
  std::string lib;
  bsc::CCommandManager commands;
  std::unique_ptr<tcl::IInterpreter> interp = tcl::CreateInterpreter({"", "", "pfd"});
  symedit::CSeInstance instance;
  editortest::TestHost host{instance};
};

// Walks one editing session through the library. The steps build on each other: the mode set at
// the start gives the later calls their library, and the document opened as A is the one renamed,
// saved and finally closed.
TEST_F(Library, PartitionsModesAndSymbolsOfAPartition) {
  std::vector<std::string> partitions;
  std::string error;
  ASSERT_TRUE(symedit::get_partitions(lib, 3, partitions, error));
  EXPECT_EQ(partitions, (std::vector<std::string>{"p", "q"}));
  EXPECT_FALSE(symedit::get_partitions(lib + "/none", 3, partitions, error));
  // A slash in a symbol name becomes an underscore, so a/b stays one file in the partition's
  // folder instead of pointing into a subfolder a.
  EXPECT_EQ(symedit::prepare_symbol_file("/l", "p", "a/b"), "/l/p/a_b.sym");

  EXPECT_TRUE(symedit::exec_symedit_setmode_lmc(lib));
  EXPECT_EQ(se::getFlow(), 7);
  EXPECT_TRUE(symedit::exec_symedit_setmode_kelmar(lib, "x.prj", false));
  EXPECT_EQ(se::getFlow(), 4);
  EXPECT_EQ(instance.defaultSkProjectGet(), "x.prj");
  // Back to the first mode before any symbol is opened, since the calls that follow look up p and
  // q in this library.
  EXPECT_TRUE(symedit::exec_symedit_setmode_lmc(lib));

  // Opening makes the document active, gives it its partition and takes the symbol's lock, which
  // the following checks confirm one by one.
  EXPECT_TRUE(symedit::exec_symedit_opensymbol_lmc("p", "A", false));
  symedit::CSeDocument& a = *instance.getActiveDocument();
  EXPECT_EQ(a.PartitionGet(), "p");
  EXPECT_TRUE(a.AddedFlagGet());
  EXPECT_EQ(symedit::FindOpenedDocument("p", "A"), &a);
  EXPECT_EQ(symedit::FindOpenedDocument("q", "A"), nullptr);
  EXPECT_TRUE(symedit::is_symbol_locked_by_current_editor(symedit::prepare_symbol_file(lib, "p", "A")));
  // A setting of the mode the instance has changes nothing and keeps the documents.
  EXPECT_TRUE(symedit::exec_symedit_setmode_lmc(lib));
  EXPECT_EQ(instance.documentsGet().count(), 1u);

  // Renamed, the document is found by its new name and saved as the partition's new symbol.
  EXPECT_EQ(Tcl("symbol rename A2"), "A2");
  EXPECT_EQ(symedit::FindOpenedDocument("p", "A2"), &a);
  EXPECT_EQ(symedit::FindOpenedDocument("p", "A"), nullptr);
  // Save takes no path here: it is derived from the partition and the new name, so the result is
  // A2.sym in p.
  EXPECT_EQ(Tcl("symbol save"), symedit::prepare_symbol_file(lib, "p", "A2"));

  EXPECT_FALSE(symedit::exec_symedit_opensymbol_lmc("p", "Missing", false));
  EXPECT_TRUE(symedit::exec_symedit_newsymbol_lmc("q", "N"));
  EXPECT_EQ(instance.getActiveDocument()->PartitionGet(), "q");
  // A document made by a new-symbol call starts with the added flag off, whereas A, opened from an
  // existing file, had it on.
  EXPECT_FALSE(instance.getActiveDocument()->AddedFlagGet());
  EXPECT_FALSE(symedit::exec_symedit_newsymbol_lmc("p", "B"));  // exists already
  // A partition that is not in the library is refused rather than created.
  EXPECT_FALSE(symedit::exec_symedit_newsymbol_lmc("none", "N2"));
  // Without a partition the symbol is the library's; saving asks for its partition.
  EXPECT_TRUE(symedit::exec_symedit_newsymbol_kelmar("", "L"));
  EXPECT_EQ(instance.getActiveDocument()->PartitionGet(), "");
  EXPECT_FALSE(instance.getActiveDocument()->AddedFlagGet());
  // Closes L, the active document, without a save, which leaves A2 and N in the order they were
  // opened.
  EXPECT_EQ(Tcl("symbol close"), "");
  EXPECT_EQ(Tcl("symbol list"), "A2 N");

  // Closing a document releases its lock.
  const std::string lockOfA = symedit::prepare_symbol_file(lib, "p", "A") + ".lock";
  // The lock still stands under the old name: renaming to A2 and saving there did not move it, so
  // it has to be released by the file it was taken for.
  EXPECT_TRUE(fs::exists(lockOfA));
  host.documents.clear();
  EXPECT_FALSE(fs::exists(lockOfA));
}

// A lock is judged by two things: its id tells whether it is this editor's, and its process id
// tells whether the holder still runs.
TEST_F(Library, LocksOfOtherEditorsLiveOrStale) {
  const std::string a = symedit::prepare_symbol_file(lib, "p", "A");
  EXPECT_FALSE(symedit::is_symbol_locked(a));
  // The process id is this test's own, which is certain to be running, but the id differs from the
  // instance's, so the lock still counts as somebody else's.
  LockAs(a, "symedit-other", ::getpid());  // a live process
  EXPECT_TRUE(symedit::is_symbol_locked(a));
  EXPECT_FALSE(symedit::is_symbol_locked_by_current_editor(a));
  EXPECT_FALSE(symedit::lock_symbol(a));
  EXPECT_TRUE(symedit::unlock_symbol(a));  // not ours: left alone
  EXPECT_TRUE(fs::exists(a + ".lock"));
  // A refused open must leave no half-made document behind, hence the count of 0 that follows.
  EXPECT_FALSE(symedit::exec_symedit_opensymbol_lmc("p", "A", false));
  EXPECT_EQ(instance.documentsGet().count(), 0u);

  // Linux process ids stay below 4194304, so no process can have this one. The stale file does not
  // count as a lock, and lock_symbol replaces it with its own.
  LockAs(a, "symedit-other", 999999999);  // its process is gone
  EXPECT_FALSE(symedit::is_symbol_locked(a));
  EXPECT_TRUE(symedit::lock_symbol(a));
  EXPECT_TRUE(symedit::is_symbol_locked_by_current_editor(a));
  // One character more than the id is compared, so the line break is included and a longer id that
  // merely begins with this one would not match.
  EXPECT_EQ(testkit::ReadWholeFile(a + ".lock").substr(0, instance.symeditIdGet().size() + 1),
            instance.symeditIdGet() + "\n");
  EXPECT_TRUE(symedit::unlock_symbol(a));
  EXPECT_FALSE(fs::exists(a + ".lock"));
}

// A lock that is no regular file (a FIFO would block a reader for ever) or
// cannot be read counts as held by somebody else, and is never removed.
struct UnreadableLock {
  const char* name;
  // A plain function pointer is enough because the makers capture nothing; each receives the full
  // path of the lock to create.
  void (*make)(const std::string& lock);
};

// Joins the library fixture with a parameter, so every kind of lock meets a freshly made library.
class LibraryUnreadableLock : public Library, public ::testing::WithParamInterface<UnreadableLock> {};

TEST_P(LibraryUnreadableLock, CountsAsHeld) {
  const std::string a = symedit::prepare_symbol_file(lib, "p", "A");
  GetParam().make(a + ".lock");
  EXPECT_TRUE(symedit::is_symbol_locked(a));
  EXPECT_FALSE(symedit::is_symbol_locked_by_current_editor(a));
  EXPECT_FALSE(symedit::lock_symbol(a));
  EXPECT_TRUE(symedit::unlock_symbol(a));  // not ours: left alone
  // symlink_status looks at the entry itself without following it, so for the device case it is
  // the link that must have survived, not the device it points to.
  EXPECT_TRUE(fs::exists(fs::symlink_status(a + ".lock")));
  ::testing::internal::CaptureStderr();
  // The capture encloses just this call, and the exact comparison means that the refusal is
  // reported once and with nothing else on the error stream.
  EXPECT_FALSE(symedit::exec_symedit_opensymbol_lmc("p", "A", false));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Symbol A is edited(locked) by another user\n");
  EXPECT_EQ(instance.documentsGet().count(), 0u);
}

// Each kind defeats a plain read differently: opening a FIFO waits for a writer, a folder has no
// content to read, and /dev/zero never reaches an end. The assertion inside the first maker leaves
// the lambda alone when it fails, not the test.
const UnreadableLock kUnreadableLocks[] = {
    {"Fifo", [](const std::string& lock) { ASSERT_EQ(::mkfifo(lock.c_str(), 0600), 0); }},
    {"Folder", [](const std::string& lock) { fs::create_directory(lock); }},
    {"Device", [](const std::string& lock) { fs::create_symlink("/dev/zero", lock); }},
};

INSTANTIATE_TEST_SUITE_P(Kinds, LibraryUnreadableLock, ::testing::ValuesIn(kUnreadableLocks),
                         [](const ::testing::TestParamInfo<UnreadableLock>& info) { return std::string(info.param.name); });

// Takes nine symbols through the whole round: distinct backup paths, backup, closing, restoring.
// Distinct paths alone would not do, since each file must also give back the exact partition and
// name it was made from.
TEST_F(Library, NamesThatLookAlikeAsFileNamesKeepBackupsOfTheirOwn) {
  const struct {
    const char* partition;
    // The pairs are picked to clash under simple schemes. Replacing the slash turns a/b into a_b;
    // escaping it without escaping the percent sign gives a%2Fb; joining partition and name with @
    // gives p@n for both the fourth and fifth, and p@n@x for the sixth and seventh. A bare dot
    // names the folder itself.
    const char* name;
  } symbols[] = {{"", "a/b"}, {"", "a_b"}, {"", "a%2Fb"}, {"", "p@n"}, {"p", "n"}, {"p@n", "x"}, {"p", "n@x"},
                 {"", "."}, {"", "%2E"}};
  std::set<std::string> files;
  for (const auto& symbol : symbols) {
    // Setting an attribute marks the document modified, which the later backup count of 9 depends
    // on.
    ASSERT_EQ(Tcl(std::string("symbol new {") + symbol.name + "}; symbol attribute set VALUE v"), "v");
    symedit::CSeDocument& document = *instance.getActiveDocument();
    // Set directly on the document, so partitions such as p@n need not exist as folders.
    document.PartitionSet(symbol.partition);
    const fs::path file = symedit::get_backup_file(lib, document);
    // Going up two levels means that exactly one folder lies between the library's backup folder
    // and the file, so no name, not even the dot, may add or remove a level.
    EXPECT_EQ(file.parent_path().parent_path().string(), symedit::get_backup_directory(lib)) << symbol.name;
    files.insert(file.string());
  }
  // The set swallows equal paths, so a single clash would make it smaller than the table.
  EXPECT_EQ(files.size(), std::size(symbols));
  EXPECT_EQ(symedit::backup_modified_documents(), static_cast<int>(std::size(symbols)));
  // The documents are closed before restoring, so what is read back comes from the files.
  host.documents.clear();
  std::set<std::string> restored;
  for (const std::string& file : files) {
    ASSERT_TRUE(symedit::exec_symedit_restoresymbol(file)) << file;
    const symedit::CSeDocument& document = *instance.getActiveDocument();
    restored.insert(document.PartitionGet() + "|" + document.NameGet());
  }
  EXPECT_EQ(restored, (std::set<std::string>{"|a/b", "|a_b", "|a%2Fb", "|p@n", "p|n", "p@n|x", "p|n@x", "|.", "|%2E"}));
}

// A restored backup must behave like the document it was taken from: same name, partition and
// target file, still modified, so that a normal save goes to the partition.
TEST_F(Library, BackupsCarryTheirPlaceAndRestoreModified) {
  ASSERT_TRUE(symedit::exec_symedit_opensymbol_kelmar("p", "B", false));
  Tcl("symbol attribute set VALUE unsaved");
  EXPECT_EQ(symedit::backup_modified_documents(), 1);
  // Asked for while the document is still open, because the path is worked out from its partition
  // and name.
  const std::string backup = symedit::get_backup_file(lib, *instance.getActiveDocument());
  EXPECT_EQ(fs::path(backup).parent_path().parent_path().string(),
            (folder_ / "state" / "Orbelle" / "symedit" / "backup" / symedit::library_path_hash(lib)).string());
  host.documents.clear();
  ASSERT_TRUE(symedit::exec_symedit_restoresymbol(backup));
  symedit::CSeDocument& restored = *instance.getActiveDocument();
  EXPECT_EQ(restored.NameGet(), "B");
  EXPECT_EQ(restored.PartitionGet(), "p");
  EXPECT_EQ(restored.FileNameGet(), symedit::prepare_symbol_file(lib, "p", "B"));
  // Restored as modified, because the partition's own B.sym still lacks the VALUE that was set.
  EXPECT_TRUE(restored.modified());
  EXPECT_TRUE(restored.AddedFlagGet());
  EXPECT_EQ(Tcl("symbol attribute get VALUE"), "unsaved");
  // The place is not an attribute any more: VALUE and the local-symbol mark are left.
  EXPECT_EQ(restored.activeSymbolPtr()->GetAttributes().size(), 2u);
  EXPECT_FALSE(symedit::exec_symedit_restoresymbol(backup + ".none"));
  EXPECT_EQ(symedit::get_backup_directory(""), (folder_ / "state" / "Orbelle" / "symedit" / "backup" / "standalone").string());
}

TEST_F(Library, TheParentToolsConfigurationIsTheSymbolViewSection) {
  instance.profileGet().Get("SymbolView").IntSet(120, 5);
  // Set in another section to show that it stays out of the file; the expected content has the
  // SymbolView section and nothing more.
  instance.profileGet().Get("GUI").IntSet(4, 1);
  const std::string file = symedit::get_config_file(lib);
  ASSERT_TRUE(symedit::save_lm_config(instance.profileGet(), "", file));
  EXPECT_EQ(testkit::ReadWholeFile(file), "[SymbolView]\nint.120=5\n");
  // A missing folder makes the save fail; it is not created on the way.
  EXPECT_FALSE(symedit::save_lm_config(instance.profileGet(), "", lib + "/none/symedit.cfg"));
}

// The manager answers look-ups by name, file and partition. Each kind of change (creation,
// setters, rename, undo, close) must show in them at once, or a look-up would return a wrong or
// closed document.
TEST_F(Library, TheManagerFindsDocumentsByNameFileAndPartitionAfterEveryChange) {
  // X and x may be open together: exact look-ups tell them apart, while nameTaken ignores case, so
  // y is taken by Y.
  Tcl("symbol new X; symbol new x; symbol new Y");
  symedit::CDocumentsManager& documents = instance.documentsGet();
  symedit::CSeDocument* x = documents.find("X");
  ASSERT_NE(x, nullptr);
  EXPECT_TRUE(documents.nameTaken("y"));
  EXPECT_EQ(symedit::getSymbolUniqueName(), "Symbol1");
  Tcl("symbol new Symbol1");
  // The number moves on when the name is in use: with Symbol1 open the next free one is Symbol2.
  EXPECT_EQ(symedit::getSymbolUniqueName(), "Symbol2");
  x->FileNameSet((folder_ / "x.sym").string());
  x->PartitionSet("p");
  // A path wrapped in double quotes finds the same document as the bare path.
  EXPECT_EQ(documents.findByFile("\"" + (folder_ / "x.sym").string() + "\""), x);
  EXPECT_EQ(documents.findByPartition("p", "X"), x);
  Tcl("symbol active Y; symbol rename Z");
  symedit::CSeDocument* z = instance.getActiveDocument();
  EXPECT_EQ(documents.find("Z"), z);
  EXPECT_EQ(documents.find("Y"), nullptr);
  // Undo brings the old name back without a rename command, so the name index has to follow this
  // route too.
  Tcl("symbol undo");
  EXPECT_EQ(documents.find("Y"), z);
  EXPECT_EQ(documents.find("Z"), nullptr);
  // After this x must not be used, as its document is closed; the look-ups below use the texts
  // instead.
  host.closeSymbol("X", nullptr);
  EXPECT_EQ(documents.find("X"), nullptr);
  EXPECT_TRUE(documents.nameTaken("X"));  // "x" differs only in case
  EXPECT_EQ(documents.findByFile((folder_ / "x.sym").string()), nullptr);
  EXPECT_EQ(documents.findByPartition("p", "X"), nullptr);
  EXPECT_EQ(Tcl("symbol list"), "x Y Symbol1");
}

}  // namespace
