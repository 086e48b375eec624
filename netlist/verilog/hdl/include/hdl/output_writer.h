#pragma once
// The output writer: collects the text of every module of the run and at its
// end writes one netlist file (the annotated modules beside it in files of
// their own) or, with -mf or -sephdl, one file per module in the output
// folder. Every file goes to a temporary file renamed over the target, so
// a failed run leaves no half-written netlist. Lines end with LF.
//
// A large module's text need not be held whole: StreamModuleFile hands it
// to its file (the netlist file, or with -mf the module's own) as it is
// made, and WriteOutputFiles puts that file in place with the others. With
// -mf the module files are created and written on threads of the staged
// set while the next module is made.
//
// Entry names become file names: they are made safe (port::SafeFileName)
// and unique ("v" put in front while the name is taken) by EntryName.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include <port/textfile.h>
#include <verinet/log.h>

namespace kelmar2hdl {

// The -mf output folder when this run made it (empty before anything is
// written into it); "" when the run found it.
struct NewOutputFolder {
  std::string path;
};

// Receives a text in pieces, in order.
using TextSink = std::function<void(std::string_view)>;

struct ModuleFilePair {
  std::string name;
  std::string text{};
  bool separate = false;  // a file of its own even in one-file mode
  bool streamed = false;  // the text went to its file as it was made
  // With -mf: the number of the streamed text's file among those queued in
  // the staged set (written on its threads, not yet in place), or none.
  static constexpr std::size_t kNotQueued = static_cast<std::size_t>(-1);
  std::size_t queued = kNotQueued;
};

class CHDLOutputWriter {
 public:
  using ErrorCallback = std::function<std::string(const std::string&)>;

  CHDLOutputWriter(std::string outputPath, bool multiFile, std::string databasePath, ErrorCallback error,
                   const CNetlistLog& log);
  virtual ~CHDLOutputWriter();

  virtual std::string GetFileHeader() const = 0;
  virtual std::string GetPreamble() const = 0;
  virtual std::string GetFileExtension() const = 0;

  void AddModuleFile(const std::string& name, std::string text);
  void AddSeparateModuleFile(const std::string& name, const std::string& text);
  // An entry whose text `write` makes and hands, in pieces, to the sink it
  // is given. The pieces go straight into the entry's file when it can take
  // them now: with -mf the module's own file; in one-file mode the netlist
  // file, when every module entry before this one went there too. Otherwise
  // (and when a file cannot be opened yet) the text is held as AddModuleFile
  // holds it. Either way WriteOutputFiles writes or puts in place the files
  // in entry order, with the same messages.
  void StreamModuleFile(const std::string& name, const std::function<void(const TextSink&)>& write);
  // The first entry of that name gets the text (none: nothing happens). For
  // an entry added with its text (AddModuleFile), not a streamed one.
  void SetModuleFile(const std::string& name, const std::string& text);
  bool HasModuleFile(const std::string& name) const;
  const std::vector<ModuleFilePair>& GetEntries() const { return m_entries; }

  // The entry name for a module name: made a safe file name, then "v" put in
  // front while an entry has that name.
  std::string EntryName(const std::string& moduleName) const;

  // Writes the files. False when the output path cannot be used (nothing is
  // written then) or a file could not be written (the others are); the
  // reason has been reported.
  bool WriteOutputFiles();

  const std::string& GetOutputPath() const { return m_outputPath; }
  const std::string& GetDatabasePath() const { return m_databasePath; }

 private:
  // Why the output path cannot be used ("" when it can); with -mf the
  // output folder is made here.
  std::string TargetProblem();
  bool CheckTarget();
  void Report(const std::string& text);
  // The file of an entry of its own.
  std::string EntryPath(const std::string& name) const;
  // Whether a streamed entry's pieces go to a file now (with -mf its file
  // is queued in the staged set; otherwise they go to m_netlist).
  bool StreamTarget(ModuleFilePair& entry);
  // One result file of the texts in order, staged. False (reported) when it
  // could not be created or written.
  bool WriteFile(const std::string& path, const std::vector<std::string_view>& parts);
  // Closes a written file and stages it to be put in place with the others
  // (StagedFiles); false (reported) when a write or the close failed.
  bool StageFile(port::AtomicFile& file, const std::string& path);

  std::string m_outputPath;
  std::string m_databasePath;
  ErrorCallback m_error;
  CNetlistLog m_log;
  bool m_multiFile;
  std::vector<ModuleFilePair> m_entries;
  std::unordered_set<std::string> m_names;
  // One-file mode: the netlist file once a module went into it as it was
  // made, and whether the next module may still go there so (every module
  // entry before it did).
  std::unique_ptr<port::AtomicFile> m_netlist;
  bool m_netlistTakesModules = true;
  bool m_targetReady = false;  // the output path was found usable (and its folder made)
  bool m_folderStaged = false;  // with -mf: the output folder is filled by the staged set and put in place
  std::string m_header;        // GetFileHeader() and GetPreamble(), once the target is ready
  std::string m_preamble;
  // Every file of the run, closed and waiting to be put in place together:
  // one sync for the set, not one per module file (-mf on a chain of 10,000
  // blocks writes 10,000 files).
  port::AtomicFileSet m_staged;
};

}  // namespace kelmar2hdl

namespace verinet {

class CVerilogOutputWriter : public kelmar2hdl::CHDLOutputWriter {
 public:
  CVerilogOutputWriter(std::string outputPath, bool multiFile, std::string databasePath, ErrorCallback error,
                       const CNetlistLog& log, std::string timescale);

  // "// File : ", "// Kelmar : ", "// By   : " lines, "// Verilog Netlist
  // file" and an empty line.
  std::string GetFileHeader() const override;
  // "`timescale <timescale>" and an empty line.
  std::string GetPreamble() const override;
  std::string GetFileExtension() const override { return "v"; }

 private:
  std::string m_timescale;
};

}  // namespace verinet
