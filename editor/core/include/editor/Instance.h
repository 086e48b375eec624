#pragma once
// The editor instance: the one object of a run that holds the profile, the
// notifier, the interpreter, the property repository, the command dispatcher
// and manager, the parent kind and library, the host and the documents.
//
// The program owns the instance and everything handed to it (interpreter,
// command manager, version, repository, host); CSeInstance::get() answers
// the instance that exists now (null before it is made and after it ends).
//
// Parent kinds: 0 stand-alone, 1 design database ("kelmar"), 2 design-database
// library ("kelmarlib"), 3 parent-tool library ("lmc"), 4 the schematic
// product, file based ("sk"). Flows (symbol formats): 1 the editor's own, 4
// the design database's, 7 the schematic product's.
#include <cstdint>
#include <memory>
#include <string>

#include "cpp/notifier.h"
#include "editor/Commands.h"
#include "editor/Notify.h"
#include "editor/Settings.h"

namespace prop {
class CCommonPropertiersRepository;
}
namespace tcl {
class IInterpreter;
class CScriptRecorder;
}  // namespace tcl
namespace bsc {
class CToolManager;
}

namespace symedit {
class IHost;
class CSeDocument;
class CDocumentsManager;
}  // namespace symedit

namespace se {

enum EFlow : int { kFlowEditor = 1, kFlowDatabase = 4, kFlowSchematic = 7 };

class CBaseInstance {
 public:
  CBaseInstance();
  virtual ~CBaseInstance();
  CBaseInstance(const CBaseInstance&) = delete;
  CBaseInstance& operator=(const CBaseInstance&) = delete;

  res::CProfile& profileGet() { return *profile_; }
  cpp::KGenericNotifier& notifyGet() { return notifier_; }
  // Null before the instance is started.
  tcl::IInterpreter* tclGet() { return interpreter_; }
  // The run's repository; null until start-up hands one over.
  prop::CCommonPropertiersRepository* propsGet() { return props_; }
  void propsSet(prop::CCommonPropertiersRepository* props) { props_ = props; }
  bsc::CCommandDispatcher& commandsDispatcherGet() { return dispatcher_; }
  bsc::CCommandManager* commandsManagerGet() { return commands_; }

  int flowGet() const { return flow_; }
  void flowSet(int flow) { flow_ = flow; }

 protected:
  std::unique_ptr<res::CProfile> profile_;
  cpp::KGenericNotifier notifier_;
  tcl::IInterpreter* interpreter_ = nullptr;
  prop::CCommonPropertiersRepository* props_ = nullptr;
  bsc::CCommandDispatcher dispatcher_;
  bsc::CCommandManager* commands_ = nullptr;
  int flow_ = kFlowEditor;
};

// The current instance's flow (kFlowEditor when there is no instance).
int getFlow();

}  // namespace se

namespace symedit {

// The named notifications the instance passes on to its IInstanceNotify receivers.
extern const char* const kActiveDocumentWillChange;  // "ActiveDocumentWillChange"
extern const char* const kActiveDocumentChanged;     // "ActiveDocumentChanged"
extern const char* const kConfigurationChanged;      // "ConfigurationChanged"
extern const char* const kErrorsAndWarningsCollected;  // "ErrorsAndWarningsCollected"
extern const char* const kSymAdded;                  // "SymAdded" (value: the document's name)

class CSeInstance : public se::CBaseInstance {
 public:
  CSeInstance();
  ~CSeInstance() override;

  static CSeInstance* get();

  // Starts the instance: the profile <iniName> (in memory only when the name
  // is empty) in the folder that CProfile::PathFor gives with the variable
  // named `iniDirVariable`; the interpreter (the bsc streams are bound to
  // it), the command manager (attached to the dispatcher); the parent kind
  // from its text; the library and project paths; the instance id (made by
  // generate_instance_id when `symeditId` is empty).
  void initInstance(const std::string& iniName, const std::string& iniDirVariable, const std::string& programPath,
                    res::IVersion* version, tcl::IInterpreter& interpreter, bsc::CCommandManager& commands,
                    const std::string& installDir, const std::string& appName, const std::string& parent,
                    const std::string& libraryPath, const std::string& projectPath, const std::string& symeditId);

