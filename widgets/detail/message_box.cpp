/*
 * Shows a message box and returns which button answered it. The overload for standard buttons
 * turns them into labels and indexes, calls the one taking a MessageBoxSpec and maps the index
 * back. That one asks an installed handler first, prints a line to standard error when there is no
 * application or the platform is offscreen, and otherwise runs a dialog. The handler sits in one
 * process-wide slot, which a ScriptedMessageBoxes object takes for its lifetime and then hands
 * back, so nested objects must be destroyed in the reverse order of their creation.
 */
#include "widgets/message_box.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QPushButton>
#include <array>
#include <iostream>
#include <utility>

#include "widgets/convert.h"

namespace qtu {

namespace {

// The local static is built at its first use, so a handler can be installed even during static
// initialization. An empty one means that none is installed.
MessageBoxHandler& currentHandler() {
  static MessageBoxHandler handler;
  return handler;
}

// The order of the rows is the order of the buttons in a box built from flags, and so decides
// their indexes: Yes, No and Cancel together give Cancel 0, Yes 1, No 2.
constexpr std::array<std::pair<QMessageBox::StandardButton, const char*>, 18> kStandardLabels{{
    {QMessageBox::Ok, "OK"},
    {QMessageBox::Open, "Open"},
    {QMessageBox::Save, "Save"},
    {QMessageBox::Cancel, "Cancel"},
    {QMessageBox::Close, "Close"},
    {QMessageBox::Discard, "Discard"},
    {QMessageBox::Apply, "Apply"},
    {QMessageBox::Reset, "Reset"},
    {QMessageBox::RestoreDefaults, "Restore Defaults"},
    {QMessageBox::Help, "Help"},
    {QMessageBox::SaveAll, "Save All"},
    {QMessageBox::Yes, "Yes"},
    {QMessageBox::YesToAll, "Yes to All"},
    {QMessageBox::No, "No"},
    {QMessageBox::NoToAll, "No to All"},
    {QMessageBox::Abort, "Abort"},
    {QMessageBox::Retry, "Retry"},
    {QMessageBox::Ignore, "Ignore"},
}};

// The escape test comes first: a single button that is also the escape button gets RejectRole.
QMessageBox::ButtonRole roleOf(const MessageBoxSpec& box, int index) {
  if (index == box.escapeButton) return QMessageBox::RejectRole;
  return index == 0 ? QMessageBox::AcceptRole : QMessageBox::ActionRole;
}

int execQMessageBox(const MessageBoxSpec& box) {
  QMessageBox dialog(box.icon, box.caption, box.text, QMessageBox::NoButton, box.parent);
  std::vector<QPushButton*> buttons;
  for (int i = 0; i < box.buttons.size(); ++i) buttons.push_back(dialog.addButton(box.buttons[i], roleOf(box, i)));
  if (box.defaultButton >= 0 && box.defaultButton < static_cast<int>(buttons.size()))
    dialog.setDefaultButton(buttons[static_cast<std::size_t>(box.defaultButton)]);
  if (box.escapeButton >= 0 && box.escapeButton < static_cast<int>(buttons.size()))
    dialog.setEscapeButton(buttons[static_cast<std::size_t>(box.escapeButton)]);
  dialog.exec();
  // Buttons are told apart by address, since several can share ActionRole.
  for (std::size_t i = 0; i < buttons.size(); ++i)
    if (dialog.clickedButton() == buttons[i]) return static_cast<int>(i);
  return box.escapeButton >= 0 ? box.escapeButton : unattendedAnswer(box);
}

QString withoutAmpersands(QString label) { return label.remove(QLatin1Char('&')); }

}  // namespace

bool isOffscreen() {
  return QGuiApplication::instance() != nullptr && QGuiApplication::platformName() == QLatin1String("offscreen");
}

// With three buttons, default -1 and escape 2 the answer is 2; a default of 5 is out of range and
// passed over. An empty button list also gives 0, so a caller must check before indexing.
int unattendedAnswer(const MessageBoxSpec& box) {
  const int count = static_cast<int>(box.buttons.size());
  if (box.defaultButton >= 0 && box.defaultButton < count) return box.defaultButton;
  if (box.escapeButton >= 0 && box.escapeButton < count) return box.escapeButton;
  return 0;
}

int showMessageBox(const MessageBoxSpec& box) {
  if (const MessageBoxHandler& handler = currentHandler()) return handler(box);
  if (isOffscreen() || QGuiApplication::instance() == nullptr) {
    QString text = box.text;
    // The pair is replaced first, or it would leave two spaces.
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    std::cerr << toStdString(box.caption) << ": " << toStdString(text) << std::endl;
    return unattendedAnswer(box);
  }
  return execQMessageBox(box);
}

QString standardButtonLabel(QMessageBox::StandardButton button) {
  for (const auto& [standard, label] : kStandardLabels)
    if (standard == button) return QString::fromLatin1(label);
  return QString();
}

QMessageBox::StandardButton showMessageBox(QWidget* parent, QMessageBox::Icon icon, const QString& caption,
                                           const QString& text, QMessageBox::StandardButtons buttons,
                                           QMessageBox::StandardButton defaultButton,
                                           QMessageBox::StandardButton escapeButton) {
  MessageBoxSpec box{parent, icon, caption, text, {}, -1, -1};
  // Runs parallel to box.buttons, so the pressed index leads back to the flag.
  std::vector<QMessageBox::StandardButton> order;
  for (const auto& [standard, label] : kStandardLabels) {
    if ((buttons & standard) == 0) continue;
    if (standard == defaultButton) box.defaultButton = static_cast<int>(order.size());
    if (standard == escapeButton) box.escapeButton = static_cast<int>(order.size());
    order.push_back(standard);
    box.buttons.append(QString::fromLatin1(label));
  }
  // Without a matching flag the box gets an OK; default and escape stay -1, and the unattended
  // answer 0 then means Ok.
  if (order.empty()) {
    order.push_back(QMessageBox::Ok);
    box.buttons.append(standardButtonLabel(QMessageBox::Ok));
  }
  const int pressed = showMessageBox(box);
  // A handler can return any number; one outside the list becomes NoButton.
  return pressed >= 0 && pressed < static_cast<int>(order.size()) ? order[static_cast<std::size_t>(pressed)]
                                                                  : QMessageBox::NoButton;
}

MessageBoxHandler setMessageBoxHandler(MessageBoxHandler handler) {
  return std::exchange(currentHandler(), std::move(handler));
}

// The handler keeps this pointer, so the object must outlive its installation.
ScriptedMessageBoxes::ScriptedMessageBoxes()
    : previous_(setMessageBoxHandler([this](const MessageBoxSpec& box) { return respond(box); })) {}

ScriptedMessageBoxes::~ScriptedMessageBoxes() { setMessageBoxHandler(std::move(previous_)); }

int ScriptedMessageBoxes::respond(const MessageBoxSpec& box) {
  shown_.push_back(box);
  if (!answers_.empty()) {
    const QString wanted = withoutAmpersands(answers_.front());
    // An answer is used up even when no button carries its label; the box then gets the unattended
    // answer.
    answers_.pop_front();
    for (int i = 0; i < box.buttons.size(); ++i)
      if (withoutAmpersands(box.buttons[i]) == wanted) return i;
  }
  return unattendedAnswer(box);
}

}  // namespace qtu
