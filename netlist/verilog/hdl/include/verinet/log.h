#pragma once
// verinet's only message sink. Print writes to the standard output and to the
// log file; Info writes to the log file when one is set, else to the
// standard output; under -quiet neither writes anything. Callers pass whole
// lines: the log adds no line ends.
//
// The log file is a result file: its text goes to a temporary file beside it
// and replaces the file only when the run closes the log (Close), so a failed
// write leaves the previous log as it was. Copies share the file.
#include <memory>
#include <string>

namespace port {
class AtomicFile;
}

class CNetlistLog {
 public:
  // The log of the run (no file, not quiet until the run sets them).
  static CNetlistLog& Instance();

  CNetlistLog();
  ~CNetlistLog();
  CNetlistLog(const CNetlistLog&);
  CNetlistLog& operator=(const CNetlistLog&);

  // Starts the log file at `path` (empty now; an existing file is replaced
  // when the log is closed). When it cannot be created (a device, FIFO or
  // folder, or a read-only file, at the path) the log has no file, and Close
  // reports it. A file set before is closed first.
  void SetLogFile(const std::string& path);
  const std::string& GetLogFile() const;
  void SetQuiet(bool quiet);
  bool IsQuiet() const;

  void AppendToLogFile(const std::string& text);
  void AppendCallback(const std::string& text) { AppendToLogFile(text); }
  void Print(const std::string& text);
  void Info(const std::string& text);
  // Print of an error that does not end the run; the summary counts them.
  void PrintError(const std::string& text);
  int GetErrorCount() const;

  // Writes the log file out. False when a write failed (the previous file is
  // kept) or the file could not be created; `error` then holds the path and
  // the reason. True when no log file was asked for.
  bool Close(std::string& error);

 private:
  struct Shared;
  std::shared_ptr<Shared> m_shared;
};
