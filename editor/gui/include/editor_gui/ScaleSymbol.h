#pragma once
// The scale dialog: one factor field (object name "factor", two decimals,
// 0.01 to 100) with OK and Cancel. The caller runs it with dlg::runDialog and,
// when accepted, reads the factor.
#include <QDialog>

class QDoubleSpinBox;

namespace symedit {

class CScaleSymbol : public QDialog {
 public:
  CScaleSymbol(QWidget* parent, double factor);
  double factor() const;
  void setFactor(double factor);
  QDoubleSpinBox* field() const { return field_; }

 private:
  QDoubleSpinBox* field_;
};

}  // namespace symedit
