/*
 * Checks the life of an editor instance: built bare, then started with a profile, an interpreter,
 * a command manager, a parent word and a library path, and reachable through a static getter until
 * it is destroyed. Starting also settles the instance's id and ties the output streams to its
 * interpreter. The notification test has several receivers write to one log to show who is called
 * and in what order. The rest covers free functions that map parent words to kinds, derive ids and
 * read keys from project files.
 */
#include "editor/Instance.h"

#include <gtest/gtest.h>

#include "editor/Interpreter.h"
#include "editor/Streams.h"
#include "editor/TclCommands.h"
#include "testkit/test_files.h"

namespace {

class Version : public res::IVersion {
 public:
  std::string VersionText() const override { return "7.9"; }
  std::string Product() const override { return "Symbol Editor"; }
  int Major() const override { return 7; }
  int Minor() const override { return 9; }
  int Build() const override { return 2885; }
  int InstallId() const override { return 0; }
};

// A fresh, started instance whose profile folder is the test's folder.
class Instance : public testkit::InWorkFolder {
 protected:
  // Only builds the instance; a test calls Start itself and can look at the state before that. The
  // variable has to be set by then, because Start passes its name, not its value.
  void SetUp() override {
    InWorkFolder::SetUp();
    ini_ = std::make_unique<testkit::ScopedEnv>("SYMBOLEDITOR_INI_DIR", (folder_ / "ini").c_str());
    interp = tcl::CreateInterpreter({"", "", "pfd"});
    instance = std::make_unique<symedit::CSeInstance>();
  }
  // The instance goes first because it holds a pointer to the interpreter; the variable is
  // restored before the folder it points into is given up.
  void TearDown() override {
    instance.reset();
    interp.reset();
    ini_.reset();
    InWorkFolder::TearDown();
  }
  void Start(const std::string& iniName = "nvx_symedit_2007.ini", const std::string& parent = "",
             const std::string& library = "", const std::string& id = "") {
    instance->initInstance(iniName, "SYMBOLEDITOR_INI_DIR", "symedit", &version, *interp, commands, "/opt/x/",
                           "symedit", parent, library, "", id);
  }

