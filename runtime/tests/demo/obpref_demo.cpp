// A small program that declares options in its own database and in a second
// one, prints the usage listing when asked (-help, -usage, -?) and otherwise
// shows the values the command line gave it and the arguments left over.
#include <cstdio>

#include "ob/obpref.h"
#include "ob/obtype.h"

int main(int argc, char** argv) {
  // The program's own database is named after the program: its options take
  // no "obpref_demo." on the command line.
  obPrefDB* db = obPrefDBGet("obpref_demo");
  obPrefAddOnce(db, "verbose", obYesNoVT, "Print what is being done.", obIntValue(0));
  obPrefAddOnce(db, "width", obIntVT,
                "Width of the listing in characters. Longer descriptions are wrapped onto "
                "further lines at blanks so that each line stays short.",
                obIntValue(80));
  obPrefAddOnce(db, "title", obStringVT, "Title printed above the listing.", const_cast<char*>("Weekly report"));
  obPrefAddOnce(db, "trace", obOnOffVT, "~~Internal tracing.", obIntValue(0));
  obPrefDB* out = obPrefDBGet("out");
  double* scale = obDoubleNew(1.5);
  obPrefAddOnce(out, "scale", obFloatVT, "Scale factor\napplied to every value.", scale);
  obTypeFree(obFloatVT, scale);

  if (obPrefUsage(argc, argv)) return 0;
  obPrefInit(nullptr, &argc, argv);
  obStrBuf* buf = obStrBufNew(16);
  obTypeFormatBuf(obFloatVT, obPrefValue(out, "scale"), buf);
  std::printf("verbose=%ld width=%ld title=%s scale=%s\n", obValueInt(obPrefValue(db, "verbose")),
              obValueInt(obPrefValue(db, "width")), static_cast<const char*>(obPrefValue(db, "title")),
              obStrBufText(buf));
  obStrBufFree(buf);
  for (int i = 1; i < argc; ++i) std::printf("argument %s\n", argv[i]);
  return 0;
}
