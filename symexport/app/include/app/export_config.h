#pragma once
// The settings of one symexport run that the translators read deep inside
// their work: case sensitivity, extended styles and the editor-symbol form of
// pin names. The program sets both objects once, from its switches, before
// any translation runs. Before the first Set every flag reads false.
#include <memory>

namespace sk {

class CExportConfig {
 public:
  class Impl {
   public:
    Impl(bool caseSensitive, bool extStyles, bool saveSymeditSymbol)
        : caseSensitive(caseSensitive), extStyles(extStyles), saveSymeditSymbol(saveSymeditSymbol) {}
    virtual ~Impl() = default;

    bool caseSensitive;
    bool extStyles;
    bool saveSymeditSymbol;
  };

  virtual ~CExportConfig() = default;
  static CExportConfig& Instance();
  // Replaces all three flags.
  void Set(bool caseSensitive, bool extStyles, bool saveSymeditSymbol);
  bool IsCaseSensitive() const { return impl_ && impl_->caseSensitive; }
  bool IsExtStyles() const { return impl_ && impl_->extStyles; }
  bool IsSaveSymeditSymbol() const { return impl_ && impl_->saveSymeditSymbol; }

 private:
  std::unique_ptr<Impl> impl_;
};

class CImportConfig {
 public:
  class Impl {
   public:
    explicit Impl(bool loadSymeditSymbol) : loadSymeditSymbol(loadSymeditSymbol) {}
    virtual ~Impl() = default;

    bool loadSymeditSymbol;
  };

  virtual ~CImportConfig() = default;
  static CImportConfig& Instance();
  void Set(bool loadSymeditSymbol);
  bool IsLoadSymeditSymbol() const { return impl_ && impl_->loadSymeditSymbol; }

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace sk
