#pragma once
// The start-up sequencer: once the framework and a host run, it sets the
// editor's mode, opens or creates the command line's symbols, runs the
// command text and the script, and in window runs first offers to restore
// the symbols of a session that ended abnormally.
#include <boost/noncopyable.hpp>
#include <memory>
#include <string>
#include <vector>

class QObject;
class QWidget;

namespace symedit {
class CSeInstance;
struct CommandLineOptions;

// What the command line asks the start-up to do.
struct SStartUpData {
  SStartUpData() = default;
  SStartUpData(CSeInstance* instance, const CommandLineOptions& options);
  SStartUpData(const SStartUpData&) = default;
  SStartUpData& operator=(const SStartUpData&) = default;
  virtual ~SStartUpData() = default;

  CSeInstance* instance = nullptr;  // not owned
  std::vector<std::string> names;
  bool newSymbol = false;
  std::string script;
  std::string command;
  std::string library;
  std::string partition;
  std::string parent;
  std::string symbolFile;
  std::string projectFile;
  bool freezeInterface = false;
};

class KStarter : private boost::noncopyable {
 public:
  explicit KStarter(const SStartUpData& data);
  virtual ~KStarter();

  // Window runs: the steps run once, at the application's first wake-up
  // ("guiThreadAwake()"), with the window as the parent of their questions.
  void start(QObject* application, QWidget* window);
  // Batch runs: opens the command line's symbols and runs the scripts; the
  // scripts' success.
  bool run();

  class Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// Restores the session backups of the library: each sub-folder's first
// file of extension "smb" (any case) opens as a modified symbol, and the
// sub-folder of each restored backup is removed; one that does not restore
// is kept and named on the warning stream. False when there is no backup
// folder.
bool RestoreSession(const std::string& backupDirectory);

}  // namespace symedit
