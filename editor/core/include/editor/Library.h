#pragma once
// The library side of the editor: libraries and their partitions, symbols
// opened from and created in a partition, the library modes, lock files,
// session backups, the parent tool's configuration and its Tcl hooks.
//
// A library is a folder; its partitions are its sub-folders; a symbol of a
// partition is the symbol file <library>/<partition>/<name>.sym. The library
// of the current mode is the instance's default library path.
#include <memory>
#include <string>
#include <vector>

namespace cpp {
class KGenericNotifier;
}
namespace res {
class CProfile;
}
namespace tcl {
class IInterpreter;
}

namespace symedit {
class CSeDocument;

// The design-database library manager: connects to a library folder.
class CKELMARManager {
 public:
  // True when the library folder exists; the flag is kept for callers.
  bool connect(const std::string& path, int flag);
  void setLibrary(const std::string& path) { library_ = path; }
  const std::string& library() const { return library_; }

 private:
  std::string library_;
};

// A new manager; `error` stays empty (there is nothing that can fail).
std::shared_ptr<CKELMARManager> createKELMARManager(cpp::KGenericNotifier& notifier, tcl::IInterpreter& interpreter,
                                                    std::string& error);

// The partitions of the library (its sub-folders, sorted); false with the
// reason when the library folder cannot be read.
bool get_partitions(const std::string& library, int parentKind, std::vector<std::string>& partitions,
                    std::string& error);

// <library>/<partition>/<name>.sym, the name made safe as a file name.
std::string prepare_symbol_file(const std::string& library, const std::string& partition, const std::string& name);

// Lock files: <symbol file>.lock, created exclusively, holding the instance
// id, the process id, the user and the host. A lock whose process no longer
// exists on this host counts as free.
bool is_symbol_locked(const std::string& symbolFile);
bool is_symbol_locked_by_current_editor(const std::string& symbolFile);
// Takes the lock (true when this editor holds it already); false when
// another editor holds it or the file cannot be made.
bool lock_symbol(const std::string& symbolFile);
// Removes this editor's lock (or a stale one); true when no lock of this
// editor is left.
bool unlock_symbol(const std::string& symbolFile);

// The session backups of a library: $XDG_STATE_HOME/Orbelle/symedit/backup/<key>
// (else $HOME/.local/state/...), the key "standalone" for no library, else
// the kind-free hash of the library path that instance ids use.
std::string get_backup_directory(const std::string& library);
// <backup directory>/<document key>/<document key>.smb of the document.
std::string get_backup_file(const std::string& library, const CSeDocument& document);
// Writes the document's active symbol to its backup file, carrying its file
// name and partition; false with the reason.
bool write_backup(const std::string& library, const CSeDocument& document, std::string& error);
// The same into the file given (its folder is made when missing).
bool write_backup_file(const CSeDocument& document, const std::string& file, std::string& error);
// Writes a backup of every modified document of the instance (what the
// window's autosave runs); the number written.
int backup_modified_documents();
// Opens a backup file as a new document: modified, with the file name and
// partition the backup carries. False (the error raised) when it does not read.
bool exec_symedit_restoresymbol(const std::string& backupFile);

// The library modes. Each is a no-op when the instance has that mode,
// library, project and flow already; open documents always stay open.
// Design database: flow 7 when the flag is true, else 4.
bool exec_symedit_setmode_kelmar(const std::string& library, const std::string& project, bool keepSchematicFlow);
// Design-database library: flow 4.
bool exec_symedit_setmode_kelmarlmc(const std::string& library, const std::string& parentDirectory);
// Parent-tool library: flow 7.
bool exec_symedit_setmode_lmc(const std::string& library);

// Opens the symbol <name> of the partition of the current library (the
// parent-tool form takes its lock; a symbol locked by another editor does
// not open). False, with the error raised, when it does not open.
bool exec_symedit_opensymbol_kelmar(const std::string& partition, const std::string& name, bool freeze);
bool exec_symedit_opensymbol_lmc(const std::string& partition, const std::string& name, bool freeze);
// A new symbol <name> in the partition; false (the error raised) when the
// partition does not exist or holds that symbol already. An empty partition
// makes a symbol of the library without a partition (the library folder
// must exist); saving it asks for one.
bool exec_symedit_newsymbol_kelmar(const std::string& partition, const std::string& name);
bool exec_symedit_newsymbol_lmc(const std::string& partition, const std::string& name);

// The open document of that partition and name, or null.
CSeDocument* FindOpenedDocument(const std::string& partition, const std::string& name);

// The parent tool's configuration: the profile's [SymbolView] section,
// written to <library>/symedit.cfg through a temporary file.
std::string get_config_file(const std::string& library);
bool save_lm_config(res::CProfile& profile, const std::string& resourceFile, const std::string& configFile);

// The init script's hooks: the Tcl procedures lm_on_close (library,
// partition, symbol) and lm_on_rename (library, partition, old name, new
// name) run when the script defines them; otherwise nothing happens.
void fire_lm_on_close_tcl_command(CSeDocument& document, const std::string& library, const std::string& partition,
                                  const std::string& symbol);
void fire_lm_on_rename_tcl_command(CSeDocument& document, const std::string& library, const std::string& oldName,
                                   const std::string& newName, const std::string& partition);

}  // namespace symedit