  int parentGet() const { return parent_; }
  void parentSet(int parent) { parent_ = parent; }
  const std::string& libDefaultPathGet() const { return libraryPath_; }
  void libDefaultPathSet(const std::string& path) { libraryPath_ = path; }
  const std::string& defaultSkProjectGet() const { return projectPath_; }
  void defaultSkProjectSet(const std::string& path) { projectPath_ = path; }
  const std::string& symeditIdGet() const { return id_; }
  const std::string& installDirGet() const { return installDir_; }
  const std::string& programPathGet() const { return programPath_; }
  const std::string& appNameGet() const { return appName_; }
  res::IVersion* versionGet() { return version_; }
  bool guiGet() const { return gui_; }
  void guiSet(bool gui) { gui_ = gui; }

  // The external tools of the profile (read when the instance starts).
  bsc::CToolManager& toolManagerGet();
  // The recorder of the interpreter's commands (made on first use; the
  // instance must be started).
  tcl::CScriptRecorder& scriptRecorderGet();

  IHost* hostGet() { return host_; }
  void hostSet(IHost* host) { host_ = host; }

  // The open documents, in creation order.
  CDocumentsManager& documentsGet() { return *documents_; }
  CSeDocument* getActiveDocument() const { return active_; }
  // Makes the first document of that name active with the variant; an empty
  // or unknown name leaves no document active (false for an unknown name).
  bool setActiveDocument(const std::string& name, int variant);
  // A document ends: it leaves the manager, and is no longer active.
  void documentClosed(CSeDocument* document);

  void registerNotify(notify::IInstanceNotify* receiver) { receivers_.add(receiver); }
  void unregisterNotify(notify::IInstanceNotify* receiver) { receivers_.remove(receiver); }
  // Receivers of every document's notifications.
  void registerDocumentNotify(IDocumentNotify* receiver) { documentReceivers_.add(receiver); }
  void unregisterDocumentNotify(IDocumentNotify* receiver) { documentReceivers_.remove(receiver); }
  const notify::NotifyList<IDocumentNotify>& documentReceiversGet() const { return documentReceivers_; }

 private:
  void Connect();

  int parent_ = 0;
  std::string libraryPath_;
  std::string projectPath_;
  std::string id_;
  std::string installDir_;
  std::string programPath_;
  std::string appName_;
  res::IVersion* version_ = nullptr;
  bool gui_ = false;
  IHost* host_ = nullptr;
  std::unique_ptr<CDocumentsManager> documents_;
  std::unique_ptr<bsc::CToolManager> tools_;
  std::unique_ptr<tcl::CScriptRecorder> recorder_;
  CSeDocument* active_ = nullptr;
  notify::NotifyList<notify::IInstanceNotify> receivers_;
  notify::NotifyList<IDocumentNotify> documentReceivers_;
  std::uint32_t connection_ = 0;
};

// Raises an error of the run with the current instance's interpreter (an
// open error scope collects it); without one, the text goes to the error stream.
void raise_error(const std::string& text);

// The instance's start after initInstance: GUI or batch, and flow 7 when the
// project's flow is a netlist flow (else flow 1).
void initInstance(CSeInstance& instance, bool gui, bool netlistFlow);

// "symedit" for kind 0 without a library; else "symedit-", the kind and 16
// hex digits of the 64-bit FNV-1a hash of the library path in normal form.
std::string generate_instance_id(int kind, const std::string& library);
// The 16 lower-case hex digits of the 64-bit FNV-1a hash of the library path in normal form.
std::string library_path_hash(const std::string& library);
// "kelmar" 1, "kelmarlib" 2, "lmc" 3, "sk" 4 (ignoring case); anything else 0.
int str2parent(const std::string& parent);
bool is_sk_parent(int kind);           // 1 and 4
bool is_kelmar_mode_parent(int kind);  // 1
bool is_lmc_mode_parent(int kind);     // 2 and 3
// The value of `key` in the first section of the project file (an ini file)
// that holds it, ignoring case; "" when there is no file or no such key.
std::string get_prj_key_value(const std::string& projectFile, const std::string& key);
// Raises "ConfigurationChanged" once the start-up settings are in place, so
// that every receiver reads its settings again.
void load_settings(CSeInstance& instance, const std::string& projectPath, const std::string& libraryPath,
                   int parentKind);

}  // namespace symedit

namespace crash {
// There is no crash reporter on Linux: both do nothing.
void SendBugReport();
void SetupCrashHandler();
}  // namespace crash
