// The log of the run: console output and the log file.
#include "verinet/log.h"

#include <cstdio>
#include <utility>

#include <port/textfile.h>

#include "verinet/run_context.h"

// Run messages go to the console and, once a path is set, to a file that Close commits. All state
// sits in one Shared block, so copies of a log write to the same file and count the same errors.
// Print reaches both outputs, while Info prefers the file and uses the console only when there is
// none. Quiet mutes both outputs.
struct CNetlistLog::Shared {
  std::string path;
  bool quiet = false;
  int errors = 0;
  std::unique_ptr<port::AtomicFile> file;
  std::string refused;  // the log file that could not be opened, and why
};

CNetlistLog& CNetlistLog::Instance() { return verinet::CurrentRunContext().Get<CNetlistLog>(); }

CNetlistLog::CNetlistLog() : m_shared(std::make_shared<Shared>()) {}
CNetlistLog::~CNetlistLog() = default;
CNetlistLog::CNetlistLog(const CNetlistLog&) = default;
CNetlistLog& CNetlistLog::operator=(const CNetlistLog&) = default;

void CNetlistLog::SetLogFile(const std::string& path) {
  std::string ignored;
  // Settles the previous file first and leaves neither an open file nor a pending refusal, so at
  // most one of the two is set at a time.
  Close(ignored);
  m_shared->path.clear();
  if (path.empty()) return;
  auto file = std::make_unique<port::AtomicFile>(path);
  if (!file->IsOpen()) {
    // No log file: the messages go to the console, and Close reports it.
    m_shared->refused = path + ": " + file->Error();
    return;
  }
  m_shared->file = std::move(file);
  m_shared->path = path;
}

const std::string& CNetlistLog::GetLogFile() const { return m_shared->path; }
void CNetlistLog::SetQuiet(bool quiet) { m_shared->quiet = quiet; }
bool CNetlistLog::IsQuiet() const { return m_shared->quiet; }

void CNetlistLog::AppendToLogFile(const std::string& text) {
  if (m_shared->quiet || !m_shared->file) return;
  m_shared->file->Write(text);
}

void CNetlistLog::Print(const std::string& text) {
  if (!m_shared->quiet) std::fwrite(text.data(), 1, text.size(), stdout);
  AppendToLogFile(text);
}

void CNetlistLog::PrintError(const std::string& text) {
  // Counted ahead of the quiet test in Print, so muted errors still show in GetErrorCount.
  ++m_shared->errors;
  Print(text);
}

int CNetlistLog::GetErrorCount() const { return m_shared->errors; }

void CNetlistLog::Info(const std::string& text) {
  if (m_shared->file) {
    AppendToLogFile(text);
  } else if (!m_shared->quiet) {
    std::fwrite(text.data(), 1, text.size(), stdout);
  }
}

bool CNetlistLog::Close(std::string& error) {
  std::fflush(stdout);
  if (!m_shared->refused.empty()) {
    // Handing the text out empties it, so a refusal is reported once and the next Close returns
    // true.
    error = std::exchange(m_shared->refused, std::string());
    return false;
  }
  if (!m_shared->file) return true;
  std::unique_ptr<port::AtomicFile> file = std::move(m_shared->file);
  if (file->Commit()) return true;
  error = file->Target() + ": " + file->Error();
  return false;
}
