// The scale dialog.
#include "editor_gui/ScaleSymbol.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>

namespace symedit {

// Asks for a scale factor and keeps the number only in the spin box, so factor() reads whatever
// the user or setFactor() last put there. The buttons merely end the dialog as accepted or
// rejected.
CScaleSymbol::CScaleSymbol(QWidget* parent, double factor) : QDialog(parent), field_(new QDoubleSpinBox(this)) {
  setObjectName("CScaleSymbol");
  setWindowTitle("Scale Symbol");
  field_->setObjectName("factor");
  field_->setDecimals(2);
  field_->setRange(0.01, 100.0);
  // Set after the decimals and the range, because the spin box rounds and clamps here: 0 becomes
  // 0.01 and 250 becomes 100.
  field_->setValue(factor);
  auto* layout = new QFormLayout(this);
  layout->addRow("Scale factor:", field_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  layout->addRow(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

double CScaleSymbol::factor() const { return field_->value(); }
void CScaleSymbol::setFactor(double factor) { field_->setValue(factor); }

}  // namespace symedit
