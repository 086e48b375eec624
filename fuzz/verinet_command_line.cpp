// Fuzz harness: verinet's command line. The bytes are split at NUL into
// arguments; each is parsed as options and as a signal name, and the
// -generics_filter value goes through the generics settings.
#include <verinet/options.h>
#include <verinet/run_context.h>
#include <verinet/signal_name.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> args{"verinet"};
  std::string current;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      args.push_back(current);
      current.clear();
    } else {
      current += static_cast<char>(data[i]);
    }
  }
  args.push_back(current);
  std::vector<const char*> argv;
  for (const std::string& arg : args) {
    argv.push_back(arg.c_str());
    const SSignalName name(arg);
    if (name.d_width > 0 && name.d_width < 64) {
      for (SBitIterator it(name.d_first, name.d_second, name.d_width); it.IsNot(it.End()); it.Next()) {
      }
    }
  }
  {
    KELMARToolsUtils::CCmdLineParser parser;
    SNetlistOptions options;
    const auto result = BuildOptionTable(static_cast<int>(argv.size()), argv.data(), parser, options);
    if (result.success) {
      CGenericsSettings::Instance().Configure(true, options.IsGiven(parser, kOptGenericsFilter),
                                             options.Value(kOptGenericsFilter));
      PortTypeMap map;
      BuildPortTypeMap(map, options);
    }
    parser.PrintUsage();
  }
  verinet::ResetRunContext();
  return 0;
}
