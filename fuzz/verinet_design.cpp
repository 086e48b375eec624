// Fuzz harness: verinet's extraction and Verilog writer on a design file
// (every block a start block, with -generics and -create_missing_models),
// and the grammars of the HDL file attributes on the same bytes. Nothing is
// written to disk; the log is quiet.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include <hdl/annotate.h>
#include <hdl/hdl_files.h>
#include <hdl/hierarchy.h>
#include <hdl/module_writer.h>
#include <hdl/names.h>
#include <hdl/output_writer.h>
#include <kelmar/Kelmar.h>
#include <verinet/attributes.h>
#include <verinet/blocks.h>
#include <verinet/log.h>
#include <verinet/modules.h>
#include <verinet/options.h>
#include <verinet/run_context.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Built from pointer and length because fuzzer bytes have no terminating NUL and may hold NULs
  // of their own, which then stay in the text.
  const std::string text(reinterpret_cast<const char*>(data), size);
  {
    std::string first;
    std::string second;
    ParseTopLevelName(text, first, second);
    for (const std::string& entry : SplitAtSeparators(text, ";")) {
      NHdl::CWelrunKelmarFileSupport record;
      NHdl::CWelrunKelmarFileSupport::Parse(entry, record);
    }
  }
  // The fuzzer calls this function many times in one process, so the run context is reset before a
  // design is read as well as after it.
  verinet::ResetRunContext();
  CNetlistLog::Instance().SetQuiet(true);
  Kelmar::CDBPI database;
  Kelmar::ContainerT<Kelmar::ISnapshot> snapshot;
  // The snapshot is asked for only once the text has opened as a design. Bytes refused by either
  // call skip the writer and have exercised just the grammars above.
  if (database.OpenCDBFromText(text, "design.json") && database.GetSnapshotByName("SkD", snapshot)) {
    InitUIDManager(snapshot);
    kelmar2hdl::SetObjectFactory(std::make_shared<verinet::CVerilogObjectFactory>());
    // The count handed to BuildOptionTable must match these three entries; a new option here needs
    // a higher count there.
    const char* argv[] = {"verinet", "-generics", "-create_missing_models"};
    KELMARToolsUtils::CCmdLineParser parser;
    SNetlistOptions options;
    BuildOptionTable(3, argv, parser, options);
    // The last two arguments tell whether -generics_filter was given and its value, so no filter
    // is in force here.
    CGenericsSettings::Instance().Configure(true, false, "");
    Kelmar::ListT<Kelmar::BlockInfo> blocks;
    snapshot->GetListBlocks(blocks);
    std::set<std::string> blockNames;
    HierarchyRoots roots;
    const Kelmar::ContainerT<Kelmar::IConfig> noConfig;
    for (const Kelmar::BlockInfo& info : blocks) {
      Kelmar::ContainerT<Kelmar::IBlock> block;
      snapshot->GetBlock(info.GetIndex(), block);
      Kelmar::ContainerT<Kelmar::IPath> path;
      GetBlockPath(path, snapshot, block, noConfig);
      roots.Add(block, path, blockNames, {}, true);
    }
    // Only Kelmar::Result is caught. An exception of another type leaves the function, and the
    // fuzzer reports it as a crash.
    try {
      ModuleList modules;
      BuildModules(modules, blocks, snapshot, blockNames, parser, options, CNetlistLog::Instance(), roots, noConfig);
      verinet::CVerilogOutputWriter writer("fuzz.v", false, "database", nullptr, CNetlistLog::Instance(), "1ns/1ns");
      const GlobalSignalsUnit globals = ChooseGlobalSignalsUnit(parser, options, modules);
      WriteModules(writer, blocks, modules, snapshot, blockNames, parser, options, "", roots, globals);
      kelmar2hdl::StubMultimap stubs;
      kelmar2hdl::WriteAnnotateModules(writer, stubs, roots, parser, options);
      WriteMergedModules(writer, stubs, parser, options, modules, globals);
      // When no unit was chosen the name is empty and a unit called GLOBALS stands in, so this
      // step runs for a design without a chosen unit too.
      WriteGlobalSignalsModule(globals.name.empty() ? GlobalSignalsUnit{"GLOBALS", true} : globals, false);
    } catch (const Kelmar::Result&) {
      // a block name the database cannot give ends the run, as in verinet
    }
  }
  verinet::ResetRunContext();
  return 0;
}
