// The bsc output streams, error scopes and the log console.
#include "editor/Streams.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <streambuf>
#include <system_error>

#include "cpp/notifier.h"
#include "editor/Interpreter.h"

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
    file_.open(folder / "symedit.log", std::ios::app | std::ios::binary);
    if (!file_) std::cerr << "cannot open the log file " << (folder / "symedit.log").string() << std::endl;
  }

  void write(const std::string& text, tcl::EOutput) override {
    if (!file_.is_open()) return;
    file_ << text;
    file_.flush();
  }

 private:
  std::ofstream file_;
};

}  // namespace

std::unique_ptr<tcl::IConsole> create_log_console(const std::string& dir) {
  return std::make_unique<LogConsole>(dir);
}

}  // namespace symedit
