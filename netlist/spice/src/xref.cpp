// The cross-reference file ".xrf" (switch -x): created beside the design
// before the netlist is written, holding its version line.
#include <sys/stat.h>

#include <string>

#include <port/path.h>
#include <spice/CSpiceGen.h>

void CSpiceGen::OpenCrossReference(const std::string& designName) {
  if (settings.writeCrossReference) CreateCrossReferenceFile(designName);
}

void CSpiceGen::CreateCrossReferenceFile(std::string path) {
  // The design argument may name a folder with either separator.
  const std::string fileName = port::ToSlashes(path) + ".xrf";
  const std::size_t slash = fileName.rfind('/');
  if (slash != std::string::npos && slash > 0) {
    // One folder level is created; an existing folder or a missing parent is no error.
    ::mkdir(fileName.substr(0, slash).c_str(), 0777);
  }
  if (crossReference.is_open()) crossReference.close();
  crossReference.clear();
  crossReference.open(fileName, std::ios::out | std::ios::trunc);
  // A file that cannot be opened leaves the stream failed; the write is then lost.
  crossReference << "V 2 0 0\n";
  crossReference.flush();
}
