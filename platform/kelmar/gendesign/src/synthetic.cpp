// Synthetic designs written as a stream of JSON text, in the layout the design
// builder of the database library writes (compact, or indented by one blank).
#include "gendesign/synthetic.h"

#include <algorithm>
#include <charconv>
#include <sstream>
#include <string_view>
#include <vector>

namespace gendesign {

namespace {

// A JSON writer that never holds more than a small buffer: values are
// appended as they come and the buffer goes to the stream when it fills.
class JsonWriter {
 public:
  // The size check sits in Separate, so the buffer can pass kFlushAt by whatever is written
  // between two checks; the extra 4096 bytes take that up without a new allocation.
  JsonWriter(std::ostream& out, bool pretty) : m_out(out), m_pretty(pretty) { m_buffer.reserve(kFlushAt + 4096); }
  // Hands over whatever is still buffered, so the stream must outlive the writer. After End the
  // buffer is already empty.
  ~JsonWriter() { Flush(); }

  void BeginObject() { Open('{'); }
  void EndObject() { Close('}'); }
  void BeginArray() { Open('['); }
  void EndArray() { Close(']'); }
  void Key(std::string_view key) {
    Separate();
    Quoted(key);
    m_buffer += m_pretty ? ": " : ":";
    m_afterKey = true;
  }
  void Text(std::string_view text) {
    Separate();
    Quoted(text);
  }
  // A text made of a prefix and a number ("N12").
  void Text(std::string_view prefix, std::size_t number, std::string_view suffix = {}) {
    // Prefix and suffix bypass Quoted and go out unescaped, so they must hold no quote, backslash
    // or control character.
    Separate();
    m_buffer += '"';
    m_buffer += prefix;
    Number(number);
    m_buffer += suffix;
    m_buffer += '"';
  }
  void Integer(std::size_t value) {
    Separate();
    Number(value);
  }
  void Bool(bool value) {
    Separate();
    m_buffer += value ? "true" : "false";
  }
  void End() {
    m_buffer += '\n';
    Flush();
  }

  // Shorthands for the members this generator writes.
  void Member(std::string_view key, std::string_view text) {
    Key(key);
    Text(text);
  }
  void Member(std::string_view key, std::string_view prefix, std::size_t number, std::string_view suffix = {}) {
    Key(key);
    Text(prefix, number, suffix);
  }

 private:
  static constexpr std::size_t kFlushAt = 1 << 16;

  // Separate runs before the push, so the bracket counts as a member of the enclosing container
  // and is indented at that container's depth.
  void Open(char bracket) {
    Separate();
    m_buffer += bracket;
    m_empty.push_back(true);
  }
  // Needs a matching Open, since back() on an empty stack is undefined; the kind of bracket is not
  // compared. The pop comes before NewLine so that the closing bracket lines up with the line that
  // opened it. An empty container stays on one line, as "[]".
  void Close(char bracket) {
    bool empty = m_empty.back();
    m_empty.pop_back();
    if (!empty) NewLine();
    m_buffer += bracket;
  }
  // What goes before a value or key: nothing after a key, a comma between
  // members, a line break and the indentation in the indented form.
  void Separate() {
    if (m_afterKey) {
      m_afterKey = false;
      return;
    }
    // The outermost value has no enclosing container, so it gets neither comma nor line break.
    if (m_empty.empty()) return;
    if (!m_empty.back()) m_buffer += ',';
    m_empty.back() = false;
    NewLine();
    // The regular flush point: each key, and each value inside an array, passes here, so memory
    // stays bounded however many components are written.
    if (m_buffer.size() >= kFlushAt) Flush();
  }
  void NewLine() {
    if (!m_pretty) return;
    m_buffer += '\n';
    // One blank per open container: "version" in the outer object gets one, a block's "name" gets
    // three (object, array, object).
    m_buffer.append(m_empty.size(), ' ');
  }
  void Number(std::size_t value) {
    // A 64-bit value has at most 20 digits, so the conversion cannot run out of room. to_chars
    // writes no terminator; the end comes from result.ptr.
    char digits[24];
    auto result = std::to_chars(digits, digits + sizeof digits, value);
    m_buffer.append(digits, result.ptr);
  }
  void Quoted(std::string_view text) {
    static const char kHex[] = "0123456789abcdef";
    m_buffer += '"';
    for (char c : text) {
      switch (c) {
        case '"': m_buffer += "\\\""; break;
        case '\\': m_buffer += "\\\\"; break;
        case '\b': m_buffer += "\\b"; break;
        case '\f': m_buffer += "\\f"; break;
        case '\n': m_buffer += "\\n"; break;
        case '\r': m_buffer += "\\r"; break;
        case '\t': m_buffer += "\\t"; break;
        default:
          if (static_cast<unsigned char>(c) < 0x20) {
            m_buffer += "\\u00";
            m_buffer += kHex[(c >> 4) & 0xF];
            m_buffer += kHex[c & 0xF];
          } else {
            m_buffer += c;
          }
      }
    }
    m_buffer += '"';
  }
  void Flush() {
    m_out.write(m_buffer.data(), static_cast<std::streamsize>(m_buffer.size()));
    m_buffer.clear();
  }

