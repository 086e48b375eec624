// The three containers of the settings file and its writer.
#include "hdl/settings_file.h"

#include <cstdint>

#include <port/path.h>
#include <port/textfile.h>
#include <verinet/attributes.h>
#include <verinet/run_context.h>

namespace {

// One value line: indentation, opening text, the quoted value, " />".
void ValueLine(std::ostream& out, int indent, const char* opening, const std::string& value) {
  // Escaping happens here, so callers pass raw values; escaping beforehand would turn & into
  // &amp;amp;. The opening text must bring its own "<" and "= ".
  out << std::string(static_cast<std::size_t>(indent), ' ') << opening << '"' << EscapeXmlAttribute(value)
      << "\" />\n";
}

// The text goes out unescaped, so it is for fixed markup only; data belongs in ValueLine.
void Line(std::ostream& out, int indent, const char* text) {
  out << std::string(static_cast<std::size_t>(indent), ' ') << text << '\n';
}

// The length of the UTF-8 sequence at `at` whose code point XML 1.0 allows, or 0.
std::size_t Utf8Length(const std::string& text, std::size_t at) {
  // Bytes are compared as unsigned, because a plain char may be negative from 0x80 on.
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  std::size_t length;
  std::uint32_t code;
  // The lead byte gives the length and the top bits of the code point. Continuation bytes, 0xC0
  // and 0xC1 (which could only begin overlong forms) and anything above 0xF4 fall through to 0.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07u;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text is refused before its missing bytes are read.
  if (at + length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0u) != 0x80u) return 0;
    // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC, the euro
    // sign.
    code = (code << 6) | (byte(at + i) & 0x3Fu);
  }
  // Refuses code points written longer than needed, such as E0 80 80 for 0, and those beyond
  // Unicode, such as F4 90 80 80 for 0x110000.
  const bool shortest = (length == 2 && code >= 0x80) || (length == 3 && code >= 0x800) ||
                        (length == 4 && code >= 0x10000 && code <= 0x10FFFF);
  // Surrogates can be spelled in three bytes (ED A0 80 gives 0xD800) but are not characters in
  // XML, nor are 0xFFFE and 0xFFFF.
  const bool xmlChar = !(code >= 0xD800 && code <= 0xDFFF) && code != 0xFFFE && code != 0xFFFF;
  return shortest && xmlChar ? length : 0;
}

}  // namespace

// Makes text fit for a double-quoted attribute. The result is always valid UTF-8, at the price
// that bytes XML cannot hold become question marks and cannot be recovered.
std::string EscapeXmlAttribute(const std::string& text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      const std::size_t length = Utf8Length(text, i);
      if (length == 0) {
        escaped += '?';
        ++i;
      } else {
        escaped.append(text, i, length);
        i += length;
      }
      continue;
    }
    switch (c) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '"': escaped += "&quot;"; break;
      // Tab and line breaks are written as references because an XML reader turns literal ones
      // inside an attribute into blanks.
      case '\t': escaped += "&#9;"; break;
      case '\n': escaped += "&#10;"; break;
      case '\r': escaped += "&#13;"; break;
      // The remaining control characters are not allowed in XML 1.0, not even as references.
      default: escaped += c < 0x20 ? '?' : static_cast<char>(c); break;
    }
    ++i;
  }
  return escaped;
}

// --- Generated files --------------------------------------------------------------

CGenaratedFilesContainer& CGenaratedFilesContainer::Instance() {
  return verinet::CurrentRunContext().Get<CGenaratedFilesContainer>();
}

void CGenaratedFilesContainer::AddFile(const std::string& file, const std::string& library,
                                       const std::string& language, const std::string& kind) {
  // Slashes are unified before the key is made, so two spellings of a path that differ only in
  // them share one entry.
  const std::string path = port::ToSlashes(file);
  // A later call for the same file and library replaces the earlier record, while the same file in
  // another library gets its own.
  m_files[path + library] = SGeneratedModelFile{path, library, language, kind};
}

