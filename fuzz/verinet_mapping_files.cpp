// Fuzz harness: verinet's reading of the model-mapping files. The bytes are
// both "sym/Models_Info.xml" and "sym/Instances_Info.xml" of a fresh
// temporary folder; one component of a fixed design is looked up (ports,
// generics, model names, compiled libraries), and the settings file that
// records what was found must parse as XML whatever the files held.
#include <hdl/model_lookup.h>
#include <hdl/names.h>
#include <hdl/settings_file.h>
#include <kelmar/Kelmar.h>
#include <libxml/parser.h>
#include <verinet/attributes.h>
#include <verinet/run_context.h>

#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

const std::string& DesignText() {
  static const std::string text = [] {
    Kelmar::DesignBuilder design;
    design.AddBlock("top").AddComp("U1", "s").Partition("lib").Attr("Part Number", "P")
        .Attr("VHDL Model", "work.m(rtl)").Attr("VHDL File", "m.v");
    return design.ToJson();
  }();
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string folder = (std::filesystem::temp_directory_path() / "verinet_mapping_XXXXXX").string();
  if (::mkdtemp(folder.data()) == nullptr) return 0;
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  std::filesystem::create_directory("sym");
  for (const char* name : {"sym/Models_Info.xml", "sym/Instances_Info.xml"})
    std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  {
    kelmar2hdl::SetObjectFactory(std::make_shared<verinet::CVerilogObjectFactory>());
    Kelmar::CDBPI db;
    db.OpenCDBFromText(DesignText(), "design.json");
    Kelmar::ContainerT<Kelmar::ISnapshot> snapshot;
    db.GetSnapshotByName("SkD", snapshot);
    InitUIDManager(snapshot);
    Kelmar::ListT<Kelmar::BlockInfo> blocks;
    snapshot->GetListBlocks(blocks);
    Kelmar::ContainerT<Kelmar::IBlock> block;
    snapshot->GetBlock(blocks[0].GetIndex(), block);
    Kelmar::IteratorT<Kelmar::IComp> comps;
    block->GetIterComps(comps);
    const ComponentModel model = GetComponentModel(*comps);
    std::string name;
    ReadInstancesInfo(*comps, true, "", name);
    CGenaratedFilesContainer& files = CGenaratedFilesContainer::Instance();
    for (const ModelGenericRecord& generic : model.generics) files.AddFile(generic.name, generic.value, generic.type, "x");
    for (const ModelPortRecord& port : model.ports) files.AddFile(port.pinName, port.portName, port.mode, "x");
    std::string error;
    if (files.WriteSettingsFile("settings.xml", error)) {
      xmlDoc* parsed = xmlReadFile("settings.xml", nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
      if (parsed == nullptr) std::abort();  // the settings file must always parse
      xmlFreeDoc(parsed);
    }
  }
  verinet::ResetRunContext();
  std::filesystem::current_path(previous);
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return 0;
}
