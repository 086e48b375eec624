// The netlist's texts in temporary files until the run renames the last one.
#include "spice/NetlistFile.h"

#include <cstring>
#include <streambuf>
#include <string>
#include <string_view>

// Gathers what the stream writes and hands it to the file a block at a time;
// a failed write shows when the file is closed. With a line filter, each
// block is cut into lines for the filter and what it makes of them goes to
// the file instead.
class NetlistFile::Buffer : public std::streambuf {
 public:
  Buffer(port::AtomicFile& file, LineFilter* filter) : file_(file), filter_(filter) { setp(data_, data_ + kSize); }
  void Drain() {
    if (pptr() != pbase()) Pass(pbase(), static_cast<std::size_t>(pptr() - pbase()));
    setp(data_, data_ + kSize);
  }
  // The last text: what is left of an unfinished line, then the filter's end.
  void End() {
    Drain();
    if (!filter_) return;
    if (!partial_.empty()) FilterLine(partial_);
    filter_->End(filtered_);
    WriteFiltered();
  }

 protected:
  int_type overflow(int_type c) override {
    Drain();
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
  }
  std::streamsize xsputn(const char* text, std::streamsize count) override {
    if (count > epptr() - pptr()) {
      Drain();
      if (count >= static_cast<std::streamsize>(kSize)) {
        Pass(text, static_cast<std::size_t>(count));
        return count;
      }
    }
    std::memcpy(pptr(), text, static_cast<std::size_t>(count));
    pbump(static_cast<int>(count));
    return count;
  }
  int sync() override {
    Drain();
    return 0;
  }

 private:
  static constexpr std::size_t kSize = 1 << 16;

  void Pass(const char* text, std::size_t count) {
    if (!filter_) {
      file_.Write(std::string_view(text, count));
      return;
    }
    // Whole lines are handed over in place; a line cut by the end of the
    // block waits in `partial_` for its rest.
    const char* end = text + count;
    while (text != end) {
      const char* lineEnd = static_cast<const char*>(std::memchr(text, '\n', static_cast<std::size_t>(end - text)));
      if (lineEnd == nullptr) {
        partial_.append(text, end);
        break;
      }
      if (partial_.empty()) {
        FilterLine(std::string_view(text, static_cast<std::size_t>(lineEnd - text)));
      } else {
        partial_.append(text, lineEnd);
        FilterLine(partial_);
        partial_.clear();
      }
      text = lineEnd + 1;
    }
    if (filtered_.size() >= kSize) WriteFiltered();
  }
  void FilterLine(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    filter_->Line(line, filtered_);
  }
  void WriteFiltered() {
    if (!filtered_.empty()) file_.Write(filtered_);
    filtered_.clear();
  }

  port::AtomicFile& file_;
  LineFilter* filter_;
  std::string partial_;   // the beginning of a line not yet ended
  std::string filtered_;  // what the filter made, not yet written
  char data_[kSize];
};

NetlistFile::NetlistFile() : std::ostream(nullptr) {}

NetlistFile::~NetlistFile() { Discard(); }

bool NetlistFile::open(const std::string& path, LineFilter* filter) {
  if (writing_) Finish();
  writing_ = std::make_unique<port::AtomicFile>(path);
  if (!writing_->IsOpen()) {
    error_ = writing_->Error();
    writing_.reset();
    rdbuf(nullptr);
    setstate(std::ios::badbit);
    return false;
  }
  buffer_ = std::make_unique<Buffer>(*writing_, filter);
  rdbuf(buffer_.get());
  clear();
  return true;
}

bool NetlistFile::Finish() {
  if (!writing_) return true;
  if (buffer_) buffer_->End();
  rdbuf(nullptr);
  buffer_.reset();
  // What went wrong on this stream (a write into nothing) counts as well.
  const bool ok = writing_->Close();
  if (!ok) {
    error_ = writing_->Error();
    writing_.reset();
    return false;
  }
  finished_ = std::move(writing_);
  return true;
}

std::string NetlistFile::ReadPath(const std::string& path) const {
  return finished_ ? finished_->TemporaryPath() : path;
}

bool NetlistFile::close() {
  if (!Finish()) return false;
  if (!finished_) return true;
  const bool ok = finished_->Commit();
  if (!ok) error_ = finished_->Error();
  finished_.reset();
  return ok;
}

void NetlistFile::Discard() {
  rdbuf(nullptr);
  buffer_.reset();
  writing_.reset();
  finished_.reset();
}
