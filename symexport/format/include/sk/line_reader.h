#pragma once
// Reading ASCII symbol and sheet files line by line. CUReader hands out raw
// record lines (empty lines and unknown "|" keywords skipped, a line beginning
// with Ctrl-Z ends the input) with one line of push-back; CLineReader joins
// continuation lines ("+" and indented lines) to the record they continue.
// Nothing is read after an "E" record, so a stream holding several files in
// a row stays positioned after the one just read.
//
// Line counts are physical lines consumed, skipped ones included and a
// pushed-back line counted once. A line that fits no record throws CError.
#include <istream>
#include <memory>
#include <string>

namespace sk {

// The kind code of a line (records.h LineKind); throws CError "unknown line <line>".
int ClassifyLine(const std::string& line);
// True for the first character of a record ('|' included, with kind 0 until
// PipeRecordKind has looked at the keyword).
bool RecordKindOfTag(char c, int& kind);
// 22 for "|R...", 14 "|GRPHSTL", 15 "|FNTSTL", 26 "|TVRNT", else 0.
int PipeRecordKind(const std::string& line);
// An indented continuation: white space, then no record tag, then text.
bool IsIndentedContinuation(const std::string& line);
bool IsContinuationKind(int kind);
// Removes the tag of a line of that kind from its front.
void StripRecordTag(int kind, std::string& line);
// A "U" text with both '=' and a blank: name and value trimmed around the first '='.
std::string NormalizeAttributeText(const std::string& text);

class CUReader {
 public:
  // The stream stays the caller's and must outlive the reader.
  CUReader(std::istream& in, std::string filePath);
  virtual ~CUReader();
  CUReader(const CUReader&) = delete;
  CUReader& operator=(const CUReader&) = delete;

  // The next record line (the pushed-back one first); false at the end of the input.
  bool ReadRawLine(std::string& line);
  // The last line handed out comes again from the next ReadRawLine.
  void PushBack();
  int GetLineCount() const { return lineCount_; }
  // The number of the physical line the last line handed out stands on.
  int GetLastLineNumber() const { return lastLineNumber_; }
  const std::string& GetLastLine() const { return lastLine_; }
  const std::string& GetFileName() const { return filePath_; }

 private:
  std::istream& in_;
  int lineCount_ = 0;
  int lastLineNumber_ = 0;
  int pushedBackLineNumber_ = 0;
  bool hasPushedBack_ = false;
  // One physical line, its '\n' dropped; false at the end of the input. A
  // NUL byte ends the input after the line it stands in (a device such as
  // /dev/zero gives nothing else); a line longer than any record may be
  // throws CError.
  bool ReadPhysicalLine(std::string& line);

  bool ended_ = false;  // a Ctrl-Z line was read
  bool nul_ = false;    // a NUL byte was read
  std::string pushedBack_;
  std::string lastLine_;
  std::string filePath_;
  std::string raw_;  // the physical line being read
};

class CLineReader {
 public:
  CLineReader(std::istream& in, const std::string& filePath);
  ~CLineReader();
  CLineReader(const CLineReader&) = delete;
  CLineReader& operator=(const CLineReader&) = delete;

  // The next logical line, continuation lines joined; false at the end of the input.
  bool ReadLine(std::string& line);
  // The number of the physical line the last logical line read starts on
  // (the reader has read past it to find its continuation lines).
  int GetLineNumber() const;
  const std::string& GetFileName() const;

  class Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace sk
