// The wrapper file of a component whose simulation model is a SPICE
// subcircuit: its entity gets the architecture spice_subckt, which
// instantiates a component carrying the mixed-signal simulator's attributes
// that name the subcircuit and the file holding it.
#include "attributes.h"
#include "kelmar/Queries.h"
#include "port/path.h"
#include "port/text.h"
#include "vhdlams/VHDLgen.h"
#include "vhdlams/messages.h"

namespace vhdlams {
namespace {

// Columns taken up by the opening words, so that continuation lines start under the first
// association: "port map ( " is 4 + 1 + 3 + 1 + 1 + 1 = 11 characters. A change to the words
// written needs the same change here.
constexpr int kGenericMapWidth = 14;  // "generic map ( "
constexpr int kPortMapWidth = 11;     // "port map ( "

std::string FirstValue(const Kelmar::ListAttribute& list) {
  return list.IsEmpty() ? std::string() : list.GetFirst().GetValue().str();
}

// The length is tested first because size() - 4 of a shorter name would wrap round to a huge
// unsigned value and make substr throw.
bool EndsWithModelExtension(const std::string& name) {
  if (name.size() < 4) return false;
  const std::string_view last = std::string_view(name).substr(name.size() - 4);
  return last == ".mod" || last == ".MOD";
}

}  // namespace

// Returns the first library in the order of the list that defines the subcircuit, spelled as
// listed, or an empty string. A library is parsed when a search first reaches it and then kept in
// spiceLibraryFiles_, so later searches do not read it again.
std::string VHDLgen::SpiceLibraryHolding(const std::string& subcircuit) {
  for (const std::string& library : spiceLibraries) {
    auto [entry, added] = spiceLibraryFiles_.try_emplace(library);
    if (added) {
      entry->second = std::make_unique<CEatSpice>();
      entry->second->EatFile(port::ResolvePath(library), 0);
    }
    if (entry->second->FindSubcktByName(subcircuit)) return library;
  }
  return {};
}

// The Model attribute names the subcircuit and thereby the file, while the entity is named by
// "instance name", which also stands in for a missing Model. The members out, currentPath and
// indent change on the way and are put back at the end, so an early return in between would
// misdirect whatever is written next.
void VHDLgen::WriteSpiceWrapper(const Comp& comp) {
  Kelmar::ListAttribute models;
  GetAttribute(comp, "Model", 1, models);
  const std::string instanceName = FirstAttribute(*comp, {"instance name"});
  const std::string subcircuit = models.IsEmpty() ? instanceName : FirstValue(models);
  const std::string fileName = subcircuit + "_spicewrapper.vhd";
  // The insertion fails for a name already held, so of two components with the Model opa1 only the
  // first writes opa1_spicewrapper.vhd.
  if (!writtenBlocks_.insert(fileName).second) return;

  // The wrapper is written beside the file being written, which stays current.
  std::unique_ptr<port::AtomicFile> file;
  std::ostream* const savedOut = out;
  const std::string savedPath = currentPath;
  // With oneFile set no side file is opened and the wrapper joins the current output.
  if (!oneFile) {
    file = files_.OpenSideFile(fileName);
    if (file) {
      out = &file->Out();
      currentPath = file->Target();
    }
  }
  WriteFileHeader();
  // Taken only after the output was switched; taken earlier it would lead to the file being
  // written before.
  std::ostream& stream = Out();
  stream << "-- Call NVX_AMS library needed for reading in SPICE models\n"
         << "library NVX_AMS;\n"
         << "use NVX_AMS.voltra.all;\n\n";
  const std::string entity = LegalizeVhdlName(instanceName).identifier;
  // The component's name is legal as a whole (an entity name written as an
  // extended identifier cannot take a prefix).
  const std::string component = LegalizeVhdlName("spice_" + instanceName).identifier;
  stream << "architecture spice_subckt of " << entity << " is\n";
  ++indent;
  Indentation deeper = indent;
  ++deeper;
  stream << indent << "component " << component << "\n"
         << indent << "end component " << component << ";\n"
         << indent << "attribute Voltra_device\n"
         << deeper << "of " << component << " : component is Voltra_subckt;\n"
         << indent << "attribute Voltra_subckt_name\n"
         << deeper << "of " << component << " : component is \"" << subcircuit << "\";\n"
         << indent << "attribute Voltra_file_name\n"
         << deeper << "of " << component << " : component is\n";

  Kelmar::ListAttribute modelFiles;
  GetAttribute(comp, "$$NotCommonProperty_MODEL", 7, modelFiles);
  if (modelFiles.IsEmpty()) GetAttribute(comp, "$$NotCommonProperty_SPICEFILE", 7, modelFiles);
  std::string modelFile = port::ToSlashes(FirstValue(modelFiles));
  if (modelFiles.IsEmpty()) {
    PrintMessage(kMsgSpiceWithoutModelFile, {component});
    modelFile = instanceName + ".mod";
  }
  // A value opamp becomes opamp.mod and gives the reference ../../sym/opamp.mod, while opamp.MOD
  // stays as it is.
  if (!EndsWithModelExtension(modelFile)) modelFile += ".mod";
  // The reference leads from genhdl/<design>/ to the model in sym/.
  std::string reference = "../../sym/" + modelFile;
  // The search starts from the working directory, hence sym/ without the leading dots. A model
  // found there wins over the libraries; if neither has it, the reference to sym/ is still
  // written, along with a warning.
  if (!port::FindCaseInsensitive("sym/" + modelFile)) {
    if (std::string library = SpiceLibraryHolding(subcircuit); !library.empty()) {
      reference = std::move(library);
    } else {
      const std::string warning = FormatText(
          "Warning: subcircuit %s is neither in sym/%s nor in a library of [SpiceLibs]\n", {subcircuit, modelFile});
      std::fwrite(warning.data(), 1, warning.size(), stderr);
    }
  }
  stream << deeper << '"' << reference << "\";\n" << deeper << "-- spice file location\n\n";

  stream << "begin\n" << indent << InstanceName(comp, false) << " : " << component << "\n";
  Kelmar::ListAttribute generics;
  int skip = 13;  // "VHDL_GENERIC" and one separator
  // The other spelling is asked for only when the plain one yields nothing. Its prefix is 20
  // characters longer, so 20 + 13 = 33, and under both spellings VHDL_GENERIC_GAIN leaves GAIN.
  if (GetAttribute(comp, "VHDL_GENERIC*", 1, generics) == 0) {
    GetAttribute(comp, "$$NotCommonProperty_VHDL_GENERIC*", 1, generics);
    skip = 33;
  }
  bool anyGeneric = false;
  for (const Kelmar::Attribute& attribute : generics) {
    const std::string& name = attribute.GetName().str();
    const std::string& value = attribute.GetValue().str();
    const std::size_t assignment = value.find(":=");
    if (assignment == std::string::npos) continue;
    const std::string generic = name.size() > static_cast<std::size_t>(skip) ? name.substr(skip) : std::string();
    std::string type;
    std::string fallback;
    // The value "real := 1.5" gives the type real and the default 1.5. With ":=" at the very start
    // the type stays empty and the default is filled in below.
    if (assignment > 0) {
      type = port::Trim(value.substr(0, assignment));
      fallback = port::Trim(value.substr(assignment + 2));
    }
    // A STRING default is written trimmed and quoted; any other value as it follows ":=".
    const bool isString = port::Upper(type).find("STRING") != std::string::npos;
    // A STRING default that brings its own quotes is also taken as it was written, trailing blanks
    // included.
    if (!isString || fallback.find('"') != std::string::npos)
      fallback = port::TrimLeftView(std::string_view(value).substr(assignment + 2));
    WriteGenericAssociation(anyGeneric, false, generic, type, std::move(fallback));
  }
  // The list is closed only if an association was written; otherwise the indent has no width to
  // give back.
  if (anyGeneric) {
    stream << " )\n";
    indent -= kGenericMapWidth;
  }

  stream << indent << "port map ( ";
  indent += kPortMapWidth;
  Kelmar::IteratorT<Kelmar::IPin> pins;
  comp->GetIterPins(pins);
  // The comma goes before every pin but the first, so none is left hanging before the closing
  // bracket.
  for (bool first = true; pins.IsValid(); ++pins, first = false) {
    Kelmar::String pinName;
    pins->GetName(pinName);
    const VhdlName legal = LegalizeVhdlName(pinName.str());
    if (!first) stream << ",\n" << indent;
    // Both sides carry the same name, which ties the pin of the component to the port of that name
    // on the entity.
    stream << legal.identifier << legal.range << " => " << legal.identifier << legal.range;
  }
  indent -= kPortMapWidth;
  stream << " );\n\n";
  --indent;
  stream << "end architecture spice_subckt;\n\n";

  // The side file is finished first, then the old output returns: file is destroyed when the
  // method ends, and out would be left pointing into it.
  if (file) files_.FinishSideFile(file);
  out = savedOut;
  currentPath = savedPath;
}

}  // namespace vhdlams
