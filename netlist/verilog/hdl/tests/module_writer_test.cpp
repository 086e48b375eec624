// The module writer: golden texts of models built in code, each judged by
// Icarus Verilog (and all but the qualified ones by Verilator) together
// with the leaf modules it instantiates; and a simulation that shows named
// parameters reaching the right parameters.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <hdl/hierarchy.h>
#include <hdl/module_writer.h>
#include <verinet/options.h>
#include <verinet/text_utils.h>

#include "model_builder.h"
#include "model_fixture.h"
#include "verilog_tools.h"

using namespace modelkit;

namespace {

// Golden files are found from the source tree, since the tests write their own files into the
// current folder.
const std::filesystem::path kData = std::filesystem::path(SKEDRA_SOURCE_DIR) / "netlist/verilog/hdl/tests/data";

// Runs the arguments through the real option parsing, so a case sets its options as a command line
// would. The parser is kept next to the options because IsGiven needs both after construction.
struct Options {
  KELMARToolsUtils::CCmdLineParser parser;
  SNetlistOptions options;
  explicit Options(std::vector<const char*> args) {
    // The first argument of a command line is the program name, so a case lists just its options.
    args.insert(args.begin(), "verinet");
    BuildOptionTable(static_cast<int>(args.size()), args.data(), parser, options);
    // Comes after the table is built, since it works from the parser and options filled there.
    SetOutputModeFlags(parser, options);
  }
  bool Given(OptionSlot slot) const { return options.IsGiven(parser, slot); }
};

// Owns what one test writes. The writer gets a raw pointer to the root, so this object must
// outlive the call. A null root means that the writer has no models to look parameters up in.
struct Built {
  CHDLModulePtr module;
  std::unique_ptr<CBlockHierarchyNode> root;  // the module's node, when its instances have models
};

// The name serves both as the test's name and as the name of the golden file, so it must be unique
// and limited to letters, digits and underscores.
struct WriterCase {
  const char* name;
  std::vector<const char*> args;
  // A function, not a finished model: the table is set up before any fixture exists, while
  // building names needs the factory that the fixture provides.
  std::function<Built()> build;
  const char* leaves;  // the modules the text instantiates
  bool verilator = true;
};

// A node for the module whose child labelled `label` has `model` as module.
std::unique_ptr<CBlockHierarchyNode> NodeWithChild(const std::string& label, const CHDLModulePtr& model) {
  // The label has to be that of an instance in the module, as it is what ties the child node to
  // the instance. The raw child pointer is just for filling the node in; the root is what the
  // caller owns.
  auto root = std::make_unique<CBlockHierarchyNode>();
  CBlockHierarchyNode* child = root->AddChild();
  child->SetLabel(label);
  child->SetModule(model);
  return root;
}

// The example of a flip-flop FF, instance U1 whose pin Q lies on two wires.
Built PartExample() {
  CHDLWirePtr d = Wire("d"), q1 = Wire("q1"), q2 = Wire("q2");
  Built b{Module("TOP"), nullptr};
  b.module->AddPort(Port("d", "input", {d}));
  b.module->AddPort(Port("q1", "output", {q1}));
  b.module->AddPort(Port("q2", "output", {q2}));
  for (const auto& w : {d, q1, q2}) b.module->AddWire(w);
  CHDLModulePtr u1 = Instance("FF", "U1");
  u1->AddGeneric(Generic("WIDTH", "4"));
  u1->AddGeneric(Generic("RESET", "1"));
  u1->AddPort(Port("D", "input", {d}));
  u1->AddPort(Port("Q[1:0]", "output", {q1, q2}));
  b.module->AddInstance(u1);
  // The model lists both parameters that U1 sets, so neither counts as absent. Its values differ
  // from those of the instance, 1 against 4 and 0 against 1, which makes a mix-up visible in the
  // text.
  CHDLModulePtr model = Module("FF");
  model->AddGeneric(Generic("WIDTH", "1"));
  model->AddGeneric(Generic("RESET", "0"));
  b.root = NodeWithChild("U1", model);
  return b;
}

// The leaf modules have no logic. They supply the port names, widths and parameters that the
// compiler checks an instance against.
const char* kFF = "module FF(D, Q); input D; output [1:0] Q; parameter WIDTH = \"\"; parameter RESET = \"\"; endmodule\n";
const char* kBuf = "module BUF(A, Y); input A; output Y; endmodule\n";
// The cell of -nobus: one port per bit.
const char* kBuf8 =
    "module BUF8(A0, A1, A2, A3, A4, A5, A6, A7, Y0, Y1, Y2, Y3, Y4, Y5, Y6, Y7);\n"
    "  input A0, A1, A2, A3, A4, A5, A6, A7; output Y0, Y1, Y2, Y3, Y4, Y5, Y6, Y7;\nendmodule\n";
const char* kBufP =
    "module BUFP(A, Y); input A; output Y; parameter DELAY = \"\"; parameter SPEED = \"\"; endmodule\n";

// Marks the wire as a global signal with the tie value.
CHDLWirePtr Global(const CHDLWirePtr& wire, std::uint32_t tie = 0) {
  SSignalName signal = wire->GetSignalName();
  signal.d_global = 1;
  signal.d_tieValue = tie;
  wire->SetSignalName(signal);
  return wire;
}

// A buffer instance U<n> of `model` from `a` to `y`.
CHDLModulePtr Buffer(const std::string& model, const std::string& label, const CHDLWirePtr& a, const CHDLWirePtr& y) {
  CHDLModulePtr u = Instance(model, label);
  u->AddPort(Port("A", "input", {a}));
  u->AddPort(Port("Y", "output", {y}));
  return u;
}

// A top module with one buffer U1. The first list goes to the instance and the second to its
// model, and the difference between them is what the parameter cases test. A model is attached
// even when its list is empty; a case that wants none resets the root.
Built BufferModule(const std::string& model, std::vector<CHDLGenericPtr> generics,
                   std::vector<CHDLGenericPtr> modelGenerics) {
  CHDLWirePtr a = Wire("a"), y = Wire("y");
  Built b{Module("TOP"), nullptr};
  b.module->AddPort(Port("a", "input", {a}));
  b.module->AddPort(Port("y", "output", {y}));
  b.module->AddWire(a);
  b.module->AddWire(y);
  CHDLModulePtr u = Buffer(model, "U1", a, y);
  for (const auto& g : generics) u->AddGeneric(g);
  b.module->AddInstance(u);
  CHDLModulePtr m = Module(model);
  for (const auto& g : modelGenerics) m->AddGeneric(g);
  b.root = NodeWithChild("U1", m);
  return b;
}

const WriterCase kCases[] = {
    {"part_example", {}, PartExample, kFF},
    {"no_ports", {}, [] {
       // One net on both pins of the buffer gives a module with contents but no ports.
       CHDLWirePtr n = Wire("n");
       Built b{Module("TOP"), nullptr};
       b.module->AddWire(n);
       b.module->AddInstance(Buffer("BUF", "U1", n, n));
       return b;
     }, kBuf},
    {"empty_module", {}, [] { return Built{Module("EMPTY"), nullptr}; }, ""},
    {"stub_module", {}, [] {
       // Here the instance itself is the module to write, so it carries a label as well as a
       // module name. Port B has no wires, and the quotes in NOTE would end a Verilog string early
       // if they were written as they are.
       CHDLModulePtr stub = Buffer("CELL", "U9", Wire("a"), Wire("y"));
       stub->AddPort(Port("B[3:0]", "inout"));
       stub->AddGeneric(Generic("DELAY", "2ns"));
       stub->AddGeneric(Generic("NOTE", "say \"hi\""));
       return Built{stub, nullptr};
     }, ""},
    {"nobus", {"-nobus"}, [] {
       Built b{Module("TOP"), nullptr};
       CHDLWirePtr bus = Wire("B[7:0]");
       std::vector<CHDLWirePtr> nets;
       // Runs from bit 7 down to 0, so the first net belongs to Y[7] and the list follows the
       // order of the range. Pin A gets the same bits as one bus, and both forms have to fit a
       // cell with a port for each bit.
       for (int i = 7; i >= 0; --i) nets.push_back(Wire("B[" + std::to_string(i) + "]"));
       for (const auto& n : nets) Join(bus, {n});
       CHDLWirePtr d = Wire("D[3:0]");
       b.module->AddPort(Port("D[3:0]", "input", {d}));
       b.module->AddWire(bus);
       for (const auto& n : nets) b.module->AddWire(n);
       CHDLModulePtr u = Instance("BUF8", "U1");
       u->AddPort(Port("A[7:0]", "input", {bus}));
       u->AddPort(Port("Y[7:0]", "output", nets));
       b.module->AddInstance(u);
       return b;
     }, kBuf8},
    {"two_wires_one_name", {}, [] {
       // Two wire objects with equal names are one net in the text. Declaring both would be a
       // redeclaration, which the compiler rejects.
       CHDLWirePtr a = Wire("n"), y = Wire("n");
       Built b{Module("TOP"), nullptr};
       b.module->AddWire(a);
       b.module->AddWire(y);
       b.module->AddInstance(Buffer("BUF", "U1", a, y));
       return b;
     }, kBuf},
    {"single_index_wires", {}, [] {
       // A[3] on no bus is a scalar of its own; B[1] is a bit of the bus B[1:0].
       CHDLWirePtr a3 = Wire("A[3]"), b1 = Wire("B[1]"), b0 = Wire("B[0]"), bus = Wire("B[1:0]");
       Join(bus, {b1, b0});
       Built b{Module("TOP"), nullptr};
       for (const auto& w : {a3, b1, b0, bus}) b.module->AddWire(w);
       b.module->AddInstance(Buffer("BUF", "U1", a3, b1));
       b.module->AddInstance(Buffer("BUF", "U2", b1, b0));
       return b;
     }, kBuf},
    {"tie_values", {}, [] {
       // Two different nonzero tie values, one on the net the buffer reads and one on the net it
       // drives.
       CHDLWirePtr lo = Global(Wire("GND"), 1), hi = Global(Wire("VDD"), 2);
       Built b{Module("TOP"), nullptr};
       b.module->AddWire(lo);
       b.module->AddWire(hi);
       b.module->AddInstance(Buffer("BUF", "U1", lo, hi));
       return b;
     }, kBuf},
    {"all_parameters_absent", {}, [] {
       // The model exists but has no generics, so X and Y are both absent from it. The leaf has no
       // parameters either.
       return BufferModule("BUF", {Generic("X", "1"), Generic("Y", "2")}, {});
     }, kBuf},
    {"one_parameter_absent", {}, [] {
       // The absent X stands between two valid parameters, so leaving it out must neither break
       // the separators nor move the value of SPEED.
       return BufferModule("BUFP", {Generic("DELAY", "1"), Generic("X", "2"), Generic("SPEED", "3")},
                           {Generic("DELAY", ""), Generic("SPEED", "")});
     }, kBufP},
    {"dummy_value", {}, [] {
       // X is absent from the model, and SPEED, which the model has, gets no value from the
       // instance.
       return BufferModule("BUFP", {Generic("DELAY", "1"), Generic("X", "2")},
                           {Generic("DELAY", ""), Generic("SPEED", "")});
     }, kBufP},
    {"project_device_parameters", {"-project=p"}, [] {
       // The leaf declares SMARTRANGE and no RANGE, so the names written must be those of the leaf
       // and not simply those of the generics. One value is empty, to cover that as well.
       Built b = BufferModule("DEV", {Generic("RANGE", "0-7"), Generic("MEMFILE", "")}, {});
       b.module->GetInstances()[0]->SetHasDeviceParameters();
       b.module->AddGeneric(Generic("IGNORED", "1"));
       b.root.reset();
       return b;
     }, "module DEV(A, Y); input A; output Y; parameter SMARTRANGE = \"\", PLDFILE = \"\", PCLFILE = \"\", "
        "MEMFILE = \"\"; endmodule\n"},
    {"global_qualified", {"-global_signals_unit=GLOBALS"}, [] {
       // VDD is a wire of the separate module GLOBALS, which TOP does not instantiate. The text
       // has to reach it by a name qualified with that module.
       CHDLWirePtr vdd = Global(Wire("VDD")), y = Wire("y");
       Built b{Module("TOP"), nullptr};
       b.module->AddWire(vdd);
       b.module->AddWire(y);
       b.module->AddInstance(Buffer("BUF", "U1", vdd, y));
       return b;
     }, "module BUF(A, Y); input A; output Y; endmodule\nmodule GLOBALS; wire VDD = 1; endmodule\n", false},
    {"global_qualified_synopsys", {"-global_signals_unit=GLOBALS", "-project=p", "-synopsys"}, [] {
       // One global net is read by a buffer and the other is driven by one, so the qualified form
       // appears on both kinds of pin.
       CHDLWirePtr vdd = Global(Wire("VDD")), gnd = Global(Wire("GND")), y = Wire("y");
       Built b{Module("TOP"), nullptr};
       for (const auto& w : {vdd, gnd, y}) b.module->AddWire(w);
       b.module->AddInstance(Buffer("BUF", "U1", vdd, y));
       b.module->AddInstance(Buffer("BUF", "U2", y, gnd));
       return b;
     }, "module BUF(A, Y); input A; output Y; endmodule\nmodule GLOBALS; wire VDD = 1; wire GND = 0; endmodule\n",
     false},
    {"uselib_and_prefix", {"-p=inst_"}, [] {
       // The library belongs to the instance, while the reference text and the generic belong to
       // the module being written.
       Built b = BufferModule("BUF", {}, {});
       b.module->GetInstances()[0]->SetLibrary("cells");
       auto reference = std::make_shared<CHDLReference>();
       reference->SetText("`define CELLS 1");
       b.module->AddReference(reference);
       b.module->AddGeneric(Generic("WIDTH", "8"));
       b.root.reset();
       return b;
     }, kBuf},
    {"empty_pin", {}, [] {
       CHDLWirePtr a = Wire("a");
       Built b{Module("TOP"), nullptr};
       b.module->AddWire(a);
       CHDLModulePtr u = Instance("BUF", "U1");
       u->AddPort(Port("A", "input", {a}));
       // A null entry between two pins must be passed over without a stray comma. Y follows with
       // no wires, so it has nothing to connect to.
       u->AddPort(nullptr);
       u->AddPort(Port("Y", "output"));
       b.module->AddInstance(u);
       return b;
     }, kBuf},
};

class ModuleText : public WithFactoryInFolder, public ::testing::WithParamInterface<WriterCase> {};

TEST_P(ModuleText, MatchesGoldenAndCompiles) {
  const WriterCase& c = GetParam();
  const Options options(c.args);
  // Has to run inside the test body, where the factory is in place.
  Built built = c.build();
  const std::string text = WriteVerilogModule(built.module, built.root.get(), options.options,
                                              options.Given(kOptNobus), options.Given(kOptGlobalSignalsUnit));
  // The golden comparison does not stop the test, so a changed text is still compiled and one run
  // shows both whether it differs and whether it is valid.
  testkit::ExpectMatchesGolden(text, kData / "module_text" / (std::string(c.name) + ".v"));
  testkit::WriteWholeFile("module.v", text);
  testkit::WriteWholeFile("leaves.v", c.leaves);
  // Verilator takes the name of the top module as plain text, without the backslash and blank of
  // an escaped identifier.
  const std::string top = UnescapeName(built.module->GetNameObject()->GetName());
  // Both tools report through a string, and an empty one means that there was nothing to report.
  EXPECT_EQ(CompileWithIcarus({"module.v", "leaves.v"}, "."), "") << text;
  if (c.verilator) {
    EXPECT_EQ(LintWithVerilator({"module.v", "leaves.v"}, ".", top), "") << text;
  }
}

INSTANTIATE_TEST_SUITE_P(Writer, ModuleText, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A separator belongs between two elements that are written, not between two positions: "a", "",
// "b", "" has three gaps but yields one comma.
TEST(ModuleWriterParts, JoinStringsSkipsEmptyElements) {
  EXPECT_EQ(JoinStrings({"a", "", "b", ""}, ","), "a,b");
  EXPECT_EQ(JoinStrings({"", ""}, ","), "");
  EXPECT_EQ(JoinStrings({}, ","), "");
}

// Without the flag, idle is left out because it has no members, and the two bits of B are replaced
// by their bus, once, at the place of the first bit. C[1:0] is not taken although b0 lies on it
// too, as B already covers that bit. With the flag, the list comes back unchanged, idle included.
TEST_F(WithFactory, SelectWiresToDeclareTakesBusesOnce) {
  CHDLWirePtr lone = Wire("n"), b1 = Wire("B[1]"), b0 = Wire("B[0]"), bus = Wire("B[1:0]"), idle = Wire("idle");
  CHDLWirePtr other = Wire("C[1:0]");
  Join(bus, {b1, b0});
  Join(other, {b0});
  const CHDLPortPtr pin = Port("P", "input");
  for (const auto& w : {lone, b1, b0}) w->AddMember(pin);
  std::vector<CHDLWirePtr> wires{idle, lone, b1, b0};
  EXPECT_EQ(SelectWiresToDeclare(wires, false), (std::vector<CHDLWirePtr>{lone, bus}));
  EXPECT_EQ(SelectWiresToDeclare(wires, true), wires);
}

// A module whose text is larger than the pieces it is handed on in: the
// pieces, joined, are the whole text.
TEST_F(WithFactory, ThePiecesOfALargeModuleJoinToItsText) {
  const Options options({});
  CHDLModulePtr top = Module("TOP");
  CHDLWirePtr previous = Wire("n0");
  top->AddWire(previous);
  // Builds a chain: U1 reads n0 and drives n1, U2 reads n1, and so on up to U3000. This gives a
  // long text in which each instance differs.
  for (int i = 1; i <= 3000; ++i) {
    CHDLWirePtr next = Wire("n" + std::to_string(i));
    top->AddWire(next);
    CHDLModulePtr buffer = Instance("BUF", "U" + std::to_string(i));
    buffer->AddPort(Port("A", "input", {previous}));
    buffer->AddPort(Port("Y", "output", {next}));
    top->AddInstance(buffer);
    previous = next;
  }
  const std::string whole = WriteVerilogModule(top, nullptr, options.options, false, false);
  std::vector<std::string> pieces;
  // The piece is a view, so it is copied into a string here instead of being kept beyond the call.
  WriteVerilogModule(top, nullptr, options.options, false, false,
                     [&](std::string_view piece) { pieces.emplace_back(piece); });
  // With a single piece the comparison below would hold without testing any joining.
  EXPECT_GT(pieces.size(), 1u);
  std::string joined;
  for (const std::string& piece : pieces) joined += piece;
  EXPECT_EQ(joined, whole);
  // Looks for the last instance in full, so two texts cut short in the same way would not pass as
  // equal.
  EXPECT_NE(whole.find("BUF U3000(\n        .A(n2999),\n        .Y(n3000)\n    );\n"), std::string::npos);
}

// Named parameters reach the parameter of their name: the instance lists
// them in another order than the model, with one the model lacks between.
TEST_F(WithFactoryInFolder, NamedParametersReachTheirParameters) {
  const Options options({});
  // The instance order is SPEED, MISSING, DELAY and the model order DELAY, SPEED. Passed by
  // position, "fast" would end up in DELAY.
  Built b = BufferModule("SHOW", {Generic("SPEED", "fast"), Generic("MISSING", "x"), Generic("DELAY", "5")},
                         {Generic("DELAY", ""), Generic("SPEED", "")});
  const std::string text = WriteVerilogModule(b.module, b.root.get(), options.options, false, false);
  testkit::WriteWholeFile("module.v", text);
  // The defaults "d" and "s" differ from the values passed, so a parameter that never arrives
  // shows up in the output. The added module tb instantiates TOP, so the simulation runs the
  // written text itself.
  testkit::WriteWholeFile("show.v",
                          "module SHOW(A, Y); input A; output Y; parameter DELAY = \"d\"; parameter SPEED = \"s\";\n"
                          "  initial #1 $display(\"DELAY=%0s SPEED=%0s\", DELAY, SPEED);\nendmodule\n"
                          "module tb; wire a, y; TOP top(.a(a), .y(y)); endmodule\n");
  // Stops the test on failure, since the next step runs the file that this one produces.
  ASSERT_EQ(CompileWithIcarus({"module.v", "show.v"}, ".", "tb", "sim.vvp"), "") << text;
  const testkit::ProgramRun run = testkit::RunProgram({"vvp", "-n", "sim.vvp"}, ".");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("DELAY=5 SPEED=fast"), std::string::npos) << run.out;
}

}  // namespace
