// The editor instance and the small functions that describe a run: parent
// kinds, flows, the instance id and project values.
#include "editor/Instance.h"

#include <atomic>
#include <cstdio>

#include "cpp/path.h"
#include "cpp/strings.h"
#include "editor/Document.h"
#include "editor/Interpreter.h"
#include "editor/ScriptRecorder.h"
#include "editor/Streams.h"
#include "editor/Tools.h"
#include "profile/Profile.h"

namespace se {

// Starts with a default profile so that toolManagerGet can dereference profile_ even before
// initInstance loads a named one.
CBaseInstance::CBaseInstance() : profile_(std::make_unique<res::CProfile>()) {}
CBaseInstance::~CBaseInstance() = default;

int getFlow() {
  const symedit::CSeInstance* instance = symedit::CSeInstance::get();
  return instance == nullptr ? kFlowEditor : instance->flowGet();
}

}  // namespace se

namespace symedit {

const char* const kActiveDocumentWillChange = "ActiveDocumentWillChange";
const char* const kActiveDocumentChanged = "ActiveDocumentChanged";
const char* const kConfigurationChanged = "ConfigurationChanged";
const char* const kErrorsAndWarningsCollected = "ErrorsAndWarningsCollected";
const char* const kSymAdded = "SymAdded";

namespace {

// A plain pointer that owns nothing: the constructor sets it, and the destructor clears it if it
// still points to that instance.
CSeInstance* current = nullptr;  // the instance that exists now (its owner is the program)

std::uint32_t NextConnectionId() {
  static std::atomic<std::uint32_t> next{0x5e000000u};
  // Increments before returning, so the first id is 0x5e000001. The atomic keeps ids distinct
  // across threads.
  return ++next;
}

}  // namespace

CSeInstance::CSeInstance() : documents_(std::make_unique<CDocumentsManager>()) {
  current = this;
  connection_ = NextConnectionId();
  Connect();
}

// The recorder goes first because it was built on the interpreter. The notifier callbacks capture
// this, so they are disconnected before the members die.
CSeInstance::~CSeInstance() {
  recorder_.reset();
  notifier_.Disconnect(connection_);
  if (interpreter_ != nullptr) bsc::bind_streams(nullptr);
  // If a newer instance has taken over, it stays the current one.
  if (current == this) current = nullptr;
}

CSeInstance* CSeInstance::get() { return current; }

bsc::CToolManager& CSeInstance::toolManagerGet() {
  if (tools_ == nullptr) tools_ = std::make_unique<bsc::CToolManager>(*profile_);
  return *tools_;
}

tcl::CScriptRecorder& CSeInstance::scriptRecorderGet() {
  // Needs initInstance to have run, since interpreter_ is null until then and is dereferenced
  // here.
  if (recorder_ == nullptr) recorder_ = std::make_unique<tcl::CScriptRecorder>(*interpreter_);
  return *recorder_;
}

// An empty name clears the active document and counts as success. An unknown name clears it too,
// but returns false.
bool CSeInstance::setActiveDocument(const std::string& name, int variant) {
  active_ = name.empty() ? nullptr : documents_->find(name);
  if (active_ != nullptr) active_->activeSymbolGet().SetActiveVariant(variant);
  return active_ != nullptr || name.empty();
}

void CSeInstance::documentClosed(CSeDocument* document) {
  documents_->remove(document);
  // Keeps active_ from pointing at a document the manager no longer holds.
  if (active_ == document) active_ = nullptr;
}

void CSeInstance::Connect() {
  using Receiver = notify::IInstanceNotify;
  const struct {
    const char* name;
    void (Receiver::*call)();
  } kForwards[] = {
      {kActiveDocumentWillChange, &Receiver::NotifyActiveDocumentWillChange},
      {kActiveDocumentChanged, &Receiver::NotifyActiveDocumentChanged},
      {kConfigurationChanged, &Receiver::NotifyConfigurationChanged},
      {kErrorsAndWarningsCollected, &Receiver::NotifyErrorsAndWarningsCollected},
  };
  for (const auto& forward : kForwards) {
    // Copied into a local because the callback outlives this function and its table. The
    // notification's value is not passed on to the receivers.
    auto call = forward.call;
    notifier_.Connect(forward.name, connection_,
                      [this, call](cpp::value_ptr) { receivers_.notify([call](Receiver& r) { (r.*call)(); }); });
  }
}

// The interpreter and the command manager are kept by address, so they must outlive their use by
// this instance.
void CSeInstance::initInstance(const std::string& iniName, const std::string& iniDirVariable,
                               const std::string& programPath, res::IVersion* version,
                               tcl::IInterpreter& interpreter, bsc::CCommandManager& commands,
                               const std::string& installDir, const std::string& appName, const std::string& parent,
                               const std::string& libraryPath, const std::string& projectPath,
                               const std::string& symeditId) {
  profile_ = iniName.empty() ? std::make_unique<res::CProfile>()
                             : std::make_unique<res::CProfile>(res::CProfile::PathFor(iniName, iniDirVariable));
  programPath_ = programPath;
  version_ = version;
  interpreter_ = &interpreter;
  bsc::bind_streams(interpreter_);
  commands_ = &commands;
  commands_->attach(&dispatcher_);
  installDir_ = installDir;
  appName_ = appName;
  parent_ = str2parent(parent);
  libraryPath_ = libraryPath;
  projectPath_ = projectPath;
  // An id given by the caller wins. Otherwise it is derived from the parent kind and the library
  // path, so parent_ must be set before this line.
  id_ = symeditId.empty() ? generate_instance_id(parent_, libraryPath) : symeditId;
  // The old recorder may be bound to an earlier interpreter; the next scriptRecorderGet builds a
  // new one.
  recorder_.reset();
  // Rebuilt because an earlier manager was made from the profile replaced above. References taken
  // from toolManagerGet before this call are no longer valid.
  tools_ = std::make_unique<bsc::CToolManager>(*profile_);
}

// Goes to the interpreter, which may collect the text while gathering, or to bsc::cerr when there
// is no instance or it has no interpreter.
void raise_error(const std::string& text) {
  CSeInstance* instance = CSeInstance::get();
  if (tcl::IInterpreter* interpreter = instance == nullptr ? nullptr : instance->tclGet()) {
    interpreter->RaiseError(text);
  } else {
    bsc::cerr << text << '\n';
    bsc::cerr.flush();
  }
}

void initInstance(CSeInstance& instance, bool gui, bool netlistFlow) {
  instance.guiSet(gui);
  instance.flowSet(netlistFlow ? se::kFlowSchematic : se::kFlowEditor);
}

// A 64-bit FNV-1a hash of the normalized path, so spellings that normalize alike give the same
// text. The multiplication wraps by design.
std::string library_path_hash(const std::string& library) {
  std::uint64_t hash = 14695981039346656037ull;
  const cpp::Path normal = cpp::NormalizePath(library);
  // Bytes are taken as unsigned: a negative char would sign-extend and flip the upper bits of the
  // hash.
  for (unsigned char c : normal.string()) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  // Sixteen zero-padded hex digits and the terminating NUL.
  char digits[17];
  std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
  return digits;
}

std::string generate_instance_id(int kind, const std::string& library) {
  if (kind == 0 && library.empty()) return "symedit";
  // Kind 1 with a library gives "symedit-1" followed by 16 digits. Kinds from str2parent have one
  // digit, so the missing separator leaves no ambiguity. An empty library with a nonzero kind is
  // hashed as well.
  return "symedit-" + std::to_string(kind) + library_path_hash(library);
}

// Case is ignored, so "SK" gives 4; an unknown or empty word gives 0, which none of the three
// tests below accepts.
int str2parent(const std::string& parent) {
  static const struct {
    const char* word;
    int kind;
  } kKinds[] = {{"kelmar", 1}, {"kelmarlib", 2}, {"lmc", 3}, {"sk", 4}};
  for (const auto& k : kKinds)
    if (cpp::EqualNoCase(parent, k.word)) return k.kind;
  return 0;
}

// Kind 1 passes both this test and is_kelmar_mode_parent, so the two do not exclude each other.
bool is_sk_parent(int kind) { return kind == 1 || kind == 4; }
bool is_kelmar_mode_parent(int kind) { return kind == 1; }
bool is_lmc_mode_parent(int kind) { return kind == 2 || kind == 3; }

std::string get_prj_key_value(const std::string& projectFile, const std::string& key) {
  if (projectFile.empty()) return {};
  profile::IniFile file;
  if (!file.Load(projectFile)) return {};
  // The first section holding the key wins, in the order SectionNames gives. A missing key returns
  // the same empty string as an empty value or a file that fails to load.
  for (const std::string& section : file.SectionNames())
    if (auto value = file.Find(section, key)) return *value;
  return {};
}

void load_settings(CSeInstance& instance, const std::string&, const std::string&, int) {
  // Connect has linked this name to the receivers' NotifyConfigurationChanged, which is how they
  // hear of it.
  instance.notifyGet().Notify(kConfigurationChanged, nullptr);
}

}  // namespace symedit

namespace crash {
void SendBugReport() {}
void SetupCrashHandler() {}
}  // namespace crash