  std::ostream& m_out;
  bool m_pretty;
  // Set by Key and cleared by the next Separate, so that the member's value follows its key
  // without a comma or line break.
  bool m_afterKey = false;
  std::vector<bool> m_empty;  // per open object or array: nothing written in it yet
  std::string m_buffer;
};

// A pin {"name": ..., "type": ..., "net"/"bus": ...} (no type for ""), on
// a net or bus named by a prefix and a number ("N12", "B0[3:0]").
void WritePin(JsonWriter& w, std::string_view name, std::string_view type, std::string_view connectionKey,
              std::string_view prefix, std::size_t number, std::string_view suffix = {}) {
  w.BeginObject();
  w.Member("name", name);
  if (!type.empty()) w.Member("type", type);
  w.Member(connectionKey, prefix, number, suffix);
  w.EndObject();
}

// A pin on the net of that name.
void WritePin(JsonWriter& w, std::string_view name, std::string_view type, std::string_view net) {
  w.BeginObject();
  w.Member("name", name);
  if (!type.empty()) w.Member("type", type);
  w.Member("net", net);
  w.EndObject();
}

// Writes the attribute as a two-entry array, name then value, and expects the caller to have the
// "attributes" array open.
void WriteAttribute(JsonWriter& w, std::string_view name, std::string_view value) {
  w.BeginArray();
  w.Text(name);
  w.Text(value);
  w.EndArray();
}

// The attributes that make a leaf part a VHDL model.
void WriteVhdlModel(JsonWriter& w, std::string_view model) {
  WriteAttribute(w, "Simulation Model", "VHDL");
  WriteAttribute(w, "VHDL Model", model);
}

}  // namespace

// Writes one block per level, each before the block it instantiates. With 1000 components and
// depth 2 there are 3 levels: two blocks of 333 and a last one of 334.
void WriteDesign(const Options& o, std::ostream& out) {
  const std::size_t levels = o.depth + 1;
  const std::size_t perBlock = std::max<std::size_t>(1, o.components / levels);
  JsonWriter w(out, o.pretty);
  w.BeginObject();
  w.Key("version");
  w.Integer(1);
  w.Key("blocks");
  w.BeginArray();
  for (std::size_t level = 0; level < levels; ++level) {
    const bool last = level + 1 == levels;
    // The last level takes what the others leave over.
    const std::size_t count = last ? std::max<std::size_t>(1, o.components - perBlock * (levels - 1)) : perBlock;
    // Both instances point at the same next block, so blocks grow by one per level while
    // occurrences double. Capping by count, and registers by what remains, keeps the unsigned
    // subtractions below from wrapping.
    const std::size_t instances = last ? 0 : std::min<std::size_t>(2, count);
    const std::size_t registers = std::min(o.buses, count - instances);
    const std::size_t leaves = count - instances - registers;
    // Four nets per bus give every bus bit a net of its own, and the minimum of four covers N0 and
    // N1 for the ports. 330 leaves with one bus give 330 / 2 + 2 = 167 nets, so the resistor chain
    // wraps nearly twice.
    const std::size_t nets = std::max<std::size_t>(4 * std::max<std::size_t>(o.buses, 1), leaves / 2 + 2);
    const std::string_view analog = o.vhdl ? "terminal" : "analog";
    // An empty type makes WritePin leave out the "type" member altogether.
    const std::string_view passive = o.vhdl ? "terminal" : "";
    const std::string_view extension = o.vhdl ? ".1" : "";

    w.BeginObject();
    if (level == 0) {
      w.Member("name", "gen_tb");
    } else {
      // Must match the "block" name that the instances of the level above write.
      w.Member("name", "gen_l", level);
    }
    w.Key("nets");
    w.BeginArray();
    w.BeginObject();
    w.Member("label", "GND");
    w.Key("global");
    w.Bool(true);
    w.EndObject();
    for (std::size_t n = 0; n < nets; ++n) w.Text("N", n);
    w.EndArray();
    if (o.buses > 0) {
      w.Key("buses");
      w.BeginArray();
      for (std::size_t bus = 0; bus < o.buses; ++bus) {
        w.BeginObject();
        w.Member("label", "B", bus, "[3:0]");
        w.Key("nets");
        w.BeginArray();
        // Highest bit first, to agree with the [3:0] range: bus 1 lists N7, N6, N5, N4.
        for (std::size_t bit = 0; bit < 4; ++bit) w.Text("N", bus * 4 + 3 - bit);
        w.EndArray();
        w.EndObject();
      }
      w.EndArray();
    }
    // The top block has no ports. In the others, A and Y must keep the names of the instance pins
    // below, because instances are wired by pin name.
    if (level > 0) {
      w.Key("ports");
      w.BeginArray();
      w.BeginObject();
      w.Member("name", "A");
      w.Member("type", analog);
      w.Member("net", "N0");
      w.EndObject();
      w.BeginObject();
      w.Member("name", "Y");
      w.Member("type", analog);
      w.Member("net", "N1");
      w.EndObject();
      w.EndArray();
    }
    w.Key("components");
    w.BeginArray();
    for (std::size_t i = 0; i < instances; ++i) {
      w.BeginObject();
      w.Member("label", "X", i + 1);
      w.Member("block", "gen_l", level + 1);
      w.Key("pins");
      w.BeginArray();
      // The instances form a chain: X1 runs from N0 to N1, X2 from N1 to N2.
      WritePin(w, "A", analog, "net", "N", i % nets);
      WritePin(w, "Y", analog, "net", "N", (i + 1) % nets);
      w.EndArray();
      w.EndObject();
    }
    for (std::size_t r = 0; r < registers; ++r) {
      w.BeginObject();
      w.Member("label", "U", r + 1);
      w.Member("name", std::string("reg4").append(extension));
      w.Key("attributes");
      w.BeginArray();
      WriteAttribute(w, "Verilog Model", "reg4");
      if (o.vhdl) WriteVhdlModel(w, "work.reg4(rtl)");
      w.EndArray();
      w.Key("pins");
      w.BeginArray();
      // r stays below o.buses, so the bus named here was declared above.
      WritePin(w, "D[3:0]", "input", "bus", "B", r, "[3:0]");
      if (o.vhdl) WritePin(w, "Q[3:0]", "output", "bus", "B", r, "[3:0]");
      w.EndArray();
      w.EndObject();
    }
    char value[24];
    const std::string resistor = std::string("resistor").append(extension);
    for (std::size_t i = 0; i < leaves; ++i) {
      w.BeginObject();
      w.Member("label", "R", i + 1);
      w.Member("name", resistor);
      w.Key("attributes");
      w.BeginArray();
      WriteAttribute(w, "PREFIX", "R");
      // Values run from 1k to 100k and then start over: leaf 0 and leaf 100 both get 1k. The range
      // passed is one short of the buffer to keep a place for the 'k'.
      auto end = std::to_chars(value, value + sizeof value - 1, 1 + i % 100).ptr;
      *end++ = 'k';
      WriteAttribute(w, "VALUE", std::string_view(value, static_cast<std::size_t>(end - value)));
      if (o.vhdl) WriteVhdlModel(w, "work.resistor(behav)");
      w.EndArray();
      w.Key("pins");
      w.BeginArray();
      WritePin(w, "1", passive, "net", "N", i % nets);
      // Every tenth resistor ends on the global net instead of the next one: leaf 9 goes from N9
      // to GND, leaf 10 from N10 to N11.
      if (i % 10 == 9) {
        WritePin(w, "2", passive, "GND");
      } else {
        WritePin(w, "2", passive, "net", "N", (i + 1) % nets);
      }
      w.EndArray();
      w.EndObject();
    }
    w.EndArray();
    w.EndObject();
  }
  w.EndArray();
  w.EndObject();
  w.End();
}

std::string MakeDesign(const Options& options) {
  std::ostringstream out;
  WriteDesign(options, out);
  // WriteDesign has flushed its writer by now, so the text is complete; str() on an rvalue stream
  // can move it out instead of copying.
  return std::move(out).str();
}

}  // namespace gendesign
