// The netlist's texts in temporary files until the run renames the last one.
#include "spice/NetlistFile.h"

#include <cstring>
#include <streambuf>
#include <string_view>

// Gathers what the stream writes and hands it to the file a block at a time;
// a failed write shows when the file is closed.
class NetlistFile::Buffer : public std::streambuf {
 public:
  explicit Buffer(port::AtomicFile& file) : file_(file) { setp(data_, data_ + kSize); }
  void Drain() {
    if (pptr() != pbase()) file_.Write(std::string_view(pbase(), static_cast<std::size_t>(pptr() - pbase())));
    setp(data_, data_ + kSize);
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
        file_.Write(std::string_view(text, static_cast<std::size_t>(count)));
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
  port::AtomicFile& file_;
  char data_[kSize];
};

NetlistFile::NetlistFile() : std::ostream(nullptr) {}

NetlistFile::~NetlistFile() { Discard(); }

bool NetlistFile::open(const std::string& path) {
  if (writing_) Finish();
  writing_ = std::make_unique<port::AtomicFile>(path);
  if (!writing_->IsOpen()) {
    error_ = writing_->Error();
    writing_.reset();
    rdbuf(nullptr);
    setstate(std::ios::badbit);
    return false;
  }
  buffer_ = std::make_unique<Buffer>(*writing_);
  rdbuf(buffer_.get());
  clear();
  return true;
}

bool NetlistFile::Finish() {
  if (!writing_) return true;
  if (buffer_) buffer_->Drain();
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
