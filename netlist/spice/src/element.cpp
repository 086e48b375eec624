// Element lines: the element text of a component from its order template and
// attributes, the defaults when the template yields nothing, and the
// registration of generator and probe components.
#include <cctype>
#include <iostream>
#include <string>
#include <vector>

#include "rewrite_text.h"
#include "spice/CSpiceComp.h"
#include "spice/CSpiceGen.h"

using namespace spicetext;

namespace {

// Turns a component's order template into the element text the generator writes. BuildElementText
// scans the template term by term into elementText, taking quoted literals, attribute values, pin
// nodes and assignments, and keeps modelSeen so that a model is reported once per component. If
// nothing but blanks results, the two Default methods supply a fallback, the component's empty
// attributes first and then a default chosen by the instance's first letter. RegisterGenerator and
// RegisterProbe work apart from that scan and read the GENERATOR and PROBE attributes.
bool IsAsciiAlnum(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// The quoted literals of a template, in order, as written (the reordered
// template is upper-cased, the literals keep their case).
std::vector<std::string> QuotedLiterals(const std::string& text) {
  // Escape pairs are copied undecoded, so a backslash before a quote does not end the literal. A
  // literal without a closing quote runs to the end of the text.
  std::vector<std::string> literals;
  std::size_t i = 0;
  while ((i = text.find('"', i)) != std::string::npos) {
    std::string literal;
    for (++i; i < text.size() && text[i] != '"'; ++i) {
      literal += text[i];
      if (text[i] == '\\' && i + 1 < text.size()) literal += text[++i];
    }
    literals.push_back(literal);
    if (i < text.size()) ++i;
  }
  return literals;
}

// Decodes escapes one pair at a time; a lone backslash at the end has nothing to escape and is
// kept as it is.
std::string DecodeLiteral(const std::string& literal) {
  std::string text;
  for (std::size_t i = 0; i < literal.size(); ++i) {
    if (literal[i] == '\\' && i + 1 < literal.size())
      text += CSpiceGen::DecodeEscapeChar(literal[++i]);
    else
      text += literal[i];
  }
  return text;
}

// An attribute holding exactly one blank counts as having no value; two blanks do not.
bool EmptyValue(const std::string& value) { return value.empty() || value == " "; }

// Blanks removed at both ends; tabs and line ends that quoted literals put in
// stay part of the text.
std::string TrimBlanks(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

// Leaves its result in elementText. The template is the attribute named by firstChoiceOrder,
// unless that setting starts with "EXT=", then the ORDER attribute, then plain "Model$".
void CSpiceGen::BuildElementText(const CSpiceComp& comp) {
  std::string order;
  if (!settings.firstChoiceOrder.empty() && !StartsWith(settings.firstChoiceOrder, "EXT=")) order = comp.GetAttribute(settings.firstChoiceOrder);
  if (order.empty()) order = comp.GetAttribute("ORDER");
  if (order.empty()) order = "Model$";
  elementText.clear();
  modelSeen = false;

  // Taken from the template before OrderModelTerms changes its case; the scan below pairs the
  // literals with the quotes in the reordered text by position.
  const std::vector<std::string> literals = QuotedLiterals(order);
  const std::string text = OrderModelTerms(order);
  const std::string instance = comp.GetInstanceName();
  std::size_t literalIndex = 0;

  // modelSeen is set even when the model turns out empty, so later MODEL terms of the same
  // component do nothing here.
  auto useModelOnce = [&](const std::string& name) {
    if (modelSeen || !IEquals(name, "MODEL")) return;
    const std::string model = FormatValue(comp, "MODEL", comp.GetAttribute("MODEL"));
    if (!model.empty()) UseModel(model, comp);
    modelSeen = true;
  };
  auto noValueWarning = [&] { AddNote("*Warning: No value for " + instance + ". Defaulting to 0"); };
  // One blank between the words of the text.
  auto separate = [&] {
    if (!elementText.empty() && elementText.back() != ' ') elementText += ' ';
  };

  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '"') {
      // Skips escape pairs just as QuotedLiterals does; both scans must agree on where a literal
      // ends or the pairing by position slips.
      std::size_t end = i + 1;
      while (end < text.size() && text[end] != '"') end += (text[end] == '\\' && end + 1 < text.size()) ? 2 : 1;
      const std::string literal =
          literalIndex < literals.size() ? literals[literalIndex] : text.substr(i + 1, end - i - 1);
      ++literalIndex;
      elementText += DecodeLiteral(literal) + " ";
      i = end < text.size() ? end + 1 : end;
      continue;
    }
    // A term starts at a letter or digit; other characters between terms are dropped.
    if (!IsAsciiAlnum(c)) {
      ++i;
      continue;
    }
    // A term ends before a blank or quote, or just after its first '$', so "L$W$" gives the two
    // terms "L$" and "W$".
    std::size_t end = i;
    while (end < text.size() && text[end] != ' ' && text[end] != '"') {
      if (text[end++] == '$') break;
    }
    const std::string term = text.substr(i, end - i);
    i = end;

    // "NAME$" writes the value alone. "NAME=$" is kept out of this branch because it must write
    // its name too.
    if (term.size() >= 2 && term.back() == '$' && term[term.size() - 2] != '=') {
      std::string name = term;
      EraseAll(name, "$");
      EraseAll(name, "=");
      if (IEquals(name, "Distribution")) {
        std::string value = comp.GetAttribute("Value");
        if (EmptyValue(value)) {
          // The warning says what is written: the distribution of the value 0.
          noValueWarning();
          value = "0";
        }
        std::string distribution = comp.GetAttribute("Distribution");
        // The distribution's own text may refer to the value: with Value 10, "GAUSS(Value$)"
        // becomes "GAUSS(10)".
        ReplaceAll(distribution, "Value$", value);
        elementText += OnOneLine(comp, std::move(distribution)) + " ";
      } else if (IEquals(name, "VALUE") || IEquals(name, "DCVAL") || IEquals(name, "ACMAG")) {
        std::string value = FormatValue(comp, name, comp.GetAttribute(name));
        // Tested after formatting, so a value that FormatValue reduces to nothing also becomes 0
        // with a warning.
        if (EmptyValue(value)) {
          value = "0";
          noValueWarning();
        }
        elementText += value + " ";
      } else {
        elementText += FormatValue(comp, name, comp.GetAttribute(name)) + " ";
      }
      useModelOnce(name);
    } else if (term.size() >= 2 && term.back() == '[') {
      const PinConnection* pin = comp.FindPin(term.substr(0, term.size() - 1));
      // A pin the component does not have names no net.
      const std::string netName = pin ? pin->name : std::string();
      // Also called with an empty name for a missing pin, so whatever GetNodeName returns still
      // takes the pin's place in the line.
      const std::string node = GetNodeName(netName, nodeMap);
      elementText += node + " ";
      if (!netName.empty() && netName != node) AddDictionaryEntry("* " + netName + " = " + node);
      // The labels of the nets joined into this one, as for a pin list.
      if (std::string line; !netName.empty()) AddJoinedLabels(netName, node, line);
    } else if (term.size() >= 2 && (term.back() == '=' || EndsWith(term, "=$"))) {
      // "TC=" and "TC=$" are treated alike: with the '$' removed the attribute is TC, and a value
      // formatted as 5 gives "TC=5". Without a value the whole assignment is left out, so no bare
      // "TC=" is written.
      std::string assignment = term;
      EraseAll(assignment, "$");
      const std::string name = assignment.substr(0, assignment.find('='));
      const std::string value = comp.GetAttribute(name);
      if (!EmptyValue(value)) {
        separate();
        elementText += assignment + FormatValue(comp, name, value) + " ";
        useModelOnce(name);
      }
    } else {
      // A bare word is written with its value after it, as in "IC 5", and disappears when the
      // attribute is empty.
      const std::string value = comp.GetAttribute(term);
      if (!value.empty()) {
        elementText += term + " " + FormatValue(comp, term, value) + " ";
        useModelOnce(term);
      }
    }
  }
  elementText = TrimBlanks(elementText);

  // Must follow the trimming, since a text of blanks only counts as empty here. Block instances
  // and the alienSimulator setting get no default.
  if (elementText.empty() && !settings.alienSimulator && comp.GetKind() != CSpiceComp::kBlockInstance) {
    DefaultFromEmptyAttributes(elementText, comp);
    if (elementText.empty()) DefaultElementValue(elementText, comp);
  }
}

// Looks at pairs with one side empty and keeps the other side; the last such pair wins. For
// example, ("", "10k") followed by ("IC", "") yields " IC". If nothing is kept, the text stays
// untouched and the caller goes on to DefaultElementValue.
void CSpiceGen::DefaultFromEmptyAttributes(std::string& text, const CSpiceComp& comp) {
  std::string kept;
  for (const auto& [name, value] : comp.GetEmptyAttributes()) {
    if (name.empty())
      kept = value;
    else if (value.empty())
      kept = name;
  }
  if (kept.empty()) return;
  text += " " + kept;
  if (IEquals(kept, "model")) AddNote("*Error : No Model attribute found for component " + comp.GetInstanceName());
}

void CSpiceGen::DefaultElementValue(std::string& text, const CSpiceComp& comp) {
  const std::string instance = comp.GetInstanceName();
  const std::string name = comp.GetName();
  const std::size_t dot = name.find('.');
  // The part of the component name before its first dot, so "ABC.1" gives "ABC"; empty when there
  // is no dot.
  const std::string model = dot == std::string::npos ? std::string() : name.substr(0, dot);
  const char letter = instance.empty() ? '\0' : instance[0];
  // The match is on capital letters only; an instance starting with a lower-case letter, or
  // without a name, gets the "No Default" note and no text.
  switch (letter) {
    case 'X':
      // A subcircuit call that already names its subcircuit gets it only once.
      if (subcircuitNamed) {
        // Only reports the name through UseModel and adds no text; a name without a dot is used
        // whole.
        UseModel(dot == std::string::npos ? name : model, comp);
        return;
      }
      [[fallthrough]];
    case 'B':
    case 'D':
    case 'J':
    case 'K':
    case 'M':
    case 'Q':
      text += " " + model;
      UseModel(model, comp);
      AddNote("*Warning: No Model For " + instance + ".Defaulting  to " + model);
      return;
    case 'C':
    case 'E':
    case 'F':
    case 'G':
    case 'H':
    case 'I':
    case 'L':
    case 'R':
    case 'V':
      text += " 0";
      AddNote("*Warning: No Value For " + instance + ".Defaulting  to 0");
      return;
    default:
      AddNote("*Warning: No Value For " + instance + ".No Default");
      return;
  }
}

void CSpiceGen::RegisterGenerator(const CSpiceComp& comp) {
  if (!comp.HasAttributes()) return;
  const std::string name = comp.GetAttribute("GENERATOR");
  if (!name.empty()) RegisterGenerator(name, comp);
}

// Returns true only for the probe "i", telling the caller to write the component as an element.
// Every other outcome is false, whether or not a probe variable was added.
bool CSpiceGen::RegisterProbe(const CSpiceComp& comp) {
  if (!comp.HasAttributes()) return false;
  const std::string probe = comp.GetAttribute("PROBE");
  if (probe == "i") return true;  // current sense: written as an ordinary element
  if (StartsWith(probe, "ALL")) {
    probeEveryNode = 1;
    return false;
  }
  // The flat walk does not count pins: there the pins found are the count.
  const std::vector<const PinConnection*> pins = comp.PinsByName();
  const int pinCount = comp.GetPinCount() > 0 ? comp.GetPinCount() : static_cast<int>(pins.size());
  if (pinCount == 0) {
    std::cout << "error" << std::flush;
    return false;
  }
  // More than two pins is not fatal: the first two from PinsByName are used and the rest ignored.
  if (pinCount > 2) std::cout << "warning" << std::flush;
  if (pins.empty()) return false;
  const std::string first = GetNodeName(pins[0]->name, nodeMap);
  std::string variable;
  // Both counts are checked because the component's own pin count can exceed the pins found; with
  // only one found, the single-node form is used.
  if (pinCount >= 2 && pins.size() >= 2) {
    variable = FormatDifferentialReference(probe, first, GetNodeName(pins[1]->name, nodeMap));
  } else {
    variable = settings.FormatNodeReference(probe, first);
  }
  AddProbeVariable(variable);
  return false;
}
