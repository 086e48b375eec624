#pragma once
// The Verilog mapping configuration file (-cfg): keyword statements
// "keyword : field : ...", one a line, "//" comments. Only "timescale"
// has an effect; "initparam", "propagate", "supply" and "include" are
// checked for their number of fields. Problems go to the standard error
// stream and are counted; the run reports the count and goes on.
#include <memory>
#include <string>
#include <vector>

namespace verinet {

class CVeriogQRTVConfigFileParser {
 public:
  class CKeyword {
   public:
    virtual ~CKeyword() = default;
    virtual void Execute(CVeriogQRTVConfigFileParser& parser, const std::vector<std::string>& fields) const = 0;
    virtual std::string GetName() const = 0;
    // Fields of the statement, the keyword included.
    virtual int GetParamCount() const = 0;
  };

  // Reads the whole file; an empty name reads nothing.
  explicit CVeriogQRTVConfigFileParser(const std::string& fileName);
  ~CVeriogQRTVConfigFileParser();

  // The file's timescale replaces `timescale` when the file gave one.
  void ApplyTimescale(std::string& timescale) const;
  int GetErrorCount() const { return m_errorCount; }

  // The keyword the statement's first field names, when its number of fields
  // is right; otherwise reports the error and gives none.
  const CKeyword* FindKeyword(const std::vector<std::string>& fields);

  void SetTimescale(const std::string& timescale);

 private:
  void ReportError(const std::string& text);

  std::string m_fileName;
  int m_statement = 1;
  int m_errorCount = 0;
  bool m_hasTimescale = false;
  std::string m_timescale;
};

}  // namespace verinet
