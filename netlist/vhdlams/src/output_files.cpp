// The run's output files: safe unique names, atomic writes, reported failures.
#include "vhdlams/output_files.h"

#include <cstdio>
#include <filesystem>
#include <iostream>

#include "port/path.h"
#include "vhdlams/messages.h"

namespace vhdlams {

namespace {

void ReportWriteFailure(const std::string& target, const std::string& error) {
  PrintText(FormatText("Error: Failed to write file %s: %s\n", {target, error}));
}

// Message 24 with the reason after the path, as a write failure gives it.
void ReportOpenFailure(const std::string& path, const std::string& error) {
  PrintMessage(kMsgCannotOpenFile, {error.empty() ? path : path + ": " + error});
}

// Where the text of a file that could not be created goes: nowhere (never
// to standard output, where it would pass for output of the program).
std::ostream& DroppedText() {
  static std::ostream dropped(nullptr);
  return dropped;
}

}  // namespace

bool CommitOrReport(port::AtomicFile& file) {
  if (file.Commit()) return true;
  ReportWriteFailure(file.Target(), file.Error());
  return false;
}

OutputFiles::~OutputFiles() = default;

namespace {

// The path as message 24 names it: in full.
std::string FullPath(const std::string& path) {
  std::error_code ignored;
  const std::filesystem::path full = std::filesystem::absolute(path, ignored);
  return full.empty() ? path : full.lexically_normal().string();
}

}  // namespace

std::string OutputFiles::PathFor(std::string_view fileName, bool ownFile) {
  if (const auto found = pathByName_.find(fileName); found != pathByName_.end() && !ownFile) return found->second;
  const std::string safe = port::SafeFileName(fileName);
  std::string path = folder_ + "/" + safe;
  if (pathsTaken_.count(path)) {
    const std::size_t dot = safe.rfind('.');
    const std::string stem = dot == std::string::npos || dot == 0 ? safe : safe.substr(0, dot);
    const std::string extension = stem.size() == safe.size() ? "" : safe.substr(dot);
    for (int n = 1;; ++n) {
      path = folder_ + "/" + stem + "_" + std::to_string(n) + extension;
      if (!pathsTaken_.count(path)) break;
    }
  }
  pathsTaken_.insert(path);
  pathByName_.try_emplace(std::string(fileName), path);
  return path;
}

void OutputFiles::Abandon(OutputStream stream) {
  const Slot& slot = stream == OutputStream::kConfiguration && !configurationShares_ ? configuration_ : vhdl_;
  if (slot.file) abandoned_.insert(slot.file->Target());
}

bool OutputFiles::Finish(std::unique_ptr<port::AtomicFile>& file) {
  if (!file) return true;
  if (abandoned_.count(file->Target())) {
    file->Discard();
    file.reset();
    return true;
  }
  const bool written = finished_->Take(*file);
  if (!written) Report(file->Target(), file->Error());
  file.reset();
  return written;
}

void OutputFiles::Report(const std::string& target, const std::string& error) {
  ReportWriteFailure(target, error);
  failed_ = true;
}

bool OutputFiles::Open(OutputStream stream, std::string_view fileName, bool keep, bool ownFile) {
  Slot& slot = stream == OutputStream::kVhdl ? vhdl_ : configuration_;
  if (slot.file) {
    if (const auto kept = kept_.find(slot.path); kept != kept_.end() && kept->second == nullptr) {
      kept->second = std::move(slot.file);  // parked until it is opened again or the run ends
    } else {
      Finish(slot.file);
    }
  }
  slot.path = PathFor(fileName, ownFile);
  currentPath_ = slot.path;
  if (const auto kept = kept_.find(slot.path); kept != kept_.end()) {
    if (kept->second) kept->second->Discard();
    kept_.erase(kept);
  }
  if (keep) kept_.emplace(slot.path, nullptr);
  slot.file = std::make_unique<port::AtomicFile>(slot.path);
  slot.openFailed = !slot.file->IsOpen();
  if (slot.openFailed) {
    ReportOpenFailure(FullPath(slot.path), slot.file->Error());
    slot.file.reset();
    if (keep) kept_.erase(slot.path);
    failed_ = true;
    return false;
  }
  return true;
}

std::unique_ptr<port::AtomicFile> OutputFiles::OpenSideFile(std::string_view fileName) {
  auto file = std::make_unique<port::AtomicFile>(PathFor(fileName));
  if (file->IsOpen()) return file;
  ReportOpenFailure(FullPath(file->Target()), file->Error());
  failed_ = true;
  return nullptr;
}

std::ostream& OutputFiles::Out(OutputStream stream) {
  Slot& slot = stream == OutputStream::kConfiguration && !configurationShares_ ? configuration_ : vhdl_;
  if (slot.file) return slot.file->Out();
  return slot.openFailed ? DroppedText() : std::cout;
}

bool OutputFiles::FinishAll(bool keep) {
  Finish(vhdl_.file);
  Finish(configuration_.file);
  for (auto& [path, file] : kept_) Finish(file);
  kept_.clear();
  // The files of a run are one set: a run that failed anywhere (a file not
  // written, a design it could not netlist) puts none of them in place, so
  // that the old files stay together as they were.
  if (failed_ || !keep) {
    finished_->Discard();
    failed_ = true;
  } else if (!finished_->Commit()) {
    Report(finished_->FailedTarget(), finished_->Error());
  }
  finished_ = std::make_unique<port::AtomicFileSet>();
  return !failed_;
}

}  // namespace vhdlams
