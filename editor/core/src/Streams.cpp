// The bsc output streams, error scopes and the log console.
#include "editor/Streams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <streambuf>
#include <system_error>

#include "cpp/notifier.h"
#include "editor/Interpreter.h"
#include "port/unique_fd.h"

namespace bsc {

namespace {

// Gathers text and hands it on at each line end and at each flush.
class LineBuffer final : public std::streambuf {
 public:
  explicit LineBuffer(tcl::EOutput kind) : kind_(kind) {}

  void Bind(tcl::IInterpreter* interpreter) {
    sync();
    interpreter_ = interpreter;
  }

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    pending_.push_back(traits_type::to_char_type(c));
    if (c == '\n') sync();
    return c;
  }
  std::streamsize xsputn(const char* text, std::streamsize size) override {
    pending_.append(text, static_cast<std::size_t>(size));
    if (pending_.find('\n') != std::string::npos) sync();
    return size;
  }
  int sync() override {
    if (pending_.empty()) return 0;
    std::string text;
    text.swap(pending_);
    if (interpreter_ == nullptr) {
      std::ostream& stream = kind_ == tcl::EOutput::kInfo ? std::cout : std::cerr;
      stream << text;
      stream.flush();
    } else if (kind_ == tcl::EOutput::kInfo) {
      interpreter_->WriteInfo(text);
    } else if (kind_ == tcl::EOutput::kError) {
      interpreter_->WriteError(text);
    } else {
      interpreter_->WriteWarning(text);
    }
    return 0;
  }

 private:
  tcl::EOutput kind_;
  tcl::IInterpreter* interpreter_ = nullptr;
  std::string pending_;
};

// The streams live for the whole process (never destroyed, so that text
// written during static destruction still goes somewhere).
struct Streams {
  LineBuffer outBuffer{tcl::EOutput::kInfo};
  LineBuffer errBuffer{tcl::EOutput::kError};
  LineBuffer warnBuffer{tcl::EOutput::kWarning};
  std::ostream out{&outBuffer};
  std::ostream err{&errBuffer};
  std::ostream warn{&warnBuffer};
};

Streams& TheStreams() {
  static Streams* streams = new Streams;
  return *streams;
}

}  // namespace

std::ostream& cout = TheStreams().out;
std::ostream& cerr = TheStreams().err;
std::ostream& cwarn = TheStreams().warn;

void bind_streams(tcl::IInterpreter* interpreter) {
  Streams& s = TheStreams();
  s.outBuffer.Bind(interpreter);
  s.errBuffer.Bind(interpreter);
  s.warnBuffer.Bind(interpreter);
}

void close_streams() {
  Streams& s = TheStreams();
  s.out.flush();
  s.err.flush();
  s.warn.flush();
  bind_streams(nullptr);
}

CErrorsMessagesAutoScope::CErrorsMessagesAutoScope(cpp::KGenericNotifier& notifier, tcl::IInterpreter& interpreter)
    : notifier_(notifier), interpreter_(interpreter) {
  interpreter_.BeginGathering();
}

CErrorsMessagesAutoScope::~CErrorsMessagesAutoScope() {
  if (interpreter_.EndGathering()) notifier_.Notify("ErrorsAndWarningsCollected", nullptr);
}

bool CErrorsMessagesAutoScope::gaher_errors_warnings(const tcl::IInterpreter& interpreter) {
  return interpreter.IsGathering();
}

}  // namespace bsc

namespace symedit {

namespace {

class LogConsole final : public tcl::IConsole {
 public:
  explicit LogConsole(const std::string& dir) {
    std::error_code error;
    const std::filesystem::path folder(dir);
    if (dir.empty()) {
      std::cerr << "cannot create the log folder: no folder given" << std::endl;
      return;
    }
    std::filesystem::create_directories(folder, error);
    if (error || !std::filesystem::is_directory(folder)) {
      std::cerr << "cannot create the log folder " << dir << (error ? ": " + error.message() : "") << std::endl;
      return;
    }
    Open((folder / "symedit.log").string());
  }

  void write(const std::string& text, tcl::EOutput) override {
    // A log that cannot take the text (a full disk) does not stop the run.
    for (std::size_t done = 0; file_.IsOpen() && done < text.size();) {
      const ssize_t written = ::write(file_.Get(), text.data() + done, text.size() - done);
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) break;
      done += static_cast<std::size_t>(written);
    }
  }

 private:
  // Only a regular file its owner may write is a log: the name is opened
  // without following a link (a link could lead the run's output anywhere)
  // and without waiting (a FIFO would hold the run until a reader came), then
  // checked for its type and write permission; anything else is left alone
  // and the run goes on without a log.
  void Open(const std::string& path) {
    port::UniqueFd fd(::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, 0666));
    const int reason = errno;
    struct stat st {};
    if (!fd.IsOpen() && reason != ELOOP && reason != ENXIO && reason != EISDIR) {
      std::cerr << "cannot open the log file " << path << ": " << std::strerror(reason) << std::endl;
      return;
    }
    if (!fd.IsOpen() || ::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) {
      std::cerr << "the log file " << path << " is not a regular file; no log is written" << std::endl;
      return;
    }
    // The read-only flag holds for every user, root too, as for result files.
    if ((st.st_mode & S_IWUSR) == 0) {
      std::cerr << "the log file " << path << " is read-only; no log is written" << std::endl;
      return;
    }
    ::fcntl(fd.Get(), F_SETFL, ::fcntl(fd.Get(), F_GETFL) & ~O_NONBLOCK);
    file_ = std::move(fd);
  }

  port::UniqueFd file_;
};

}  // namespace

std::unique_ptr<tcl::IConsole> create_log_console(const std::string& dir) {
  return std::make_unique<LogConsole>(dir);
}

}  // namespace symedit
