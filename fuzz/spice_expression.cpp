// Fuzz harness: simwire's expression evaluator, value classes and name
// legaliser. The first byte chooses the dialect and the switches that change
// how names are legalised (and the name length limit); the rest is the text.
#include <spice/CSpiceGen.h>
#include <spice/SpiceSettings.h>
#include <spice/expression.h>

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::uint8_t choice = data[0];
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

  int whole = 0;
  EvaluateIntExpression(text, &whole);
  double real = 0;
  if (EvaluateRealExpression(text, &real) == kExpressionOk) EngineeringText(real);

  CSpiceGen::ClassifyValue(text);
  CSpiceGen::HasForeignName(text);

  SpiceSettings settings;
  settings.simulator = 1 + (choice & 3);
  settings.useNodeNames = (choice >> 2) & 1;
  settings.dracula = (choice >> 3) & 1;
  settings.tractoAnalogDependencies = (choice >> 4) & 1;
  settings.maxNameChars = (choice >> 5) == 0 ? 256 : (choice >> 5) * 3;
  settings.LegaliseName(text);
  return 0;
}
