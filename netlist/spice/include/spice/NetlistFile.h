#pragma once
// NetlistFile: the netlist as the writer writes it and the passes rewrite it.
// Every text goes to a temporary file beside the netlist (port::AtomicFile);
// a pass reads the text finished before it (ReadPath) and writes the next
// one; only close() renames the last text over the netlist. A failed write at
// any step thus leaves the netlist that was there before the run untouched.
// The writers send many short pieces: they gather in a buffer of the stream's
// own and reach the file in large blocks. A text may be opened with a line
// filter, which rewrites it line by line on its way to the file, so that a
// pass that only looks one line ahead needs no second reading of the file.
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "port/textfile.h"

class NetlistFile : public std::ostream {
 public:
  NetlistFile();
  ~NetlistFile() override;
  NetlistFile(const NetlistFile&) = delete;
  NetlistFile& operator=(const NetlistFile&) = delete;

  // Rewrites a text line by line as it is written. Line() gets every line as
  // port::ReadLine reads it back (no line end, one carriage return dropped;
  // text behind the last line end is a line too); End() is called once when
  // the text is finished. Both append what goes to the file to `out`.
  class LineFilter {
   public:
    virtual ~LineFilter() = default;
    virtual void Line(std::string_view line, std::string& out) = 0;
    virtual void End(std::string& out) = 0;
  };

  // Starts a new text of the netlist `path`, leaving the text finished last
  // readable until this one is finished; false when the temporary file
  // cannot be created (Error() says why). With a `filter` (which must live
  // until the text is finished) the file gets what the filter makes of it.
  bool open(const std::string& path, LineFilter* filter = nullptr);
  // True while a text is being written.
  bool is_open() const { return writing_ != nullptr; }
  // Ends the text being written: every write checked, flushed and closed; it
  // becomes the finished text. False (and the text dropped) on any failure.
  // True when nothing is being written.
  bool Finish();
  // The file that holds the netlist's latest text: the finished one, or
  // `path` itself when nothing was written in this run.
  std::string ReadPath(const std::string& path) const;
  // Finish, then rename the finished text over the netlist. True when there
  // was nothing to rename.
  bool close();
  // Drops every text not yet renamed.
  void Discard();
  // Appends `text` as operator<< does, without its formatting steps: the
  // writers send millions of short pieces.
  NetlistFile& Put(std::string_view text) {
    if (!good()) {
      setstate(std::ios::failbit);
    } else if (rdbuf()->sputn(text.data(), static_cast<std::streamsize>(text.size())) !=
               static_cast<std::streamsize>(text.size())) {
      setstate(std::ios::badbit);
    }
    return *this;
  }
  // The system's reason for the last failure.
  const std::string& Error() const { return error_; }

 private:
  class Buffer;
  std::unique_ptr<port::AtomicFile> writing_;
  std::unique_ptr<Buffer> buffer_;  // in front of writing_ while a text is written
  std::unique_ptr<port::AtomicFile> finished_;
  std::string error_;
};