  std::unique_ptr<testkit::ScopedEnv> ini_;
  Version version;
  bsc::CCommandManager commands;
  std::unique_ptr<tcl::IInterpreter> interp;
  std::unique_ptr<symedit::CSeInstance> instance;
};

TEST_F(Instance, StartsWithItsProfileParentAndId) {
  EXPECT_EQ(symedit::CSeInstance::get(), instance.get());
  EXPECT_EQ(instance->tclGet(), nullptr);
  EXPECT_EQ(instance->propsGet(), nullptr);
  // LMC becomes kind 3, and as no id is passed, the id is derived from that kind and the library
  // path.
  Start("nvx_symedit_2007.ini", "LMC", "/libs/a/../lib");
  EXPECT_EQ(instance->profileGet().path(), (folder_ / "ini" / "nvx_symedit_2007.ini").string());
  EXPECT_EQ(instance->tclGet(), interp.get());
  EXPECT_EQ(instance->commandsManagerGet(), &commands);
  EXPECT_EQ(instance->parentGet(), 3);
  EXPECT_EQ(instance->libDefaultPathGet(), "/libs/a/../lib");
  EXPECT_EQ(instance->symeditIdGet(), symedit::generate_instance_id(3, "/libs/a/../lib"));
  EXPECT_EQ(instance->versionGet()->BuildPlatformGet().rfind("linux", 0), 0u);
  EXPECT_EQ(se::getFlow(), 1);
  symedit::initInstance(*instance, false, true);
  EXPECT_EQ(se::getFlow(), 7);
  // Destroying the instance has to clear the static pointer and put the flow back from 7 to 1, or
  // the next instance would meet leftovers.
  instance.reset();
  EXPECT_EQ(symedit::CSeInstance::get(), nullptr);
  EXPECT_EQ(se::getFlow(), 1);
}

TEST_F(Instance, NoIniNameKeepsTheProfileInMemory) {
  Start("", "", "", "given-id");
  EXPECT_TRUE(instance->profileGet().inMemoryOnly());
  EXPECT_EQ(instance->symeditIdGet(), "given-id");
  instance->profileGet().Get("General").BoolSet(10, true);
  // Save reports success for a profile without a file, and the next check shows that not even the
  // folder appears.
  EXPECT_TRUE(instance->profileGet().Save());
  EXPECT_FALSE(std::filesystem::exists(folder_ / "ini"));
}

// Holds the log by reference, so the log must outlive the receivers. onWill runs after the entry
// is made, which lets a test change the registrations in the middle of a delivery.
struct Receiver : notify::IInstanceNotify {
  Receiver(std::vector<std::string>& log, std::string tag) : log(log), tag(std::move(tag)) {}
  void NotifyActiveDocumentWillChange() override {
    log.push_back(tag + ":will");
    if (onWill) onWill();
  }
  void NotifyActiveDocumentChanged() override { log.push_back(tag + ":changed"); }
  void NotifyConfigurationChanged() override { log.push_back(tag + ":config"); }
  void NotifyErrorsAndWarningsCollected() override { log.push_back(tag + ":collected"); }
  std::vector<std::string>& log;
  std::string tag;
  std::function<void()> onWill;
};

TEST_F(Instance, NotificationsInRegistrationOrderAndSafeUnregistering) {
  Start();
  std::vector<std::string> log;
  auto a = std::make_unique<Receiver>(log, "a");
  auto b = std::make_unique<Receiver>(log, "b");
  auto c = std::make_unique<Receiver>(log, "c");
  instance->registerNotify(a.get());
  instance->registerNotify(b.get());
  instance->registerNotify(c.get());
  instance->registerNotify(a.get());  // once only
  cpp::KGenericNotifier& notifier = instance->notifyGet();
  notifier.Notify(symedit::kConfigurationChanged, nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"a:config", "b:config", "c:config"}));

  // a unregisters itself and c, which is then destroyed, in the middle of a delivery.
  log.clear();
  // a is first in line, so c is gone before its turn, and the notifier must not call it from a
  // list taken beforehand. a itself is only unregistered, since the function running here is its
  // own member.
  a->onWill = [&] {
    instance->unregisterNotify(a.get());
    instance->unregisterNotify(c.get());
    c.reset();
  };
  notifier.Notify(symedit::kActiveDocumentWillChange, nullptr);
  notifier.Notify(symedit::kActiveDocumentChanged, nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"a:will", "b:will", "b:changed"}));

  log.clear();
  ::testing::internal::CaptureStderr();
  {
    // The error is held back while the scope is open, so nothing reaches standard error; closing
    // the scope raises one notification, and b is the only receiver left to get it.
    bsc::CErrorsMessagesAutoScope scope(notifier, *interp);
    interp->Evaluate("error boom");
  }
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(log, std::vector<std::string>{"b:collected"});
  symedit::load_settings(*instance, "", "", 0);
  EXPECT_EQ(log.back(), "b:config");
}

TEST_F(Instance, StreamsReachTheLogConsoleOfTheInstance) {
  Start();
  auto console = symedit::create_log_console((folder_ / "LogFiles").string());
  interp->AttachConsole(console.get());
  ::testing::internal::CaptureStderr();
  // Nothing is bound here because Start has done it; the text goes through the interpreter to its
  // console and to standard error.
  bsc::cerr << "cannot connect" << std::endl;
  // The interpreter lives until TearDown but the console only to the end of this test, so it is
  // detached first.
  interp->DetachConsole(console.get());
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "cannot connect\n");
  EXPECT_EQ(testkit::ReadWholeFile(folder_ / "LogFiles" / "symedit.log"), "cannot connect\n");
}

TEST_F(Instance, DecalBrowserPath) {
  Start();
  symedit::RegisterInstanceCommands(*instance);
  tcl::CObject result;
  // The environment variable beats the profile entry, which beats the empty default. A null value
  // removes the variable, so one set on the machine cannot disturb the first two lookups.
  testkit::ScopedEnv unset("SYMEDIT_DECAL_BROWSER", nullptr);
  EXPECT_TRUE(interp->Evaluate("get_tracto_decal_browser_path", &result, tcl::kEvalQuiet));
  EXPECT_EQ(result.StringGet(), "");
  instance->profileGet().StringSet("Tools", "DecalBrowser", "/opt/decal");
  EXPECT_TRUE(interp->Evaluate("get_tracto_decal_browser_path", &result, tcl::kEvalQuiet));
  EXPECT_EQ(result.StringGet(), "/opt/decal");
  testkit::ScopedEnv set("SYMEDIT_DECAL_BROWSER", "/usr/bin/browser");
  EXPECT_TRUE(interp->Evaluate("get_tracto_decal_browser_path", &result, tcl::kEvalQuiet));
  EXPECT_EQ(result.StringGet(), "/usr/bin/browser");
  EXPECT_FALSE(interp->Evaluate("get_tracto_decal_browser_path extra", &result, tcl::kEvalQuiet));
}

