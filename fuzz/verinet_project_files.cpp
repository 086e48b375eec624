// Fuzz harness: verinet's project file and pin-type component file (-pincomp),
// read from a file in a fresh temporary folder.
#include <dossette/CDossette.h>
#include <verinet/project.h>
#include <verinet/run_context.h>

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // mkdtemp replaces the six X in place, so the template must be a writable string; afterwards it
  // holds the real folder name.
  std::string folder = (std::filesystem::temp_directory_path() / "verinet_project_XXXXXX").string();
  if (::mkdtemp(folder.data()) == nullptr) return 0;
  const std::string file = folder + "/project.prj";
  // The stream is a temporary: it is flushed and closed at the end of this statement, before the
  // readers below open the file.
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  const pfwrp::CDossette project(file);
  std::string value;
  project.GetProjectValue("Kelmar", "KelmarDir", value);
  project.GetProjectValue("TavelElecDesignInfo", "MirexGeneratedHDLDir", value);
  std::string problem;
  // The same file is now read in the second format, whatever the project reader made of it.
  GetPinTypeTable().LoadPinComponentFile(file, problem);
  GetPinTypeTable().Find("lib:and2");
  verinet::ResetRunContext();
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return 0;
}
