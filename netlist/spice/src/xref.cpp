// The cross-reference file ".xrf" (switch -x): written beside the design
// before the netlist is written, holding its version line.
#include <sys/stat.h>

#include <string>

#include <port/path.h>
#include <port/textfile.h>
#include <spice/CSpiceGen.h>

bool CSpiceGen::OpenCrossReference(const std::string& designName) {
  return !settings.writeCrossReference || CreateCrossReferenceFile(designName);
}

bool CSpiceGen::CreateCrossReferenceFile(std::string path) {
  // The design argument may name a folder with either separator.
  const std::string fileName = port::ToSlashes(path) + ".xrf";
  const std::size_t slash = fileName.rfind('/');
  if (slash != std::string::npos && slash > 0) {
    // One folder level is created; an existing folder or a missing parent is no error.
    ::mkdir(fileName.substr(0, slash).c_str(), 0777);
  }
  if (port::WriteFileAtomically(fileName, "V 2 0 0\n")) return true;
  ReportWriteFailure(fileName);
  return false;
}
