// Libraries, partitions, library modes, locks, backups and the parent
// tool's configuration and hooks.
#include "editor/Library.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cpp/environment.h"
#include "cpp/path.h"
#include "cpp/tcl.h"
#include "edif/tempfile.h"
#include "editor/Document.h"
#include "editor/FileMode.h"
#include "editor/Host.h"
#include "editor/Instance.h"
#include "editor/Interpreter.h"
#include "editor/Settings.h"
#include "editor/SymbolFile.h"
#include "port/path.h"
#include "port/process.h"
#include "port/unique_fd.h"
#include "port/textfile.h"

namespace fs = std::filesystem;

namespace symedit {

namespace {

// Internal attributes of a backup: where its symbol is kept.
constexpr const char* kBackupFile = "$$Internal___SymeditFile";
// Both attributes are written by write_backup_file and taken out again by
// exec_symedit_restoresymbol, under the owner kInternalOwner. A name or owner changed in one place
// only would leave them behind in the restored symbol.
constexpr const char* kBackupPartition = "$$Internal___SymeditPartition";
constexpr int kInternalOwner = 1;

// The error_code overload keeps a missing or unreadable path from throwing; such a path is simply
// no directory, and neither is an empty one.
bool IsDirectory(const std::string& path) {
  std::error_code error;
  return !path.empty() && fs::is_directory(path, error);
}

// What a lock file holds.
struct LockInfo {
  // The fields stand in the order of the lines in the file, which lock_symbol writes and ReadLock
  // reads. The id is what tells one editor's lock from another's.
  std::string id;
  long pid = 0;
  std::string user;
  std::string host;
};

// The lock sits beside its symbol: "io/buf.sym" is locked by "io/buf.sym.lock".
std::string LockPath(const std::string& symbolFile) { return symbolFile + ".lock"; }

// What reading a lock file found.
enum class LockRead { kNone, kRead, kUnreadable };

// A lock file is four short lines; anything past the first 4 KB is not read.
// It is opened without blocking and read only when it is a regular file: a
// FIFO, a device or a folder of that name, or a lock that cannot be read,
// is unreadable, and counts as held by somebody else.
LockRead ReadLock(const std::string& symbolFile, LockInfo& info) {
  const std::string path = LockPath(symbolFile);
  int fd;
  do fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  while (fd < 0 && errno == EINTR);
  // Only a missing file or folder means that there is no lock. Other failures, such as a denied
  // permission, must not pass for a free symbol.
  if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? LockRead::kNone : LockRead::kUnreadable;
  // Owns the descriptor from here on, so that each return below closes it.
  const port::UniqueFd file(fd);
  struct stat status;
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) return LockRead::kUnreadable;
  std::string text(4096, '\0');
  std::size_t size = 0;
  // A read may deliver less than was asked for, so it is repeated until the end of the file or a
  // full buffer. An interrupted read is tried again and does not count as a failure.
  while (size < text.size()) {
    const ssize_t got = ::read(fd, text.data() + size, text.size() - size);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return LockRead::kUnreadable;
    if (got == 0) break;
    size += static_cast<std::size_t>(got);
  }
  text.resize(size);
  std::istringstream lines(text);
  std::string pid;
  std::getline(lines, info.id);
  std::getline(lines, pid);
  std::getline(lines, info.user);
  std::getline(lines, info.host);
  // A missing or non-numeric pid becomes 0, which IsLive takes for a dead process when the host is
  // this one. An empty lock file also has an empty host, so on a host with a name it counts as
  // live.
  info.pid = std::strtol(pid.c_str(), nullptr, 10);
  return LockRead::kRead;
}

// A lock whose process is gone on this host does not count.
bool IsLive(const LockInfo& info) {
  if (info.host != port::HostName()) return true;  // cannot tell: it counts
  // This test has to come before kill(), where 0 and negative numbers address process groups
  // instead of one process.
  if (info.pid <= 0) return false;
  // Signal 0 delivers nothing and only asks whether the process exists. EPERM means that it does
  // exist but belongs to another user, so the lock still counts.
  return ::kill(static_cast<pid_t>(info.pid), 0) == 0 || errno == EPERM;
}

// The id that lock files are written with and compared to; empty when there is no instance.
std::string CurrentId() {
  CSeInstance* instance = CSeInstance::get();
  return instance == nullptr ? std::string() : instance->symeditIdGet();
}

std::string StateHome() {
  // A variable that is set but empty counts as unset, and the folder under the home directory is
  // used.
  if (const char* state = std::getenv("XDG_STATE_HOME"); state != nullptr && *state != '\0') return state;
  return cpp::GetHomeDir() + "/.local/state";
}

// A partition or symbol name as part of a backup key: '%', '@', '/', '\' and
// the control characters become "%" and two hex digits, so that different
// names never give the same key (each backup has a folder of its own).
void AppendKeyPart(std::string& key, const std::string& part) {
  static const char kHex[] = "0123456789ABCDEF";
  for (const char c : part) {
    // The byte must be unsigned: a UTF-8 byte of 128 or more could be negative as a plain char,
    // would pass for a control character and would index kHex out of range. For '/', 0x2F, the two
    // digits are kHex[2] and kHex[15], giving "%2F".
    const auto byte = static_cast<unsigned char>(c);
    if (c == '%' || c == '@' || c == '/' || c == '\\' || byte < 32 || byte == 127) {
      key += '%';
      key += kHex[byte >> 4];
      key += kHex[byte & 15];
    } else {
      key += c;
    }
  }
}

// The key of a document's backup, one path component: its name, or its
// partition, '@' and its name.
std::string BackupKey(const CSeDocument& document) {
  std::string key;
  // Since '@' within a name is escaped, the one added here can only be the separator. Partition
  // "io" and name "a/b" give "io@a%2Fb"; without a partition the key is just "a%2Fb".
  if (!document.PartitionGet().empty()) {
    AppendKeyPart(key, document.PartitionGet());
    key += '@';
  }
  AppendKeyPart(key, document.NameGet());
  // A '.' is never escaped otherwise, nor is a name a lone '%'.
  if (key == ".") return "%2E";
  // Left as they are, "." and ".." would name the backup folder itself or its parent instead of a
  // folder within it.
  if (key == "..") return "%2E%2E";
  return key.empty() ? "%" : key;
}

std::string Library() {
  CSeInstance* instance = CSeInstance::get();
  return instance == nullptr ? std::string() : instance->libDefaultPathGet();
}

// Sets the mode; a no-op when the instance has it already.
bool SetMode(const std::string& library, const std::string& project, int flow) {
  CSeInstance* instance = CSeInstance::get();
  if (instance == nullptr) return false;
  if (instance->libDefaultPathGet() == library && instance->defaultSkProjectGet() == project &&
      instance->flowGet() == flow)
    return true;
  instance->libDefaultPathSet(library);
  instance->defaultSkProjectSet(project);
  instance->flowSet(flow);
  return true;
}

// With lock set, a symbol held by another editor is refused before anything is opened, and the
// lock is taken only once the symbol has been opened, so a failed open leaves no new lock behind.
// Without it, lock files are neither looked at nor written.
bool OpenFromPartition(const std::string& partition, const std::string& name, bool freeze, bool lock) {
  const std::string file = prepare_symbol_file(Library(), partition, name);
  if (lock && is_symbol_locked(file) && !is_symbol_locked_by_current_editor(file)) {
    raise_error("Symbol " + name + " is edited(locked) by another user");
    return false;
  }
  std::string error;
  if (!OpenSymbolFile(file, name, freeze, error)) {
    raise_error(error);
    return false;
  }
  // Relies on OpenSymbolFile having made the opened symbol the active document; the partition and
  // the lock are recorded on that one.
  CSeDocument& document = *CSeInstance::get()->getActiveDocument();
  document.PartitionSet(partition);
  // The document is told of the lock file only when lock_symbol succeeded, so it does not record a
  // lock that this editor failed to get.
  if (lock && lock_symbol(file)) document.LockFileSet(file);
  return true;
}

bool NewInPartition(const std::string& partition, const std::string& name) {
  const std::string library = Library();
  // Without a partition the symbol belongs to the library as a whole; saving
  // it asks for its partition.
  if (partition.empty()) {
    if (!IsDirectory(library)) {
      raise_error("there is no library " + library);
      return false;
    }
    return exec_symedit_newsymbol(name);
  }
  const std::string folder = (fs::path(library) / partition).string();
  if (!IsDirectory(folder)) {
    raise_error("there is no partition " + partition + " in library " + library);
    return false;
  }
  std::error_code error;
  // Looks for the same path that opening would use, and before the document is created, so that a
  // refusal leaves no new document behind.
  if (fs::exists(prepare_symbol_file(library, partition, name), error)) {
    raise_error("symbol " + name + " exists already in partition " + partition);
    return false;
  }
  if (!exec_symedit_newsymbol(name)) return false;
  // exec_symedit_newsymbol is given no partition, so it is set afterwards on the document that has
  // just become active.
  CSeInstance::get()->getActiveDocument()->PartitionSet(partition);
  return true;
}

// Calls a Tcl procedure that the parent tool may have defined. Without an instance, an interpreter
// or such a procedure nothing happens.
void FireHook(const char* procedure, const std::vector<std::string>& arguments) {
  CSeInstance* instance = CSeInstance::get();
  tcl::IInterpreter* interpreter = instance == nullptr ? nullptr : instance->tclGet();
  if (interpreter == nullptr) return;
  tcl::CObject defined;
  // "info procs" answers with an empty result when no procedure has that name. The question is
  // asked quietly, as a hook that is not defined is no error; the call of the hook itself reports
  // its errors.
  if (!interpreter->Evaluate(std::string("info procs ") + procedure, &defined, tcl::kEvalQuiet) ||
      defined.StringGet().empty())
    return;
  std::string script = procedure;
  // Quoting keeps each argument one Tcl word, even if it is empty or holds blanks or brackets.
  for (const std::string& argument : arguments) script += " " + cpp::TclQuote(argument);
  interpreter->Evaluate(script, nullptr, tcl::kEvalReport);
}

}  // namespace

