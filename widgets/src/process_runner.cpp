// Running a program with its output in a log file while the user interface
// stays alive.
#include <QCoreApplication>
#include <QProcess>
#include <iostream>
#include <optional>

#include "port/textfile.h"
#include "widgets/connector.h"
#include "widgets/convert.h"
#include "widgets/tools.h"

namespace qtu {

namespace {

constexpr int kWaitSliceMs = 20;

// A process whose standard output and error go to one log file, written as
// they arrive and put in place once the process has ended.
class CProcess : public QProcess {
 public:
  explicit CProcess(const std::string& logPath) : connector_(this) {
    if (!logPath.empty()) log_.emplace(logPath);
    connector_.connect(this, "2readyReadStandardOutput()", &CProcess::readStdout);
    connector_.connect(this, "2readyReadStandardError()", &CProcess::readStderr);
    connector_.connect(this, "2finished(int,QProcess::ExitStatus)", &CProcess::exited);
  }

  // Puts the log in place; false (with the reason on standard error) when it
  // could not be written.
  bool commitLog() {
    if (!log_ || log_->Commit()) return true;
    std::cerr << log_->Target() << ": " << log_->Error() << std::endl;
    return false;
  }

 private:
  void write(const QByteArray& bytes) {
    if (!bytes.isEmpty() && log_ && log_->IsOpen())
      log_->Write(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  }
  void readStdout() { write(readAllStandardOutput()); }
  void readStderr() { write(readAllStandardError()); }
  // Output that arrived last is not lost.
  void exited() {
    readStdout();
    readStderr();
  }

  KConnector<CProcess> connector_;
  std::optional<port::AtomicFile> log_;
};

}  // namespace

bool runProcess(const std::vector<std::string>& argv, const std::string& logPath) {
  if (argv.empty()) return false;
  CProcess process(logPath);
  QStringList arguments;
  for (std::size_t i = 1; i < argv.size(); ++i) arguments << toQString(argv[i]);
  process.start(toQString(argv.front()), arguments);
  if (!process.waitForStarted(-1)) return false;
  while (process.state() != QProcess::NotRunning) {
    if (QCoreApplication::instance() != nullptr) QCoreApplication::processEvents();
    process.waitForFinished(kWaitSliceMs);
  }
  process.commitLog();
  return true;
}

}  // namespace qtu