// Writes through an atomic file that takes effect only with Commit. On failure the result is false
// and error holds the reason; on success error is left untouched.
bool CGenaratedFilesContainer::WriteSettingsFile(const std::string& path, std::string& error) const {
  port::AtomicFile file(path);
  if (!file.IsOpen()) {
    error = file.Error();
    return false;
  }
  std::ostream& out = file.Out();
  Line(out, 0, "<?xml version=\"1.0\"?>");
  Line(out, 0, "<Netlister>");
  Line(out, 4, "<defaults>");
  ValueLine(out, 8, "<language value = ", m_language);
  ValueLine(out, 8, "<library  value = ", m_library);
  // The dialect element is left out when empty, whereas language and library are written even
  // without a value.
  if (!m_dialect.empty()) ValueLine(out, 8, "<dialect value = ", m_dialect);
  Line(out, 4, "</defaults>");
  Line(out, 4, "<renamedLabels>");
  kelmar2hdl::CRenamedLabelsContainer::Instance().Write(out);
  Line(out, 4, "</renamedLabels>");
  Line(out, 4, "<vmaps>");
  kelmar2hdl::CSMPvmapsContainer::Instance().Write(out);
  Line(out, 4, "</vmaps>");
  Line(out, 4, "<models>");
  for (const auto& [key, model] : m_files) {
    Line(out, 8, "<model>");
    ValueLine(out, 12, "<file     value = ", model.file);
    ValueLine(out, 12, "<library  value = ", model.library);
    ValueLine(out, 12, "<language value = ", model.language);
    ValueLine(out, 12, "<kind     value = ", model.kind);
    Line(out, 8, "</model>");
  }
  Line(out, 4, "</models>");
  Line(out, 0, "</Netlister>");
  if (file.Commit()) return true;
  error = file.Error();
  return false;
}

namespace kelmar2hdl {

// --- Renamed labels -------------------------------------------------------------------

CRenamedLabelsContainer& CRenamedLabelsContainer::Instance() {
  return verinet::CurrentRunContext().Get<CRenamedLabelsContainer>();
}

void CRenamedLabelsContainer::AddCompLabel(const Kelmar::Index& component, const std::string& label) {
  m_compLabels.emplace(component, label);
}

void CRenamedLabelsContainer::AddNetLabel(const Kelmar::Index& net, const std::string& label) {
  m_netLabels.emplace(net, label);
}

void CRenamedLabelsContainer::Write(std::ostream& out) const {
  const Kelmar::IUIDManager manager = GetUIDManager();
  // Components are recorded by their own index but written by instance index, so the labels are
  // keyed anew here. If two components share an instance, the first one met keeps its label.
  std::map<Kelmar::Index, std::string> byInstance;
  for (const auto& [index, label] : m_compLabels) {
    Kelmar::ContainerT<Kelmar::IComp> comp;
    Kelmar::Index instance;
    // A label whose component cannot be found, or has no instance index, is left out of the file
    // without a message.
    if (manager.GetComp(index, comp) && comp->GetInstanceIndex(instance)) byInstance.emplace(instance, label);
  }
  for (const auto& [index, label] : byInstance) {
    Line(out, 8, "<renamedLabel>");
    ValueLine(out, 12, "<compIdx  value = ", FormatIndex(index));
    ValueLine(out, 12, "<label    value = ", label);
    Line(out, 8, "</renamedLabel>");
  }
  // Nets need no such translation and are written under the index they were recorded with.
  for (const auto& [index, label] : m_netLabels) {
    Line(out, 8, "<renamedLabel>");
    ValueLine(out, 12, "<netIdx  value = ", FormatIndex(index));
    ValueLine(out, 12, "<label   value = ", label);
    Line(out, 8, "</renamedLabel>");
  }
}

// --- Vmaps -------------------------------------------------------------------------------

CSMPvmapsContainer& CSMPvmapsContainer::Instance() { return verinet::CurrentRunContext().Get<CSMPvmapsContainer>(); }

void CSMPvmapsContainer::AddVmap(const std::string& logical, const std::string& physical) {
  m_vmaps.emplace(logical, physical);
}

void CSMPvmapsContainer::Write(std::ostream& out) const {
  for (const auto& [logical, physical] : m_vmaps) {
    Line(out, 8, "<vmap>");
    // Names go in raw, since ValueLine does the escaping.
    ValueLine(out, 12, "<logicalName  value = ", logical);
    ValueLine(out, 12, "<physicalName value = ", physical);
    Line(out, 8, "</vmap>");
  }
}

}  // namespace kelmar2hdl
