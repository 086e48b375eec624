// Value operations of the generator: evaluated parameter values with
// engineering suffixes, parameter substitution, the text of quoted and braced
// parameter values, node lists, and the order of the terms of an element template.
#include <cctype>
#include <string>
#include <utility>

#include "rewrite_text.h"
#include "spice/CSpiceComp.h"
#include "spice/CSpiceGen.h"
#include "spice/expression.h"

using namespace spicetext;

namespace {

// Removes the blanks of every value that follows `opener` up to `closer`.
// Only the value itself changes: the same text elsewhere in the line (node
// names, an unquoted expression) stays as written. The line is read once.
void CompactValues(std::string& line, const std::string& opener, char closer) {
  std::string result;
  std::size_t copied = 0;  // line[0, copied) stands in `result`
  std::size_t pos = 1;     // a value after the first character
  for (;;) {
    const std::size_t start = line.find(opener, pos);
    if (start == std::string::npos) break;
    const std::size_t valueStart = start + opener.size();
    const std::size_t end = line.find(closer, valueStart);
    if (end == std::string::npos) break;
    if (copied == 0) result.reserve(line.size());
    result.append(line, copied, valueStart - copied);
    for (std::size_t i = valueStart; i < end; ++i)
      if (line[i] != ' ') result += line[i];
    copied = end;
    pos = end + 1;
  }
  if (copied == 0) return;
  result.append(line, copied);
  line = std::move(result);
}

}  // namespace

std::string CSpiceGen::CompactQuotedValues(std::string line) {
  if (StartsWith(line, "*")) return line;
  CompactValues(line, "='", '\'');
  CompactValues(line, "={", '}');
  return line;
}

std::string CSpiceGen::OrderModelTerms(std::string order) {
  std::string text = Upper(order);
  // The length term goes directly behind MODEL$.
  std::size_t length = text.find(" L$");
  if (length != std::string::npos && length > 0) {
    text.erase(length, 3);
    const std::size_t model = text.find("MODEL$");
    if (model != std::string::npos)
      text.insert(model + 6, " L$");
    else
      text.insert(0, "L$ ");
  }
  // The width term goes directly behind the length term, else behind MODEL$.
  bool widthFound = false;
  if (StartsWith(text, "W$")) {
    text.erase(0, 2);
    widthFound = true;
  } else {
    const std::size_t width = text.find(" W$");
    if (width != std::string::npos) {
      text.erase(width, 3);
      widthFound = true;
    }
  }
  if (widthFound) {
    if (StartsWith(text, "L$")) {
      text.insert(2, " W$");
    } else if (std::size_t l = text.find(" L$"); l != std::string::npos) {
      text.insert(l + 3, " W$");
    } else if (std::size_t model = text.find("MODEL$"); model != std::string::npos) {
      text.insert(model + 6, " W$");
    } else {
      text.insert(0, "W$ ");
    }
  }
  return Trim(text);
}

std::string CSpiceGen::SubstituteParameters(const CSpiceComp& comp, std::string text) {
  // Terms end at the first of "( + - * / )" or a blank; a term that holds an
  // at sign names an attribute of the component and is replaced by its value.
  std::string result;
  std::string rest = Trim(text);
  if (rest.empty() || rest.find('@') == std::string::npos) return rest;
  for (;;) {
    const std::size_t end = rest.find_first_of("(+-*/) ");
    std::string term = Trim(rest.substr(0, end));
    if (term.find('@') != std::string::npos) {
      const std::string value = comp.GetAttribute(term);
      if (!value.empty()) term = value;
    }
    result += Trim(term);
    if (end == std::string::npos) return result;
    result += rest[end];
    rest = Trim(rest.substr(end + 1));
    if (rest.empty() || rest.find('@') == std::string::npos) return result + rest;
  }
}

std::string CSpiceGen::FormatValue(const CSpiceComp& comp, const std::string& name, std::string value) {
  return OnOneLine(comp, FormatValueText(comp, name, std::move(value)));
}

std::string CSpiceGen::OnOneLine(const CSpiceComp& comp, std::string value) {
  // A line end from the design would end the element line and start a line
  // of the design's choosing.
  if (value.find_first_of("\r\n") == std::string::npos) return value;
  for (char& c : value)
    if (c == '\r' || c == '\n') c = ' ';
  AddNote("*Warning: A value of " + comp.GetInstanceName() + " holds a line end: written as a blank");
  return value;
}

std::string CSpiceGen::FormatValueText(const CSpiceComp& comp, const std::string& name, std::string value) {
  double number = 0;
  if (value.find('@') != std::string::npos) {
    std::string text = SubstituteParameters(comp, value);
    const std::size_t first = text.find_first_not_of('\'');
    const std::size_t last = text.find_last_not_of('\'');
    text = first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
    ApplyUnitLetter(text, text, name);
    if (EvaluateRealExpression(text, &number) == kExpressionOk) return EngineeringText(number);
    if (settings.voltraSubcktsLast || settings.simulator == kHspice) return text;
    if (ClassifyValue(text) == kValueExpression) return "{" + text + "}";
    return text;
  }
  ApplyUnitLetter(value, value, name);
  const bool numeric = !value.empty() && (std::isdigit(static_cast<unsigned char>(value[0])) || value[0] == '.' ||
                                          value[0] == '-' || value[0] == '+');
  if (numeric && EvaluateRealExpression(value, &number) == kExpressionOk) return EngineeringText(number);
  return value;
}

std::string CSpiceGen::MapNodeList(std::string nets) {
  std::string nodes;
  for (const std::string& net : SplitWords(nets)) nodes += GetNodeName(net, nodeMap) + " ";
  nodes.erase(0, nodes.find_first_not_of(' '));
  // Like the list itself, the result ends with a blank that the caller trims.
  return nodes;
}
