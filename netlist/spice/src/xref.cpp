// The cross-reference file ".xrf" (switch -x): written before the netlist,
// holding its version line.
#include <string>

#include <port/path.h>
#include <port/textfile.h>
#include <spice/CSpiceGen.h>

bool CSpiceGen::OpenCrossReference(const std::string& designName) {
  return !settings.writeCrossReference || CreateCrossReferenceFile(designName);
}

bool CSpiceGen::CreateCrossReferenceFile(std::string path) {
  // The design name as typed names one file, through the rule that names the
  // netlist: never a folder of its own, never a place above the project.
  // The file goes where the netlist goes.
  std::string fileName = port::SafeFileName(path) + ".xrf";
  if (!settings.outputFolder.empty()) fileName = port::ToSlashes(settings.outputFolder + "/" + fileName);
  port::AtomicFile file(fileName);
  file.Write("V 2 0 0\n");
  if (file.Commit()) return true;
  ReportWriteFailure(fileName, file.Error());
  return false;
}
