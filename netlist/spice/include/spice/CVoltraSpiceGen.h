#pragma once
// The Voltra mixed-signal writer (simulator code 2, switch -_).
#include <spice/CSpiceGen.h>

class CVoltraSpiceGen : public CSpiceGen {
 public:
  CVoltraSpiceGen() = default;
  // Takes over the switch settings and shared lists of `settings`, not its projectPath.
  explicit CVoltraSpiceGen(CSpiceGen settings);
  ~CVoltraSpiceGen() override = default;

  void WriteSubckt(CSpiceBlock* block) override;
  void WriteNetlist(CSpiceDesign design);
};
