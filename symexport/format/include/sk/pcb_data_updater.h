#pragma once
// Brings the pin numbers of a project's PCB data (OAT) file up to date from
// a symbol-editor document: every pin entry whose symbol (through the wir
// index) and port are found takes the port's "#" attribute as its number.
// The file is rewritten beside itself with CR LF line ends and renamed over
// the old one only when it was read to its end and written completely;
// otherwise it stays as it was and std::runtime_error "Cannot update <path>
// file." is thrown. Everything happens in the constructor.
#include <memory>
#include <string>

namespace edif {
class CEdifDocument;
}

namespace sk {

class CPcbDataUpdater {
 public:
  CPcbDataUpdater(const std::string& projectFolder, const std::string& oatFile, const edif::CEdifDocument& document);
  ~CPcbDataUpdater();
  CPcbDataUpdater(const CPcbDataUpdater&) = delete;
  CPcbDataUpdater& operator=(const CPcbDataUpdater&) = delete;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace sk