// Connecting opens nothing: a library is accepted when its path is an existing directory, and the
// number plays no part.
bool CKELMARManager::connect(const std::string& path, int) { return IsDirectory(path); }

// Does not fail: the error is cleared and a manager is returned in each case. The notifier and the
// interpreter are not used.
std::shared_ptr<CKELMARManager> createKELMARManager(cpp::KGenericNotifier&, tcl::IInterpreter&, std::string& error) {
  error.clear();
  return std::make_shared<CKELMARManager>();
}

bool get_partitions(const std::string& library, int, std::vector<std::string>& partitions, std::string& error) {
  partitions.clear();
  std::error_code code;
  // With an error_code the constructor does not throw; a folder that cannot be opened is reported
  // through the code and turned into the message below.
  fs::directory_iterator it(library, code);
  if (library.empty() || code) {
    error = "cannot read library " + library + (code ? ": " + code.message() : std::string());
    return false;
  }
  for (; it != fs::directory_iterator(); it.increment(code)) {
    if (code) break;
    // The partitions are the direct subfolders of the library; plain files beside them are left
    // out.
    if (it->is_directory(code)) partitions.push_back(it->path().filename().string());
  }
  // A directory is listed in no particular order, so sorting is what gives callers a stable list.
  std::sort(partitions.begin(), partitions.end());
  return true;
}

