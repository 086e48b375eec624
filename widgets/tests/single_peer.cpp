// The second start of the single-instance tests: hands its words, joined by
// blanks, to the running instance of an id.
//   qtu_single_peer [--timeout MS] ID [WORDS...]
// Exit code 0 when the running instance took the text, 1 when not, 2 on a
// usage error.
#include <cstdlib>
#include <iostream>
#include <string>

#include "widgets/single_application.h"

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  int first = 1;
  int timeout = 5000;
  if (argc > 2 && std::string(argv[1]) == "--timeout") {
    timeout = std::atoi(argv[2]);
    first = 3;
  }
  if (first >= argc) {
    std::cerr << "usage: qtu_single_peer [--timeout MS] ID [WORDS...]\n";
    return 2;
  }
  const QString id = QString::fromLocal8Bit(argv[first]);
  QStringList words;
  for (int i = first + 1; i < argc; ++i) words << QString::fromLocal8Bit(argv[i]);
  int qtArgc = 1;
  qtu::QtSingleApplication app(id, qtArgc, argv);
  return app.sendMessage(words.join(QLatin1Char(' ')), timeout) ? 0 : 1;
}
