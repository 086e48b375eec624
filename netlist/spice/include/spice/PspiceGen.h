#pragma once
// The PSpice writer (simulator code 1, the default dialect).
#include <spice/CSpiceGen.h>

class PspiceGen : public CSpiceGen {
 public:
  PspiceGen() = default;
  // Takes over the switch settings and shared lists of `settings`, not its projectPath.
  explicit PspiceGen(CSpiceGen settings);
  ~PspiceGen() override = default;

  void WriteSubckt(CSpiceBlock* block) override;
  void WriteNetlist(CSpiceDesign design);
};
