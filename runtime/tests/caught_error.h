#pragma once
// What a body raised, for tests that expect an error: its class (0 when
// nothing was raised), number, facility, routine and message text.
#include <string>

#include "ob/obconsole.h"
#include "ob/oberr.h"

struct Caught {
  int errorClass = 0;
  int number = 0;
  std::string facility;
  std::string routine;
  std::string text;
};

// Runs f inside a frame catching the classes of `mask`.
template <class F>
Caught Catch(F&& f, int mask = OB_ERRCLASS_ALL) {
  Caught caught;
  caught.errorClass = obErrCatch(mask, f);
  if (caught.errorClass != 0) {
    errorObject* error = obErrTakePending();
    auto text = [](const char* s) { return std::string(s != nullptr ? s : ""); };
    caught.number = obErrNumber(error);
    caught.facility = text(obErrFacility(error));
    caught.routine = text(obErrRoutine(error));
    caught.text = text(obErrMessageText(error));
    obErrRelease(error);
  }
  return caught;
}

// Catches failed routines (class 2) only: a broken pre-condition still ends the test.
template <class F>
Caught CatchRoutine(F&& f) {
  return Catch(f, OB_ERRCLASS_ROUTINE);
}
