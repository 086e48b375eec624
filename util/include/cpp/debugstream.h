#pragma once
// Diagnostic output of the symbol programs: four process-wide streams that
// collect text line by line and hand each completed line (text ending in LF)
// to an exchangeable sink. dbg() and log() append to the files named by
// _NVX_DBG_FILE and _NVX_LOG_FILE (nothing when unset); out() (standard
// output) and console() (standard error: there is no debugger channel here)
// drop everything until SetSink enables them. Debug output never fails.
#include <memory>
#include <ostream>
#include <string>

namespace cpp {

class IDebugStream {
 public:
  virtual ~IDebugStream() = default;
  virtual void Write(const std::string& text) = 0;
};

// Standard error.
struct SConsoleStream : IDebugStream {
  void Write(const std::string& text) override;
};

// The file named by an environment variable, opened for appending for each
// write and closed again; the text is dropped when the variable is unset.
struct SFileStream : IDebugStream {
  explicit SFileStream(std::string variableName) : variable(std::move(variableName)) {}
  void Write(const std::string& text) override;
  std::string variable;
};

// A standard stream it does not own.
struct SStdStream : IDebugStream {
  explicit SStdStream(std::ostream* target) : stream(target) {}
  void Write(const std::string& text) override;
  std::ostream* stream;
};

class messagebuf;

class debugstream : public std::ostream {
 public:
  debugstream();  // no sink, disabled
  // Takes the sink over.
  debugstream(IDebugStream* sink, bool enabled);
  // Hands pending text to the sink (when enabled), then deletes it.
  ~debugstream() override;
  // Replaces (and deletes) the sink, and sets the flag.
  void SetSink(IDebugStream* sink, bool enabled);

 private:
  std::unique_ptr<messagebuf> buffer_;
};

debugstream& dbg();      // _NVX_DBG_FILE
debugstream& log();      // _NVX_LOG_FILE
debugstream& out();      // standard output, disabled until SetSink
debugstream& console();  // standard error, disabled until SetSink

// "<what><detail> failed at  <file> line : <line>" as one line on dbg().
void ReportFailure(const std::string& what, const std::string& detail, const std::string& file, unsigned line);
// Empties the file the variable names (nothing when unset).
void ResetDebugFile(const std::string& variableName);
void ResetDbgFile();
void ResetLogFile();
bool SetDbgFile(const std::string& fileName);
bool SetLogFile(const std::string& fileName);

}  // namespace cpp
