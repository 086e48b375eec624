// Fuzz harness: the Verilog mapping configuration file (-cfg), read from a
// file in a fresh temporary folder. Its error messages go to standard error.
#include <hdl/config_file.h>

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string folder = (std::filesystem::temp_directory_path() / "verinet_cfg_XXXXXX").string();
  if (::mkdtemp(folder.data()) == nullptr) return 0;
  const std::string file = folder + "/map.cfg";
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  {
    const verinet::CVeriogQRTVConfigFileParser parser(file);
    std::string timescale = "1ns/1ns";
    parser.ApplyTimescale(timescale);
  }
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return 0;
}