// Builds the path that opening, locking and the check for an existing symbol have in common.
// Partition "io" and name "buf" in "/lib" give "/lib/io/buf.sym", provided SafeFileName leaves
// both names as they are.
std::string prepare_symbol_file(const std::string& library, const std::string& partition, const std::string& name) {
  return (fs::path(library) / port::SafeFileName(partition) / (port::SafeFileName(name) + ".sym")).string();
}

// True for this editor's own lock too; a caller that wants to know about others also asks
// is_symbol_locked_by_current_editor, as OpenFromPartition does. A stale lock counts as none.
bool is_symbol_locked(const std::string& symbolFile) {
  LockInfo info;
  const LockRead read = ReadLock(symbolFile, info);
  return read == LockRead::kUnreadable || (read == LockRead::kRead && IsLive(info));
}

bool is_symbol_locked_by_current_editor(const std::string& symbolFile) {
  LockInfo info;
  // A lock that cannot be read has no known id, so it is never taken for this editor's own.
  return ReadLock(symbolFile, info) == LockRead::kRead && IsLive(info) && info.id == CurrentId();
}

bool lock_symbol(const std::string& symbolFile) {
  // The exclusive create decides between two editors; a lock file already
  // there is removed only when it was read and found stale, then the create
  // is tried once more.
  int fd = ::open(LockPath(symbolFile).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0 && errno == EEXIST) {
    LockInfo info;
    const LockRead read = ReadLock(symbolFile, info);
    if (read == LockRead::kUnreadable) return false;  // held, and not ours to remove
    // A live lock with this editor's id counts as success, so locking the same symbol twice does
    // no harm. The file is left as it is.
    if (read == LockRead::kRead && IsLive(info)) return info.id == CurrentId();
    std::error_code ignored;
    fs::remove(LockPath(symbolFile), ignored);
    fd = ::open(LockPath(symbolFile).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  }
  // Reached when the folder cannot be written to, for example, or when another editor created its
  // lock between the removal and the second try.
  if (fd < 0) return false;
  std::error_code ignored;
  const std::string text =
      CurrentId() + "\n" + std::to_string(::getpid()) + "\n" + cpp::GetUserName() + "\n" + port::HostName() + "\n";
  const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::close(fd);
  // A lock file that is only partly written is removed, since its missing lines could make other
  // editors take the symbol for held.
  if (!written) fs::remove(LockPath(symbolFile), ignored);
  return written;
}

// True also when there was nothing to remove or the lock is another editor's; only a failed
// removal gives false. A stale lock is removed whoever wrote it.
bool unlock_symbol(const std::string& symbolFile) {
  LockInfo info;
  const LockRead read = ReadLock(symbolFile, info);
  if (read != LockRead::kRead) return true;                 // none, or not ours to remove
  if (IsLive(info) && info.id != CurrentId()) return true;  // not ours to remove
  std::error_code error;
  fs::remove(LockPath(symbolFile), error);
  return !error;
}

std::string get_backup_directory(const std::string& library) {
  // Symbols edited without a library share one folder, while a library gets a folder named after
  // the hash of its path.
  const std::string key = library.empty() ? "standalone" : library_path_hash(library);
  return (fs::path(StateHome()) / "Orbelle" / "symedit" / "backup" / key).string();
}

std::string get_backup_file(const std::string& library, const CSeDocument& document) {
  const std::string key = BackupKey(document);
  return (fs::path(get_backup_directory(library)) / key / (key + ".smb")).string();
}

bool write_backup_file(const CSeDocument& document, const std::string& file, std::string& error) {
  const edif::CSymbol* symbol = document.activeSymbolPtr();
  if (symbol == nullptr) {
    error = "no active symbol";
    return false;
  }
  // The internal attributes go onto a copy, so the open document is neither changed nor saved with
  // them.
  const std::shared_ptr<edif::CSymbol> copy = edif::copySymbol(*symbol);
  edif::CAttributes& attributes = copy->GetAttributes();
  attributes.insertAttribute(edif::CAttribute(kBackupFile, document.FileNameGet(), kInternalOwner, 0, false, 0));
  attributes.insertAttribute(edif::CAttribute(kBackupPartition, document.PartitionGet(), kInternalOwner, 0, false, 0));
  std::error_code code;
  // Folders that exist already are no error here, so a repeated backup of the same document
  // passes.
  fs::create_directories(fs::path(file).parent_path(), code);
  if (code) {
    error = "cannot create folder " + fs::path(file).parent_path().string() + ": " + code.message();
    return false;
  }
  return WriteSymbolFile(*copy, file, error);
}

bool write_backup(const std::string& library, const CSeDocument& document, std::string& error) {
  return write_backup_file(document, get_backup_file(library, document), error);
}

// Returns how many backups were written. A document whose backup fails is reported and skipped, so
// that one failure does not cost the others their backup.
int backup_modified_documents() {
  CSeInstance* instance = CSeInstance::get();
  if (instance == nullptr) return 0;
  int written = 0;
  for (CSeDocument* document : instance->documentsGet().documents()) {
    if (!document->modified()) continue;
    std::string error;
    if (write_backup(instance->libDefaultPathGet(), *document, error))
      ++written;
    else
      raise_error(error);
  }
  return written;
}

bool exec_symedit_restoresymbol(const std::string& backupFile) {
  CSeInstance* instance = CSeInstance::get();
  IHost* host = instance == nullptr ? nullptr : instance->hostGet();
  std::string error;
  // Without a host the file is not read at all; the null symbol then leads to the same error as an
  // unreadable file.
  std::shared_ptr<edif::CSymbol> symbol = host == nullptr ? nullptr : ReadSymbolFile(backupFile, error);
  if (symbol == nullptr) {
    raise_error("cannot restore symbol from " + backupFile + (error.empty() ? "" : " (" + error + ")"));
    return false;
  }
  edif::CAttributes& attributes = symbol->GetAttributes();
  // Reads an internal attribute and erases it, so that a later save of the restored symbol does
  // not carry it along. An absent attribute gives an empty string.
  const auto take = [&](const char* name) {
    const edif::CAttribute* attribute = attributes.getAttribute(name, kInternalOwner);
    // The value is copied before the erase, because the attribute it comes from may be gone
    // afterwards.
    std::string value = attribute == nullptr ? std::string() : attribute->GetValue();
    attributes.eraseAttribute(name, kInternalOwner);
    return value;
  };
  const std::string file = take(kBackupFile);
  const std::string partition = take(kBackupPartition);
  // A symbol without a name is called after the backup file, without folder and extension.
  if (symbol->NameGet().empty()) symbol->NameSet(cpp::GetFileStem(cpp::NormalizePath(backupFile)));
  CSeDocument* document = AddSymbolDocument(std::move(symbol));
  if (document == nullptr) return false;
  document->FileNameSet(file);
  document->PartitionSet(partition);
  // The flag is set when the backup recorded a file or a partition; a symbol that was never saved
  // has neither.
  document->AddedFlagSet(!file.empty() || !partition.empty());
  // The restored content has not been saved to the symbol's own file. Marking it modified also
  // lets backup_modified_documents pick it up again.
  document->markModified();
  return true;
}

bool exec_symedit_setmode_kelmar(const std::string& library, const std::string& project, bool keepSchematicFlow) {
  // The database flow is the rule here; the schematic flow is set only when the caller asks to
  // keep it.
  return SetMode(library, project, keepSchematicFlow ? se::kFlowSchematic : se::kFlowDatabase);
}

// The second argument is not used: the project stays as it is, and only the library and the
// database flow are set.
bool exec_symedit_setmode_kelmarlmc(const std::string& library, const std::string&) {
  CSeInstance* instance = CSeInstance::get();
  return instance != nullptr && SetMode(library, instance->defaultSkProjectGet(), se::kFlowDatabase);
}

// Like the mode above, keeps the current project, but with the schematic flow.
bool exec_symedit_setmode_lmc(const std::string& library) {
  CSeInstance* instance = CSeInstance::get();
  return instance != nullptr && SetMode(library, instance->defaultSkProjectGet(), se::kFlowSchematic);
}

bool exec_symedit_opensymbol_kelmar(const std::string& partition, const std::string& name, bool freeze) {
  // Opens without locks, in contrast to exec_symedit_opensymbol_lmc, which refuses symbols that
  // another editor holds.
  return OpenFromPartition(partition, name, freeze, false);
}

bool exec_symedit_opensymbol_lmc(const std::string& partition, const std::string& name, bool freeze) {
  return OpenFromPartition(partition, name, freeze, true);
}

bool exec_symedit_newsymbol_kelmar(const std::string& partition, const std::string& name) {
  return NewInPartition(partition, name);
}

bool exec_symedit_newsymbol_lmc(const std::string& partition, const std::string& name) {
  return NewInPartition(partition, name);
}

CSeDocument* FindOpenedDocument(const std::string& partition, const std::string& name) {
  CSeInstance* instance = CSeInstance::get();
  return instance == nullptr ? nullptr : instance->documentsGet().findByPartition(partition, name);
}

std::string get_config_file(const std::string& library) { return (fs::path(library) / "symedit.cfg").string(); }

// Writes the text of the one section SymbolConfig::kSection, not the whole profile. The result
// comes from Commit, so a failed write is reported as false.
bool save_lm_config(res::CProfile& profile, const std::string&, const std::string& configFile) {
  port::AtomicFile file(configFile);
  if (!file.IsOpen()) return false;
  file.Write(profile.SectionText(SymbolConfig::kSection));
  return file.Commit();
}

void fire_lm_on_close_tcl_command(CSeDocument&, const std::string& library, const std::string& partition,
                                  const std::string& symbol) {
  FireHook("lm_on_close", {library, partition, symbol});
}

void fire_lm_on_rename_tcl_command(CSeDocument&, const std::string& library, const std::string& oldName,
                                   const std::string& newName, const std::string& partition) {
  // The hook gets the partition before the two names, an order that differs from this function's
  // own parameters. Existing Tcl procedures depend on it.
  FireHook("lm_on_rename", {library, partition, oldName, newName});
}

}  // namespace symedit
