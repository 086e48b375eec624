// The Tcl interpreter on the Tcl 8.6 C API, with console channels in place of
// Tcl's standard output and error.
//
// Tcl keeps one standard output and one standard error channel per thread
// and looks "stdout" and "stderr" up through them. Each interpreter has its
// own pair of console channels; they are made the thread's standard channels
// only while Tcl code of that interpreter runs, and the previous ones come
// back afterwards, so that several interpreters (and Tcl's own defaults)
// never see each other's channels.
#include "editor/Interpreter.h"

#include <tcl.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <iostream>
#include <utility>

#include "port/named_file.h"

namespace tcl {

namespace {

// Line ends as Tcl's source reads a file: "\r\n" and a lone "\r" become
// "\n", so a script written elsewhere (a backslash before "\r\n" goes on
// with the next line) runs as it does there.
void TranslateLineEnds(std::string& text) {
  std::size_t out = 0;
  for (std::size_t in = 0; in < text.size(); ++in) {
    if (text[in] != '\r') {
      text[out++] = text[in];
      continue;
    }
    text[out++] = '\n';
    if (in + 1 < text.size() && text[in + 1] == '\n') ++in;
  }
  text.resize(out);
}

class CInterpreter;

// One console channel: "stdout" (information) or "stderr" (errors).
struct ChannelData {
  CInterpreter* owner;
  EOutput kind;
};

int ChannelClose(ClientData data, Tcl_Interp*) {
  delete static_cast<ChannelData*>(data);
  return 0;
}
int ChannelInput(ClientData, char*, int, int* errorCode) {
  *errorCode = EINVAL;
  return -1;
}
int ChannelOutput(ClientData data, const char* buffer, int size, int* errorCode);
void ChannelWatch(ClientData, int) {}
int ChannelHandle(ClientData, int, ClientData*) { return TCL_ERROR; }

const Tcl_ChannelType kConsoleChannel = {
    const_cast<char*>("editorconsole"),
    TCL_CHANNEL_VERSION_5,
    ChannelClose,
    ChannelInput,
    ChannelOutput,
    nullptr,  // seek
    nullptr,  // set option
    nullptr,  // get option
    ChannelWatch,
    ChannelHandle,
    nullptr,  // close2
    nullptr,  // block mode
    nullptr,  // flush
    nullptr,  // handler
    nullptr,  // wide seek
    nullptr,  // thread action
    nullptr,  // truncate
};

// Tcl is set up once for the process and finalized at its end.
void SetUpTcl(const std::string& programPath) {
  static const bool done = [&] {
    Tcl_FindExecutable(programPath.empty() ? nullptr : programPath.c_str());
    std::atexit(Tcl_Finalize);
    return true;
  }();
  (void)done;
}

class CInterpreter final : public IInterpreter {
 public:
  explicit CInterpreter(const SInterpreterData& data) {
    SetUpTcl(data.programPath);
    out_ = MakeChannel("stdout", EOutput::kInfo, "line");
    err_ = MakeChannel("stderr", EOutput::kError, "none");
    StandardChannels swap(*this);
    interp_ = Tcl_CreateInterp();
    // Registers the standard channels of the moment (ours) with the interpreter.
    Tcl_GetChannel(interp_, "stdin", nullptr);
    Tcl_RegisterChannel(interp_, out_);
    Tcl_RegisterChannel(interp_, err_);
    if (Tcl_Init(interp_) != TCL_OK)
      std::cerr << "cannot initialise Tcl: " << Tcl_GetStringResult(interp_) << std::endl;
    if (!data.libraryDir.empty())
      Tcl_SetVar2(interp_, "auto_path", nullptr, data.libraryDir.c_str(),
                  TCL_GLOBAL_ONLY | TCL_APPEND_VALUE | TCL_LIST_ELEMENT);
    if (!data.name.empty()) Tcl_SetVar2(interp_, "editor_name", nullptr, data.name.c_str(), TCL_GLOBAL_ONLY);
    Tcl_ResetResult(interp_);
  }

  ~CInterpreter() override {
    // The console channels are not the standard ones now: deleting the
    // interpreter closes them (flushing what Tcl still buffers).
    Tcl_DeleteInterp(interp_);
  }

