// Fuzz harness: the symbol editor's common property definitions ("*TEXTPROP"
// lines). Every line is read, every definition looked up by kind and id, and
// the input's first line checked as a value against each definition.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "prop/CommonProperties.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::istringstream in(text);
  prop::CCommonPropertiersRepository repository;
  repository.load(in);
  const std::string value = text.substr(0, text.find('\n'));
  std::string error;
  for (int mask : {1, 2, 4, 8, 16, 32, 63})
    for (const std::string& name : repository.names(mask)) {
      const prop::SPropertyDefinition& definition = repository.get(name);
      (void)repository.nameOfId(definition.id);
      (void)prop::CCommonPropertiersRepository::checkValue(value, definition, error);
    }
  return 0;
}
