/*
 * Provides output streams that gather text and pass it on to a replaceable sink. What is written
 * with << lands in a messagebuf, which calls the sink's Write when a write ends with LF or the
 * stream is flushed. The sinks write to stderr, to a standard stream or to a file named by an
 * environment variable. Four shared streams are created on first use, and the file variables can
 * be set and their files emptied through the functions at the end.
 */
#include "cpp/debugstream.h"

#include <cstdio>
#include <iostream>
#include <streambuf>

#include "cpp/environment.h"

namespace cpp {

namespace {
const char kDbgVariable[] = "_NVX_DBG_FILE";
const char kLogVariable[] = "_NVX_LOG_FILE";
}  // namespace

void SConsoleStream::Write(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

// The variable is looked up and the file opened anew for each write, so a changed name takes
// effect with the next message. If the variable is unset or the file can't be opened, the text is
// dropped silently.
void SFileStream::Write(const std::string& text) {
  std::string name;
  if (!GetEnv(variable, name)) return;
  std::FILE* file = std::fopen(name.c_str(), "a");
  if (file == nullptr) return;
  std::fwrite(text.data(), 1, text.size(), file);
  std::fclose(file);
}

void SStdStream::Write(const std::string& text) {
  if (stream) stream->write(text.data(), static_cast<std::streamsize>(text.size())).flush();
}

// Collects text and hands it to the sink whenever a write ends with LF.
class messagebuf : public std::streambuf {
 public:
  messagebuf(IDebugStream* sink, bool enabled) : sink_(sink), enabled_(enabled) {}
  ~messagebuf() override { Flush(); }

  // The buffer owns the sink and deletes the previous one. Text still waiting is kept and goes to
  // the new sink at the next flush.
  void SetSink(IDebugStream* sink, bool enabled) {
    sink_.reset(sink);
    enabled_ = enabled;
  }

 protected:
  // The buffer never sets up a put area, so single characters arrive here; passing them to xsputn
  // gives them the same LF rule.
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::eof();
    const char ch = traits_type::to_char_type(c);
    xsputn(&ch, 1);
    return traits_type::not_eof(c);
  }

  std::streamsize xsputn(const char* text, std::streamsize n) override {
    // A disabled stream drops the text but reports it as written, so that the stream does not go
    // into a failed state.
    if (!enabled_) return n;
    text_.append(text, static_cast<std::size_t>(n));
    // Only the last character counts: "a\nb" waits as a whole until a later write ends with LF or
    // the stream is flushed.
    if (n > 0 && text[n - 1] == '\n') Flush();
    return n;
  }

  std::streambuf* setbuf(char*, std::streamsize n) override {
    if (n > 0) text_.reserve(static_cast<std::size_t>(n));
    return this;
  }

  int sync() override {
    Flush();
    return 0;
  }

 private:
  void Flush() {
    if (!enabled_ || text_.empty() || !sink_) return;
    sink_->Write(text_);
    text_.clear();
  }

  std::string text_;
  std::unique_ptr<IDebugStream> sink_;
  bool enabled_;
};

debugstream::debugstream() : debugstream(nullptr, false) {}

debugstream::debugstream(IDebugStream* sink, bool enabled)
    : std::ostream(nullptr), buffer_(std::make_unique<messagebuf>(sink, enabled)) {
  // The base class is constructed before buffer_ exists, hence with a null buffer, which sets
  // badbit. Attaching the real buffer here also clears that state.
  rdbuf(buffer_.get());
}

debugstream::~debugstream() {
  // Detach first, so that the stream never points at a freed buffer; the buffer's destructor then
  // delivers any text left over.
  rdbuf(nullptr);
  buffer_.reset();
}

void debugstream::SetSink(IDebugStream* sink, bool enabled) { buffer_->SetSink(sink, enabled); }

debugstream& dbg() {
  static debugstream stream(new SFileStream(kDbgVariable), true);
  return stream;
}

debugstream& log() {
  static debugstream stream(new SFileStream(kLogVariable), true);
  return stream;
}

debugstream& out() {
  static debugstream stream(new SStdStream(&std::cout), false);
  return stream;
}

debugstream& console() {
  static debugstream stream(new SConsoleStream, false);
  return stream;
}

void ReportFailure(const std::string& what, const std::string& detail, const std::string& file, unsigned line) {
  // std::endl supplies the LF that sends the gathered pieces to the sink.
  dbg() << what << detail << " failed at  " << file << " line : " << line << std::endl;
}

void ResetDebugFile(const std::string& variableName) {
  std::string name;
  if (!GetEnv(variableName, name)) return;
  // Opening with "w" empties the file, or creates it if it is missing.
  if (std::FILE* file = std::fopen(name.c_str(), "w")) std::fclose(file);
}

void ResetDbgFile() { ResetDebugFile(kDbgVariable); }
void ResetLogFile() { ResetDebugFile(kLogVariable); }
// An empty name makes SetEnv remove the variable, which stops the file output of dbg().
bool SetDbgFile(const std::string& fileName) { return SetEnv(kDbgVariable, fileName); }
bool SetLogFile(const std::string& fileName) { return SetEnv(kLogVariable, fileName); }

}  // namespace cpp
