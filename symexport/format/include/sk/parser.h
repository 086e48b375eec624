#pragma once
// Parsing ASCII symbol and sheet files record by record. CParseBuffer keeps
// one logical line of look-ahead with its kind, so that a loader sees which
// record comes next before it takes it; CLineParser takes the next line and
// turns it into the record type the caller asks for, checking every field.
//
// Errors: CError from the reader ("unknown line ...", "... cannot be merged",
// "missing E line at the end of <file>"), CParseError for a field. After an
// error the parser is not used again.
#include <istream>
#include <memory>
#include <string>

#include "sk/records.h"

namespace sk {

class CLineReader;

class CParseBuffer {
 public:
  // Reads the first logical line at once (throws CError for an empty file).
  CParseBuffer(std::istream& in, const std::string& filePath);
  ~CParseBuffer();
  CParseBuffer(const CParseBuffer&) = delete;
  CParseBuffer& operator=(const CParseBuffer&) = delete;

  int GetKind() const;  // of the look-ahead line
  // The look-ahead line becomes current and is returned; the next logical
  // line is read unless the current one is "E" (which then stays ahead).
  const std::string& Next();
  const std::string& GetLookahead() const;
  const std::string& GetLine() const;
  int GetLookaheadLineNumber() const;
  int GetLineNumber() const;
  std::string GetFileName() const;

  class Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

class CLineParser {
 public:
  CLineParser(std::istream& in, const std::string& filePath);
  ~CLineParser();
  CLineParser(const CLineParser&) = delete;
  CLineParser& operator=(const CLineParser&) = delete;

  int GetKind() const;
  // Takes the next line and parses it as R (one of the 29 record types),
  // whatever its kind: callers compare GetKind() with R's kind first.
  template <typename R>
  std::shared_ptr<R> Parse();
  // Takes the next line without parsing it.
  void Skip();
  const CParseBuffer& GetBuffer() const;
  // Parses every remaining record up to and including "E"; false with the
  // error's message on the first error. `shown` (when given) tells whether
  // the message is on standard error already (a CError prints itself).
  bool ParseToEnd(std::string& message, bool* shown = nullptr);

  class Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// Whether the stream holds a well-formed file; the first error's message
// otherwise, and `shown` (when given) as ParseToEnd sets it.
bool CheckLineFile(std::istream& in, const std::string& filePath, std::string& message, bool* shown = nullptr);

}  // namespace sk
