// Writing the netlist files of a run.
#include "hdl/output_writer.h"

#include <port/path.h>
#include <port/temporary_files.h>
#include <port/textfile.h>
#include <verinet/program.h>
#include <verinet/run_context.h>
#include <verinet/text_utils.h>

#include "hdl/settings_file.h"

namespace kelmar2hdl {

CHDLOutputWriter::CHDLOutputWriter(std::string outputPath, bool multiFile, std::string databasePath,
                                   ErrorCallback error, const CNetlistLog& log)
    : m_outputPath(std::move(outputPath)),
      m_databasePath(std::move(databasePath)),
      m_error(std::move(error)),
      m_log(log),
      m_multiFile(multiFile) {}

CHDLOutputWriter::~CHDLOutputWriter() = default;

void CHDLOutputWriter::AddModuleFile(const std::string& name, std::string text) {
  m_entries.push_back(ModuleFilePair{name, std::move(text)});
  m_names.insert(name);
  // A held module stands before every later one in the netlist.
  m_netlistTakesModules = false;
}

void CHDLOutputWriter::AddSeparateModuleFile(const std::string& name, const std::string& text) {
  m_entries.push_back(ModuleFilePair{name, text, true});
  m_names.insert(name);
}

bool CHDLOutputWriter::StreamTarget(ModuleFilePair& entry) {
  if (!m_multiFile && !m_netlistTakesModules) return false;
  // The output path is looked at once: with -mf there is a module a level.
  if (!m_targetReady) {
    if (!TargetProblem().empty()) return false;
    m_targetReady = true;
    // The same in every file of the run: made once.
    m_header = GetFileHeader();
    m_preamble = GetPreamble();
  }
  if (m_multiFile) {
    entry.queued = m_staged.Queue(EntryPath(entry.name));
    return true;
  }
  if (!m_netlist) {
    m_netlist = std::make_unique<port::AtomicFile>(m_outputPath, m_staged);
    if (!m_netlist->IsOpen()) {
      m_netlist.reset();
      return false;
    }
    m_netlist->Write(m_header);
  }
  m_netlist->Write(m_preamble);
  return true;
}

void CHDLOutputWriter::StreamModuleFile(const std::string& name, const std::function<void(const TextSink&)>& write) {
  ModuleFilePair entry{name};
  if (!StreamTarget(entry)) {
    write([&entry](std::string_view piece) { entry.text.append(piece); });
    if (!m_multiFile) m_netlistTakesModules = false;
  } else if (entry.queued != ModuleFilePair::kNotQueued) {
    // The text goes to the file's thread in pieces of a good size: a small
    // module in one, a large one in many, none of them held long.
    constexpr std::size_t kPiece = 256 * 1024;
    std::string text;
    text.reserve(m_header.size() + m_preamble.size() + 1024);
    text += m_header;
    text += m_preamble;
    write([&](std::string_view piece) {
      text.append(piece);
      if (text.size() < kPiece) return;
      m_staged.Append(std::move(text));
      text = std::string();
    });
    m_staged.Append(std::move(text), true);
    entry.streamed = true;
  } else {
    write([file = m_netlist.get()](std::string_view piece) { file->Write(piece); });
    entry.streamed = true;
  }
  m_entries.push_back(std::move(entry));
  m_names.insert(name);
}

void CHDLOutputWriter::SetModuleFile(const std::string& name, const std::string& text) {
  if (!HasModuleFile(name)) return;
  for (ModuleFilePair& entry : m_entries) {
    if (entry.name == name) {
      entry.text = text;
      return;
    }
  }
}

bool CHDLOutputWriter::HasModuleFile(const std::string& name) const { return m_names.count(name) != 0; }

std::string CHDLOutputWriter::EntryName(const std::string& moduleName) const {
  std::string name = port::SafeFileName(moduleName);
  while (HasModuleFile(name)) name.insert(0, "v");
  return name;
}

void CHDLOutputWriter::Report(const std::string& text) { m_log.Print(m_error ? m_error(text) : text); }

std::string CHDLOutputWriter::TargetProblem() {
  const std::string& path = m_outputPath;
  if (m_multiFile) {
    if (m_folderStaged) return std::string();
    if (PathExists(path) && !IsDirectory(path))
      return "cannot create output folder " + path + " because a file with the same name already exists";
    // A new folder (or one this run made and left empty) is filled under a
    // temporary name and renamed into place with its files at the end: it
    // appears whole, and thousands of module files cost one rename.
    const bool ours = verinet::CurrentRunContext().Get<NewOutputFolder>().path == path;
    const std::string parent = DirectoryOf(path);
    // A folder a killed run was filling beside it goes, whether or not this
    // run fills one.
    const std::string beside = parent.empty() ? "." : parent;
    if (!path.empty() && PathExists(beside)) port::RemoveStaleTemporaries(beside);
    if (!PathExists(path)) {
      if (!parent.empty() && !PathExists(parent)) CreateDirectories(parent);
      m_folderStaged = m_staged.StageFolder(path, false);
      if (m_folderStaged) return std::string();
      CreateDirectories(path);
    } else if (ours && IsDirectory(path)) {
      m_folderStaged = m_staged.StageFolder(path, true);
      if (m_folderStaged) return std::string();
    }
    if (path.empty() || !IsDirectory(path)) return "cannot create output folder " + path;
    return std::string();
  }
  if (path.empty()) return "cannot create output file because no output path is given (-out)";
  if (PathExists(path) && IsDirectory(path))
    return "cannot create output file " + path + " because a folder with the same name already exists";
  return std::string();
}

bool CHDLOutputWriter::CheckTarget() {
  const std::string problem = TargetProblem();
  if (problem.empty()) return true;
  Report(problem);
  return false;
}

std::string CHDLOutputWriter::EntryPath(const std::string& name) const {
  return CombinePath(m_multiFile ? m_outputPath : DirectoryOf(m_outputPath), name + "." + GetFileExtension());
}

// One result file, through a temporary file, staged.
bool CHDLOutputWriter::WriteFile(const std::string& path, const std::vector<std::string_view>& parts) {
  port::AtomicFile file(path, m_staged);
  if (!file.IsOpen()) {
    m_log.Info("Cannot open " + path + ": " + file.Error() + "\n");
    return false;
  }
  for (const std::string_view part : parts) file.Write(part);
  return StageFile(file, path);
}

bool CHDLOutputWriter::StageFile(port::AtomicFile& file, const std::string& path) {
  m_log.Info("Writing " + path + "\n");
  if (m_staged.Take(file)) return true;
  Report("cannot write " + path + ": " + file.Error());
  return false;
}

bool CHDLOutputWriter::WriteOutputFiles() {
  if (!CheckTarget()) return false;
  // Every queued module file written and closed.
  m_staged.Finish();
  bool written = true;
  const std::string header = GetFileHeader();
  const std::string preamble = GetPreamble();
  // The one netlist file is written from the entries' texts as they lie,
  // after the modules that went into it as they were made.
  std::vector<std::string_view> netlist;
  if (!m_multiFile && !m_netlist) netlist.push_back(header);
  for (ModuleFilePair& entry : m_entries) {
    if (!m_multiFile && !entry.separate) {
      if (entry.streamed) continue;
      if (m_netlist) {
        m_netlist->Write(preamble);
        m_netlist->Write(entry.text);
      } else {
        netlist.push_back(preamble);
        netlist.push_back(entry.text);
      }
      continue;
    }
    const std::string file = EntryPath(entry.name);
    CGenaratedFilesContainer::Instance().AddFile(file, "", "", "Exported");
    if (entry.queued != ModuleFilePair::kNotQueued) {
      // Staged as it was made.
      const port::AtomicFileSet::Outcome& outcome = m_staged.QueuedOutcome(entry.queued);
      if (!outcome.made) {
        m_log.Info("Cannot open " + file + ": " + outcome.error + "\n");
        written = false;
        continue;
      }
      m_log.Info("Writing " + file + "\n");
      if (!outcome.error.empty()) {
        Report("cannot write " + file + ": " + outcome.error);
        written = false;
      }
    } else if (!WriteFile(file, {header, preamble, entry.text})) {
      written = false;
    }
  }
  if (!m_multiFile) {
    CGenaratedFilesContainer::Instance().AddFile(m_outputPath, "", "", "Exported");
    if (m_netlist ? !StageFile(*m_netlist, m_outputPath) : !WriteFile(m_outputPath, netlist)) written = false;
  }
  // The files of a run are one set: with a file of it missing, none is put
  // in place. A new folder does not appear; in an existing one every old
  // file stays as it was.
  if (!written) {
    m_staged.Discard();
    return false;
  }
  // Every file made durable at once, then each renamed into place.
  if (!m_staged.Commit()) {
    Report("cannot write " + m_staged.FailedTarget() + ": " + m_staged.Error());
    written = false;
  }
  return written;
}

}  // namespace kelmar2hdl

namespace verinet {

CVerilogOutputWriter::CVerilogOutputWriter(std::string outputPath, bool multiFile, std::string databasePath,
                                           ErrorCallback error, const CNetlistLog& log, std::string timescale)
    : CHDLOutputWriter(std::move(outputPath), multiFile, std::move(databasePath), std::move(error), log),
      m_timescale(std::move(timescale)) {}

std::string CVerilogOutputWriter::GetFileHeader() const {
  return "// File : " + GetOutputPath() + "\n// Kelmar : " + GetDatabasePath() + "\n// By   : " + kTitle +
         ". Version " + kVersion + " " + kBuild + "\n// Verilog Netlist file\n\n";
}

std::string CVerilogOutputWriter::GetPreamble() const { return "`timescale " + m_timescale + "\n\n"; }

}  // namespace verinet