  bool Evaluate(const std::string& script, CObject* result, int flags) override {
    return Run(script, result, flags, script);
  }

  // The script file is read as every file the user names is (it stops at a
  // NUL byte or past the size cap, so /dev/zero ends at once) and its text
  // evaluated as Tcl's source does: [info script] names the file meanwhile,
  // the text ends at the first ^Z, its line ends become "\n", and the
  // recorder hears the source command.
  bool Source(const std::string& path, CObject* result, int flags) override {
    Tcl_Obj* command = Tcl_NewListObj(0, nullptr);
    Tcl_IncrRefCount(command);
    Tcl_ListObjAppendElement(nullptr, command, Tcl_NewStringObj("source", -1));
    Tcl_ListObjAppendElement(nullptr, command, Tcl_NewStringObj(path.data(), static_cast<int>(path.size())));
    const std::string recorded = Tcl_GetString(command);
    Tcl_DecrRefCount(command);

    port::NamedFileText file = port::ReadNamedFile(path);
    if (!file.Ok()) {
      const std::string message = "couldn't read file \"" + path + "\": " + file.reason;
      Tcl_SetObjResult(interp_, Tcl_NewStringObj(message.data(), static_cast<int>(message.size())));
      if (result != nullptr) result->StringSet(message);
      if (flags == kEvalReport) RaiseError(message);
      return false;
    }
    if (const std::size_t end = file.text.find('\x1a'); end != std::string::npos) file.text.erase(end);
    TranslateLineEnds(file.text);
    const std::string outer = InfoScript(nullptr);
    InfoScript(&path);
    const bool ok = Run(file.text, result, flags, recorded);
    InfoScript(&outer);
    return ok;
  }

  // [info script], set to `path` when one is given; the interpreter's result is kept.
  std::string InfoScript(const std::string* path) {
    Tcl_Obj* saved = Tcl_GetObjResult(interp_);
    Tcl_IncrRefCount(saved);
    Tcl_Obj* words[3] = {Tcl_NewStringObj("info", -1), Tcl_NewStringObj("script", -1),
                         path ? Tcl_NewStringObj(path->data(), static_cast<int>(path->size())) : nullptr};
    const int count = path ? 3 : 2;
    for (int i = 0; i < count; ++i) Tcl_IncrRefCount(words[i]);
    std::string script;
    if (Tcl_EvalObjv(interp_, count, words, TCL_EVAL_GLOBAL) == TCL_OK) script = Tcl_GetStringResult(interp_);
    for (int i = 0; i < count; ++i) Tcl_DecrRefCount(words[i]);
    Tcl_SetObjResult(interp_, saved);
    Tcl_DecrRefCount(saved);
    return script;
  }

  // Evaluates the script; the recorder hears `recorded`.
  bool Run(const std::string& script, CObject* result, int flags, const std::string& recorded) {
    int code;
    const bool outermost = depth_ == 0;
    {
      StandardChannels swap(*this);
      ++depth_;
      code = Tcl_EvalEx(interp_, script.c_str(), static_cast<int>(script.size()), TCL_EVAL_GLOBAL);
      --depth_;
      Flush();
    }
    const std::string text = Tcl_GetStringResult(interp_);
    if (result != nullptr) result->StringSet(text);
    if (code == TCL_OK || code == TCL_RETURN) {
      if (outermost && flags != kEvalQuiet && recorder_) recorder_(recorded);
      return true;
    }
    if (flags == kEvalReport) RaiseError(text);
    return false;
  }

  void SetRecorder(std::function<void(const std::string&)> recorder) override { recorder_ = std::move(recorder); }

  void WriteInfo(const std::string& text) override { Write(text, EOutput::kInfo); }
  void WriteError(const std::string& text) override { Write(text, EOutput::kError); }
  void WriteWarning(const std::string& text) override { Write(text, EOutput::kWarning); }

  void Write(const std::string& text, EOutput kind) {
    std::ostream& stream = kind == EOutput::kInfo ? std::cout : std::cerr;
    stream << text;
    stream.flush();
    const std::vector<IConsole*> consoles = consoles_;  // a console may detach itself
    for (IConsole* console : consoles)
      if (std::find(consoles_.begin(), consoles_.end(), console) != consoles_.end()) console->write(text, kind);
  }

