// The netlist's texts in temporary files until the run renames the last one.
#include "spice/NetlistFile.h"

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
  rdbuf(writing_->Out().rdbuf());
  clear();
  return true;
}

bool NetlistFile::Finish() {
  if (!writing_) return true;
  rdbuf(nullptr);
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
  writing_.reset();
  finished_.reset();
}