struct ParentCase {
  const char* name;
  std::string word;
  int kind;
  bool sk, kelmarMode, lmcMode;
};

class ParentKinds : public ::testing::TestWithParam<ParentCase> {};

TEST_P(ParentKinds, WordKindAndPredicates) {
  const ParentCase& c = GetParam();
  EXPECT_EQ(symedit::str2parent(c.word), c.kind);
  EXPECT_EQ(symedit::is_sk_parent(c.kind), c.sk);
  EXPECT_EQ(symedit::is_kelmar_mode_parent(c.kind), c.kelmarMode);
  EXPECT_EQ(symedit::is_lmc_mode_parent(c.kind), c.lmcMode);
}

// Case does not matter, and an unknown word gives 0 like the empty one. Kind 1 answers to two
// predicates and kind 4 only to is_sk_parent, so that one does not imply Kelmar mode.
const ParentCase kParents[] = {
    {"Empty", "", 0, false, false, false},         {"Unknown", "pcb", 0, false, false, false},
    {"Kelmar", "Kelmar", 1, true, true, false},    {"KelmarLib", "KELMARLIB", 2, false, false, true},
    {"Lmc", "lmc", 3, false, false, true},         {"Sk", "sK", 4, true, false, false},
};

INSTANTIATE_TEST_SUITE_P(Words, ParentKinds, ::testing::ValuesIn(kParents),
                         [](const ::testing::TestParamInfo<ParentCase>& info) { return info.param.name; });

TEST(InstanceId, StableHashedAndSafeInFileNames) {
  // Kind 0 without a path gives the bare word; the cases below add a dash, the kind digit and the
  // hash.
  EXPECT_EQ(symedit::generate_instance_id(0, ""), "symedit");
  // FNV-1a of the empty text is its offset basis.
  EXPECT_EQ(symedit::generate_instance_id(2, ""), "symedit-2cbf29ce484222325");
  // FNV-1a 64 of "a" is af63dc4c8601ec8c.
  EXPECT_EQ(symedit::generate_instance_id(0, "a"), "symedit-0af63dc4c8601ec8c");
  // The library path in normal form: quotes and backslashes do not matter.
  EXPECT_EQ(symedit::generate_instance_id(3, "\"C:\\lib\\x\""), symedit::generate_instance_id(3, "C:/lib/x"));
  EXPECT_NE(symedit::generate_instance_id(3, "/lib/x"), symedit::generate_instance_id(2, "/lib/x"));
  const std::string id = symedit::generate_instance_id(1, "/a b/c:d");
  // 8 characters of "symedit-", 1 digit for the kind and 16 hex digits of the hash.
  EXPECT_EQ(id.size(), 8u + 1u + 16u);
  // The text serves as a set of characters here: the blank, slash and colon of the path must not
  // show up in the id.
  EXPECT_EQ(id.find_first_not_of("symedit-0123456789abcdef"), std::string::npos) << id;
}

class ProjectValues : public testkit::InWorkFolder {};

TEST_F(ProjectValues, FirstSectionHoldingTheKey) {
  // FlowType stands in two sections and the earlier one wins, giving Netlist rather than x. Key
  // case, blanks around the equals sign and the carriage return do not count; a missing key, an
  // absent file or an empty file name gives an empty text.
  testkit::WriteWholeFile("d.prj", "[Kelmar]\r\nKelmarDir=db\r\n[Flow]\r\nflowtype = Netlist\r\n[Other]\r\nFlowType=x\r\n");
  EXPECT_EQ(symedit::get_prj_key_value("d.prj", "FLOWTYPE"), "Netlist");
  EXPECT_EQ(symedit::get_prj_key_value("d.prj", "kelmardir"), "db");
  EXPECT_EQ(symedit::get_prj_key_value("d.prj", "Missing"), "");
  EXPECT_EQ(symedit::get_prj_key_value("absent.prj", "FlowType"), "");
  EXPECT_EQ(symedit::get_prj_key_value("", "FlowType"), "");
}

}  // namespace
