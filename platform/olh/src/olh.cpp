// The help window and the topic look-up.
#include "olh/olh.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>

#include <filesystem>

namespace olh {

namespace {

// Built on first use and shared by the setter and the look-up. An empty text means no override,
// which is why setting "" restores the default.
std::string& FolderOverride() {
  static std::string folder;
  return folder;
}

// The QPointer turns null when its window is deleted, by closing or by other code, so the next
// help call builds a new window instead of touching a dead one.
QPointer<QTextBrowser>& Window() {
  static QPointer<QTextBrowser> window;
  return window;
}

// Book and topic names are single file names: nothing that leaves the folder.
bool IsPlainName(const std::string& name) {
  // Empty names are refused here too, and a null argument arrives as an empty text, so it ends in
  // the message.
  return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos;
}

}  // namespace

std::string HelpFolder() {
  if (!FolderOverride().empty()) return FolderOverride();
  return (std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) / "help").string();
}

void SetHelpFolder(const std::string& folder) { FolderOverride() = folder; }

QWidget* HelpWindow() { return Window().data(); }

}  // namespace olh

int OlhHelpCall(const char* book, const char* topic, int) {
  const std::string bookName = book != nullptr ? book : "";
  const std::string topicName = topic != nullptr ? topic : "";
  const std::filesystem::path page = std::filesystem::path(olh::HelpFolder()) / bookName / (topicName + ".html");
  // With an error code, a look-up that fails counts as a missing page instead of throwing. The
  // name checks stand first in the condition, so a refused name never reaches the file system.
  std::error_code failure;
  if (!olh::IsPlainName(bookName) || !olh::IsPlainName(topicName) ||
      !std::filesystem::is_regular_file(page, failure)) {
    // Not modal: the caller goes on.
    auto* box = new QMessageBox(QMessageBox::Information, QStringLiteral("Help"),
                                QStringLiteral("No help page is installed for the topic %1 of the book %2.")
                                    .arg(QString::fromStdString(topicName), QString::fromStdString(bookName)));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setObjectName(QStringLiteral("olh_missing"));
    box->show();
    return 0;
  }
  // A reference, so that the assignment below fills the shared pointer and later calls reuse the
  // window.
  QPointer<QTextBrowser>& window = olh::Window();
  if (window.isNull()) {
    window = new QTextBrowser;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setObjectName(QStringLiteral("olh_help"));
    window->resize(520, 420);
  }
  window->setSource(QUrl::fromLocalFile(QString::fromStdString(page.string())));
  // The title comes from the loaded page, so this must follow setSource.
  window->setWindowTitle(window->documentTitle());
  window->show();
  window->raise();
  return 1;
}