  void Service() override {
    StandardChannels swap(*this);
    while (Tcl_DoOneEvent(TCL_DONT_WAIT) != 0) {
    }
    Flush();
  }

  void AttachConsole(IConsole* console) override {
    if (console != nullptr && std::find(consoles_.begin(), consoles_.end(), console) == consoles_.end())
      consoles_.push_back(console);
  }
  void DetachConsole(IConsole* console) override {
    consoles_.erase(std::remove(consoles_.begin(), consoles_.end(), console), consoles_.end());
  }

  void RaiseError(const std::string& text) override { Raise(text, errors_, EOutput::kError); }
  void RaiseWarning(const std::string& text) override { Raise(text, warnings_, EOutput::kWarning); }
  std::vector<std::string> TakeErrors() override { return std::exchange(errors_, {}); }
  std::vector<std::string> TakeWarnings() override { return std::exchange(warnings_, {}); }

  void BeginGathering() override { ++gathering_; }
  bool EndGathering() override {
    if (gathering_ == 0 || --gathering_ != 0) return false;
    return std::exchange(collectedInScope_, false);
  }
  bool IsGathering() const override { return gathering_ > 0; }

  Tcl_Interp* Handle() override { return interp_; }

 private:
  // Makes this interpreter's console channels the thread's standard ones
  // for its lifetime.
  class StandardChannels {
   public:
    explicit StandardChannels(CInterpreter& owner)
        : previousOut_(Tcl_GetStdChannel(TCL_STDOUT)), previousErr_(Tcl_GetStdChannel(TCL_STDERR)) {
      Tcl_SetStdChannel(owner.out_, TCL_STDOUT);
      Tcl_SetStdChannel(owner.err_, TCL_STDERR);
    }
    ~StandardChannels() {
      if (previousOut_ != nullptr) Tcl_SetStdChannel(previousOut_, TCL_STDOUT);
      if (previousErr_ != nullptr) Tcl_SetStdChannel(previousErr_, TCL_STDERR);
    }
    StandardChannels(const StandardChannels&) = delete;
    StandardChannels& operator=(const StandardChannels&) = delete;

   private:
    Tcl_Channel previousOut_;
    Tcl_Channel previousErr_;
  };

  Tcl_Channel MakeChannel(const char* name, EOutput kind, const char* buffering) {
    Tcl_Channel channel = Tcl_CreateChannel(&kConsoleChannel, name, new ChannelData{this, kind}, TCL_WRITABLE);
    Tcl_SetChannelOption(nullptr, channel, "-translation", "lf");
    Tcl_SetChannelOption(nullptr, channel, "-encoding", "utf-8");
    Tcl_SetChannelOption(nullptr, channel, "-buffering", buffering);
    return channel;
  }

  void Flush() {
    Tcl_Flush(out_);
    Tcl_Flush(err_);
  }

  void Raise(const std::string& text, std::vector<std::string>& collected, EOutput kind) {
    if (gathering_ > 0) {
      collected.push_back(text);
      collectedInScope_ = true;
      return;
    }
    const bool endsLine = !text.empty() && text.back() == '\n';
    Write(endsLine ? text : text + "\n", kind);
  }

  Tcl_Interp* interp_ = nullptr;
  Tcl_Channel out_ = nullptr;
  Tcl_Channel err_ = nullptr;
  std::vector<IConsole*> consoles_;
  std::vector<std::string> errors_;
  std::vector<std::string> warnings_;
  int gathering_ = 0;
  bool collectedInScope_ = false;
  int depth_ = 0;  // evaluations running now
  std::function<void(const std::string&)> recorder_;
};

int ChannelOutput(ClientData data, const char* buffer, int size, int*) {
  const auto* channel = static_cast<ChannelData*>(data);
  channel->owner->Write(std::string(buffer, static_cast<std::size_t>(size)), channel->kind);
  return size;
}

}  // namespace

std::unique_ptr<IInterpreter> CreateInterpreter(const SInterpreterData& data) {
  return std::make_unique<CInterpreter>(data);
}

}  // namespace tcl
