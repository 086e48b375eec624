// verinet's netlists of small designs whose ports, buses and global nets
// meet in ways that are easy to cut apart: each netlist is simulated by
// Icarus Verilog, in one file, one file per module (-mf) and bit by bit
// (-nobus), against the outputs that the evaluator of the design library
// computes from the design, and linted by Verilator (which refuses only
// the connections of INOUT pins that may drive a net that it cannot join).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gatedesign/gatedesign.h>
#include <hdl/names.h>

#include "../../hdl/tests/verilog_tools.h"
#include "testkit/random_seeds.h"
#include "testkit/test_files.h"
#include "verinet_fixture.h"

namespace fs = std::filesystem;

namespace {

struct Circuit {
  const char* name;
  std::string design;  // the design file; its top block is "top", with one-bit ports
  // The outputs (in port order) for each input vector, counting up from
  // all inputs 0 (the first input port is the most significant bit).
  std::vector<std::string> expected;
  // What Verilator's lint refuses, one entry an error, in any order: the
  // connections left as they stand of INOUT pins that may drive a global
  // net (a reference into the unit of the global signals) or one net twice
  // (except bit by bit); none for a netlist it takes.
  std::vector<std::string> lintErrors = {};
};

// A run that failed left no netlist file in genhdl (folders may stay).
void ExpectNoNetlistFile() {
  if (!fs::exists("genhdl")) return;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator("genhdl"))
    EXPECT_FALSE(entry.is_regular_file()) << entry.path();
}

constexpr const char* kReference = "Unsupported LHS tristate construct: VARXREF ";
constexpr const char* kReplicate = "Unsupported LHS tristate construct: REPLICATE";

// A block child whose ports are mailbox (written vmailbox, a class name)
// and vmailbox: y1 is the inverse of mailbox, y0 of vmailbox.
constexpr const char* kMailboxChild = R"(
        {"name":"child","nets":["m","n","y1","y0"],
         "ports":[{"name":"vmailbox","type":"input","net":"n"},{"name":"mailbox","type":"input","net":"m"},
                  {"name":"y1","type":"output","net":"y1"},{"name":"y0","type":"output","net":"y0"}],
         "components":[{"label":"U1","name":"inv","pins":[{"name":"A","type":"input","net":"m"},{"name":"Y","type":"output","net":"y1"}]},
                       {"label":"U2","name":"inv","pins":[{"name":"A","type":"input","net":"n"},{"name":"Y","type":"output","net":"y0"}]}]},)";

// A block io2 that only reads its INOUT bus port P: y1 is P[1] (through
// rdio's INOUT pin), y0 the inverse of P[0].
constexpr const char* kReadingInOutBlock = R"(
        {"name":"io2","nets":["p1","p0","y1","y0"],"buses":[{"label":"P[1:0]","nets":["p1","p0"]}],
         "ports":[{"name":"P[1:0]","type":"bidirectional","bus":"P[1:0]"},{"name":"y1","type":"output"},{"name":"y0","type":"output"}],
         "components":[{"label":"U1","name":"rdio","pins":[{"name":"A","type":"bidirectional","net":"p1"},{"name":"Y","type":"output","net":"y1"}]},
                       {"label":"U2","name":"inv","pins":[{"name":"A","type":"input","net":"p0"},{"name":"Y","type":"output","net":"y0"}]}]},)";

const Circuit kCircuits[] = {
    {"PortOnNetOfAnotherLabel",
     R"({"blocks":[{"name":"top","nets":["x","y"],
        "ports":[{"name":"XIN","type":"input","net":"x"},{"name":"YOUT","type":"output","net":"y"}],
        "components":[{"label":"U1","name":"inv","pins":[{"name":"A","type":"input","net":"x"},
                                                          {"name":"Y","type":"output","net":"y"}]}]}]})",
     {"1", "0"}},
    // Outputs on a net that an input or another output names are assigned.
    {"SeveralPortsOnOneNet",
     R"({"blocks":[{"name":"top","nets":["x","y"],
        "ports":[{"name":"Y1","type":"output","net":"y"},{"name":"A","type":"input","net":"x"},
                 {"name":"Y2","type":"output","net":"y"},{"name":"Z","type":"output","net":"x"}],
        "components":[{"label":"U1","name":"inv","pins":[{"name":"A","type":"input","net":"x"},
                                                          {"name":"Y","type":"output","net":"y"}]}]}]})",
     {"110", "001"}},
    // Top ports I1, I0 bundled in bus K that feeds a child's A[1:0]; the
    // child's outputs come back through bus M to O1, O0.
    {"PortsOnBusMembers",
     R"({"blocks":[
        {"name":"child","nets":["A1","A0","Y1","Y0"],
         "buses":[{"label":"A[1:0]","nets":["A1","A0"]},{"label":"Y[1:0]","nets":["Y1","Y0"]}],
         "ports":[{"name":"A[1:0]","type":"input","bus":"A[1:0]"},{"name":"Y[1:0]","type":"output","bus":"Y[1:0]"}],
         "components":[{"label":"U1","name":"inv","pins":[{"name":"A","type":"input","net":"A1"},{"name":"Y","type":"output","net":"Y1"}]},
                       {"label":"U2","name":"inv","pins":[{"name":"A","type":"input","net":"A0"},{"name":"Y","type":"output","net":"Y0"}]}]},
        {"name":"top","nets":["I1","I0","O1","O0"],
         "buses":[{"label":"K[1:0]","nets":["I1","I0"]},{"label":"M[1:0]","nets":["O1","O0"]}],
         "ports":[{"name":"I1","type":"input"},{"name":"I0","type":"input"},{"name":"O1","type":"output"},{"name":"O0","type":"output"}],
         "components":[{"label":"X1","block":"child","pins":[{"name":"A[1:0]","type":"input","bus":"K[1:0]"},
                                                              {"name":"Y[1:0]","type":"output","bus":"M[1:0]"}]}]}]})",
     {"11", "10", "01", "00"}},
    // A child's bus ports on nets of other labels, one of them also a
    // member of a wider bus of another name.
    {"BusPortsOnNetsOfOtherLabels",
     R"({"blocks":[
        {"name":"child","nets":["p","q","r","s","t","u","v","w"],
         "buses":[{"label":"W[2:0]","nets":["t","r","s"]}],
         "ports":[{"name":"A[1:0]","type":"input","nets":["p","q"]},{"name":"Y[1:0]","type":"output","nets":["r","s"]}],
         "components":[{"label":"U1","name":"inv","pins":[{"name":"A","type":"input","net":"p"},{"name":"Y","type":"output","net":"r"}]},
                       {"label":"U2","name":"inv","pins":[{"name":"A","type":"input","net":"q"},{"name":"Y","type":"output","net":"s"}]},
                       {"label":"U4","name":"inv","pins":[{"name":"A","type":"input","net":"p"},{"name":"Y","type":"output","net":"t"}]},
                       {"label":"U3","name":"pass3","pins":[{"name":"A[2:0]","type":"input","bus":"W[2:0]"},
                                                            {"name":"Y[2:0]","type":"output","nets":["u","v","w"]}]}]},
        {"name":"top","nets":["I1","I0","O1","O0"],
         "ports":[{"name":"I1","type":"input"},{"name":"I0","type":"input"},{"name":"O1","type":"output"},{"name":"O0","type":"output"}],
         "components":[{"label":"X1","block":"child","pins":[{"name":"A[1:0]","type":"input","nets":["I1","I0"]},
                                                              {"name":"Y[1:0]","type":"output","nets":["O1","O0"]}]}]}]})",
     {"11", "10", "01", "00"}},
    // One net for two bits of a connection, and a bus that lists a member twice.
    {"NetTwiceInOneConnection",
     R"({"blocks":[{"name":"top","nets":["I1","I0","O2","O1","O0","P1","P0"],
        "buses":[{"label":"K[2:0]","nets":["I1","I0","I1"]}],
        "ports":[{"name":"I1","type":"input"},{"name":"I0","type":"input"},{"name":"O2","type":"output"},
                 {"name":"O1","type":"output"},{"name":"O0","type":"output"},{"name":"P1","type":"output"},
                 {"name":"P0","type":"output"}],
        "components":[{"label":"U1","name":"pass3","pins":[{"name":"A[2:0]","type":"input","bus":"K[2:0]"},
                                                            {"name":"Y[2:0]","type":"output","nets":["O2","O1","O0"]}]},
                      {"label":"U2","name":"pass2","pins":[{"name":"A[1:0]","type":"input","nets":["I0","I0"]},
                                                            {"name":"Y[1:0]","type":"output","nets":["P1","P0"]}]}]}]})",
     {"00000", "01011", "10100", "11111"}},
    // A gate drives a global net in one block; another block reads it.
    {"GlobalNetAcrossModules",
     R"({"blocks":[
        {"name":"drv","nets":["a",{"label":"G","global":true}],"ports":[{"name":"a","type":"input"}],
         "components":[{"label":"U1","name":"inv","pins":[{"name":"A","type":"input","net":"a"},{"name":"Y","type":"output","net":"G"}]}]},
        {"name":"rd","nets":["y",{"label":"G","global":true}],"ports":[{"name":"y","type":"output"}],
         "components":[{"label":"U2","name":"inv","pins":[{"name":"A","type":"input","net":"G"},{"name":"Y","type":"output","net":"y"}]}]},
        {"name":"top","nets":["a","y"],"ports":[{"name":"a","type":"input"},{"name":"y","type":"output"}],
         "components":[{"label":"D","block":"drv","pins":[{"name":"a","net":"a"}]},
                       {"label":"R","block":"rd","pins":[{"name":"y","net":"y"}]}]}]})",
     {"0", "1"}},
    // A global net named like the cell that drives it (buf): one net of one
    // name in the block of the cell and in the block that reads it.
    {"GlobalNetNamedLikeACell",
     R"({"blocks":[
        {"name":"drv","nets":["a",{"label":"buf","global":true}],"ports":[{"name":"a","type":"input"}],
         "components":[{"label":"U1","name":"buf","pins":[{"name":"A","type":"input","net":"a"},{"name":"Y","type":"output","net":"buf"}]}]},
        {"name":"rd","nets":["y",{"label":"buf","global":true}],"ports":[{"name":"y","type":"output"}],
         "components":[{"label":"U2","name":"inv","pins":[{"name":"A","type":"input","net":"buf"},{"name":"Y","type":"output","net":"y"}]}]},
        {"name":"top","nets":["a","y"],"ports":[{"name":"a","type":"input"},{"name":"y","type":"output"}],
         "components":[{"label":"D","block":"drv","pins":[{"name":"a","net":"a"}]},
                       {"label":"R","block":"rd","pins":[{"name":"y","net":"y"}]}]}]})",
     {"1", "0"}},
    // An input port named like the default unit of the global signals
    // beside a global net the block reads: the unit steps aside.
    {"PortNamedLikeTheGlobalsUnit",
     R"({"blocks":[
        {"name":"drv","nets":["a",{"label":"G","global":true}],"ports":[{"name":"a","type":"input"}],
         "components":[{"label":"U1","name":"inv","pins":[{"name":"A","type":"input","net":"a"},{"name":"Y","type":"output","net":"G"}]}]},
        {"name":"rd","nets":["global_signals","y",{"label":"G","global":true}],
         "ports":[{"name":"global_signals","type":"input"},{"name":"y","type":"output"}],
         "components":[{"label":"U2","name":"xor2","pins":[{"name":"A","type":"input","net":"G"},{"name":"B","type":"input","net":"global_signals"},
                                                            {"name":"Y","type":"output","net":"y"}]}]},
        {"name":"top","nets":["a","b","y"],"ports":[{"name":"a","type":"input"},{"name":"b","type":"input"},{"name":"y","type":"output"}],
         "components":[{"label":"D","block":"drv","pins":[{"name":"a","net":"a"}]},
                       {"label":"R","block":"rd","pins":[{"name":"global_signals","net":"b"},{"name":"y","net":"y"}]}]}]})",
     {"1", "0", "0", "1"}},
    // Nets n1, n0 are members of K and of M, which also holds n2: each net
    // is one bit, whichever bus a pin reads it through.
    {"NetInTwoBuses",
     R"({"blocks":[{"name":"top","nets":["I1","I0","n1","n0","n2","O2","O1","O0"],
        "buses":[{"label":"K[1:0]","nets":["n1","n0"]},{"label":"M[2:0]","nets":["n0","n1","n2"]}],
        "ports":[{"name":"I1","type":"input"},{"name":"I0","type":"input"},{"name":"O2","type":"output"},
                 {"name":"O1","type":"output"},{"name":"O0","type":"output"}],
        "components":[{"label":"U1","name":"pass2","pins":[{"name":"A[1:0]","type":"input","nets":["I1","I0"]},
                                                            {"name":"Y[1:0]","type":"output","bus":"K[1:0]"}]},
                      {"label":"U2","name":"inv","pins":[{"name":"A","type":"input","net":"I1"},{"name":"Y","type":"output","net":"n2"}]},
                      {"label":"U3","name":"pass3","pins":[{"name":"A[2:0]","type":"input","bus":"M[2:0]"},
                                                            {"name":"Y[2:0]","type":"output","nets":["O2","O1","O0"]}]}]}]})",
     {"001", "101", "010", "110"}},
    // An output port en beside a bus en[1:0] of other nets.
    {"PortBesideABusOfItsName",
     R"({"blocks":[{"name":"top","nets":["a","m1","m0","en","y"],
        "buses":[{"label":"en[1:0]","nets":["m1","m0"]}],
        "ports":[{"name":"a","type":"input"},{"name":"en","type":"output"},{"name":"y","type":"output"}],
        "components":[{"label":"U1","name":"inv","pins":[{"name":"A","type":"input","net":"a"},{"name":"Y","type":"output","net":"m1"}]},
                      {"label":"U2","name":"buf","pins":[{"name":"A","type":"input","net":"a"},{"name":"Y","type":"output","net":"m0"}]},
                      {"label":"U3","name":"pass2","pins":[{"name":"A[1:0]","type":"input","bus":"en[1:0]"},
                                                            {"name":"Y[1:0]","type":"output","nets":["y","en"]}]}]}]})",
     {"01", "10"}},
    // A bus p2[1:0] beside an output port p2 takes a name of its own, which
    // is not that of the bus vp2[1:0] beside it.
    {"PortBesideABusOfItsNameAndABusOfItsRenaming",
     R"({"blocks":[{"name":"top","nets":["a","b","m1","m0","k1","k0","p2","y1","y0","z0"],
        "buses":[{"label":"p2[1:0]","nets":["m1","m0"]},{"label":"vp2[1:0]","nets":["k1","k0"]}],
        "ports":[{"name":"a","type":"input"},{"name":"b","type":"input"},{"name":"p2","type":"output"},{"name":"y1","type":"output"},
                 {"name":"y0","type":"output"},{"name":"z0","type":"output"}],
        "components":[{"label":"U1","name":"inv","pins":[{"name":"A","type":"input","net":"a"},{"name":"Y","type":"output","net":"m1"}]},
                      {"label":"U2","name":"buf","pins":[{"name":"A","type":"input","net":"a"},{"name":"Y","type":"output","net":"m0"}]},
                      {"label":"U3","name":"buf","pins":[{"name":"A","type":"input","net":"b"},{"name":"Y","type":"output","net":"k1"}]},
                      {"label":"U4","name":"inv","pins":[{"name":"A","type":"input","net":"b"},{"name":"Y","type":"output","net":"k0"}]},
                      {"label":"U5","name":"pass2","pins":[{"name":"A[1:0]","type":"input","bus":"p2[1:0]"},
                                                            {"name":"Y[1:0]","type":"output","nets":["y1","y0"]}]},
                      {"label":"U6","name":"pass2","pins":[{"name":"A[1:0]","type":"input","bus":"vp2[1:0]"},
                                                            {"name":"Y[1:0]","type":"output","nets":["p2","z0"]}]}]}]})",
     {"0101", "1100", "0011", "1010"}},
    // A block's input port named like the cell it instantiates.
    {"PortNamedLikeACell",
     R"({"blocks":[
        {"name":"child","nets":["inv","y"],"ports":[{"name":"inv","type":"input"},{"name":"y","type":"output"}],
         "components":[{"label":"U1","name":"inv","pins":[{"name":"A","type":"input","net":"inv"},{"name":"Y","type":"output","net":"y"}]}]},
        {"name":"top","nets":["a","y"],"ports":[{"name":"a","type":"input"},{"name":"y","type":"output"}],
         "components":[{"label":"X1","block":"child","pins":[{"name":"inv","net":"a"},{"name":"y","net":"y"}]}]}]})",
     {"1", "0"}},
    // A bus port P[4:5] on the block's bus K[1:0], called with the bus Y[1:0].
    {"PortRangeOtherThanItsBus",
     R"({"blocks":[
        {"name":"child","nets":["k1","k0","o1","o0"],"buses":[{"label":"K[1:0]","nets":["k1","k0"]}],
         "ports":[{"name":"P[4:5]","type":"input","bus":"K[1:0]"},{"name":"Q[1:0]","type":"output","nets":["o1","o0"]}],
         "components":[{"label":"U1","name":"inv","pins":[{"name":"A","type":"input","net":"k1"},{"name":"Y","type":"output","net":"o1"}]},
                       {"label":"U2","name":"buf","pins":[{"name":"A","type":"input","net":"k0"},{"name":"Y","type":"output","net":"o0"}]}]},
        {"name":"top","nets":["I1","I0","O1","O0"],"buses":[{"label":"Y[1:0]","nets":["I1","I0"]}],
         "ports":[{"name":"I1","type":"input"},{"name":"I0","type":"input"},{"name":"O1","type":"output"},{"name":"O0","type":"output"}],
         "components":[{"label":"X1","block":"child","pins":[{"name":"P[4:5]","type":"input","bus":"Y[1:0]"},
                                                              {"name":"Q[1:0]","type":"output","nets":["O1","O0"]}]}]}]})",
     {"10", "11", "00", "01"}},
    // A bus port P[2:0] on a bus of two nets (the module's port is P[1:0]),
    // whose instance's pin of that name lists two nets: bit by bit, the
    // pin's bits are the port's.
    {"PortRangeWiderThanItsNets",
     R"({"blocks":[
        {"name":"child","nets":["k1","k0","o1","o0"],"buses":[{"label":"K[1:0]","nets":["k1","k0"]}],
         "ports":[{"name":"P[2:0]","type":"input","bus":"K[1:0]"},{"name":"Q[1:0]","type":"output","nets":["o1","o0"]}],
         "components":[{"label":"U1","name":"inv","pins":[{"name":"A","type":"input","net":"k1"},{"name":"Y","type":"output","net":"o1"}]},
                       {"label":"U2","name":"buf","pins":[{"name":"A","type":"input","net":"k0"},{"name":"Y","type":"output","net":"o0"}]}]},
        {"name":"top","nets":["I1","I0","O1","O0"],
         "ports":[{"name":"I1","type":"input"},{"name":"I0","type":"input"},{"name":"O1","type":"output"},{"name":"O0","type":"output"}],
         "components":[{"label":"X1","block":"child","pins":[{"name":"P[2:0]","type":"input","nets":["I1","I0"]},
                                                              {"name":"Q[1:0]","type":"output","nets":["O1","O0"]}]}]}]})",
     {"10", "11", "00", "01"}},
    // A pin on fewer nets than its port has bits (P[2:0] on a, b) and one
    // on more (R[1:0] on b, a, b): each meets its port from the last bit,
    // bits matching by their index, so k1 is a, k0 is b, r1 is a, r0 is b.
    {"PinsOnMoreOrFewerNetsThanTheirPorts",
     R"({"blocks":[
        {"name":"c","nets":["k2","k1","k0","r1","r0","o3","o2","o1","o0"],
         "ports":[{"name":"P[2:0]","type":"input","nets":["k2","k1","k0"]},{"name":"R[1:0]","type":"input","nets":["r1","r0"]},
                  {"name":"Q[3:0]","type":"output","nets":["o3","o2","o1","o0"]}],
         "components":[{"label":"U1","name":"buf","pins":[{"name":"A","type":"input","net":"k1"},{"name":"Y","type":"output","net":"o3"}]},
                       {"label":"U2","name":"inv","pins":[{"name":"A","type":"input","net":"k0"},{"name":"Y","type":"output","net":"o2"}]},
                       {"label":"U3","name":"buf","pins":[{"name":"A","type":"input","net":"r1"},{"name":"Y","type":"output","net":"o1"}]},
                       {"label":"U4","name":"inv","pins":[{"name":"A","type":"input","net":"r0"},{"name":"Y","type":"output","net":"o0"}]}]},
        {"name":"top","nets":["a","b","O3","O2","O1","O0"],
         "ports":[{"name":"a","type":"input"},{"name":"b","type":"input"},{"name":"O3","type":"output"},{"name":"O2","type":"output"},
                  {"name":"O1","type":"output"},{"name":"O0","type":"output"}],
         "components":[{"label":"X1","block":"c","pins":[{"name":"P[2:0]","type":"input","nets":["a","b"]},
                                                          {"name":"R[1:0]","type":"input","nets":["b","a","b"]},
                                                          {"name":"Q[3:0]","type":"output","nets":["O3","O2","O1","O0"]}]}]}]})",
     {"0101", "0000", "1111", "1010"}},
    // The first bits of an input port P[1:0] and of an INOUT port IO[1:0]
    // that pins on one net each leave open are open inputs in every mode,
    // as a pin left open is (not 0): the nand2 that reads such a bit with
    // the other gives x where the other is 1.
    {"OpenBitsOfANarrowerPin",
     R"({"blocks":[
        {"name":"c","nets":["k1","k0","m1","m0","o3","o2","o1","o0"],
         "ports":[{"name":"P[1:0]","type":"input","nets":["k1","k0"]},{"name":"IO[1:0]","type":"bidirectional","nets":["m1","m0"]},
                  {"name":"Q[3:0]","type":"output","nets":["o3","o2","o1","o0"]}],
         "components":[{"label":"U1","name":"nand2","pins":[{"name":"A","type":"input","net":"k1"},{"name":"B","type":"input","net":"k0"},
                                                            {"name":"Y","type":"output","net":"o3"}]},
                       {"label":"U2","name":"buf","pins":[{"name":"A","type":"input","net":"k0"},{"name":"Y","type":"output","net":"o2"}]},
                       {"label":"U3","name":"nand2","pins":[{"name":"A","type":"input","net":"m1"},{"name":"B","type":"input","net":"m0"},
                                                            {"name":"Y","type":"output","net":"o1"}]},
                       {"label":"U4","name":"inv","pins":[{"name":"A","type":"input","net":"m0"},{"name":"Y","type":"output","net":"o0"}]}]},
        {"name":"top","nets":["a","b","n","O3","O2","O1","O0"],
         "ports":[{"name":"a","type":"input"},{"name":"b","type":"input"},{"name":"O3","type":"output"},{"name":"O2","type":"output"},
                  {"name":"O1","type":"output"},{"name":"O0","type":"output"}],
         "components":[{"label":"U1","name":"buf","pins":[{"name":"A","type":"input","net":"b"},{"name":"Y","type":"output","net":"n"}]},
                       {"label":"X1","block":"c","pins":[{"name":"P[1:0]","type":"input","nets":["a"]},
                                                          {"name":"IO[1:0]","type":"bidirectional","nets":["n"]},
                                                          {"name":"Q[3:0]","type":"output","nets":["O3","O2","O1","O0"]}]}]}]})",
     {"1011", "10x0", "x111", "x1x0"}},
    // Ports on a global net G: drv's output g (the inverse of a), top's
    // output G, and rd's input G, on G in top too. Each output reads G.
    {"PortsOnAGlobalNet",
     R"({"blocks":[
        {"name":"drv","nets":["a",{"label":"G","global":true}],"ports":[{"name":"a","type":"input"},{"name":"g","type":"output","net":"G"}],
         "components":[{"label":"U1","name":"inv","pins":[{"name":"A","type":"input","net":"a"},{"name":"Y","type":"output","net":"G"}]}]},
        {"name":"rd","nets":["y",{"label":"G","global":true}],"ports":[{"name":"G","type":"input"},{"name":"y","type":"output"}],
         "components":[{"label":"U2","name":"buf","pins":[{"name":"A","type":"input","net":"G"},{"name":"Y","type":"output","net":"y"}]}]},
        {"name":"top","nets":["a","y","z","w",{"label":"G","global":true}],
         "ports":[{"name":"a","type":"input"},{"name":"y","type":"output"},{"name":"z","type":"output"},{"name":"G","type":"output"},
                  {"name":"w","type":"output"}],
         "components":[{"label":"D","block":"drv","pins":[{"name":"a","net":"a"},{"name":"g","net":"z"}]},
                       {"label":"R","block":"rd","pins":[{"name":"G","net":"G"},{"name":"y","net":"y"}]},
                       {"label":"U1","name":"inv","pins":[{"name":"A","type":"input","net":"G"},{"name":"Y","type":"output","net":"w"}]}]}]})",
     {"1110", "0001"}},
    // rd reads the global net G through its input port a, which mid's
    // instance R puts on mid's net n, the net of mid's input port g; every
    // instance of mid (M) puts g on G, so n is G: y is G, the inverse of a,
    // and z, which mid's inverter gives from n, is a.
    {"GlobalNetPassedOnThroughAMiddleBlock",
     R"({"blocks":[
        {"name":"rd","nets":["y",{"label":"G","global":true}],"ports":[{"name":"a","type":"input","net":"G"},{"name":"y","type":"output"}],
         "components":[{"label":"U2","name":"buf","pins":[{"name":"A","type":"input","net":"G"},{"name":"Y","type":"output","net":"y"}]}]},
        {"name":"mid","nets":["n","y","z"],"ports":[{"name":"g","type":"input","net":"n"},{"name":"y","type":"output"},{"name":"z","type":"output"}],
         "components":[{"label":"R","block":"rd","pins":[{"name":"a","net":"n"},{"name":"y","net":"y"}]},
                       {"label":"U1","name":"inv","pins":[{"name":"A","type":"input","net":"n"},{"name":"Y","type":"output","net":"z"}]}]},
        {"name":"drv","nets":["a",{"label":"G","global":true}],"ports":[{"name":"a","type":"input"}],
         "components":[{"label":"U1","name":"inv","pins":[{"name":"A","type":"input","net":"a"},{"name":"Y","type":"output","net":"G"}]}]},
        {"name":"top","nets":["a","y","z",{"label":"G","global":true}],
         "ports":[{"name":"a","type":"input"},{"name":"y","type":"output"},{"name":"z","type":"output"}],
         "components":[{"label":"D","block":"drv","pins":[{"name":"a","net":"a"}]},
                       {"label":"M","block":"mid","pins":[{"name":"g","net":"G"},{"name":"y","net":"y"},{"name":"z","net":"z"}]}]}]})",
     {"10", "01"}},
    // Global nets this (written vthis, as Verilator reads this as a
    // keyword) and vthis are two nets: y1 is the inverse of a, y0 is b.
    {"GlobalNetsThisAndItsRenaming",
     R"({"blocks":[
        {"name":"drv","nets":["a",{"label":"this","global":true}],"ports":[{"name":"a","type":"input"}],
         "components":[{"label":"U1","name":"inv","pins":[{"name":"A","type":"input","net":"a"},{"name":"Y","type":"output","net":"this"}]}]},
        {"name":"drv2","nets":["b",{"label":"vthis","global":true}],"ports":[{"name":"b","type":"input"}],
         "components":[{"label":"U1","name":"buf","pins":[{"name":"A","type":"input","net":"b"},{"name":"Y","type":"output","net":"vthis"}]}]},
        {"name":"top","nets":["a","b","y1","y0",{"label":"this","global":true},{"label":"vthis","global":true}],
         "ports":[{"name":"a","type":"input"},{"name":"b","type":"input"},{"name":"y1","type":"output"},{"name":"y0","type":"output"}],
         "components":[{"label":"D","block":"drv","pins":[{"name":"a","net":"a"}]},
                       {"label":"E","block":"drv2","pins":[{"name":"b","net":"b"}]},
                       {"label":"U1","name":"buf","pins":[{"name":"A","type":"input","net":"this"},{"name":"Y","type":"output","net":"y1"}]},
                       {"label":"U2","name":"buf","pins":[{"name":"A","type":"input","net":"vthis"},{"name":"Y","type":"output","net":"y0"}]}]}]})",
     {"10", "11", "00", "01"}},
    // A bus G[1:0] of rd (whose bit 0 is the global net H, met before G)
    // beside the global net G, which rd reads in S after b: the unit of the
    // global signals declares the nets G and H, no bus of a block.
    {"GlobalNetNamedLikeABusOfAnotherGlobal",
     R"({"blocks":[
        {"name":"rd","nets":[{"label":"H","global":true},"b","n","y1","y0",{"label":"G","global":true}],
         "buses":[{"label":"S[1:0]","nets":["b","G"]},{"label":"G[1:0]","nets":["n","H"]}],
         "ports":[{"name":"b","type":"input"},{"name":"y1","type":"output"},{"name":"y0","type":"output"}],
         "components":[{"label":"U2","name":"pass2","pins":[{"name":"A[1:0]","type":"input","bus":"S[1:0]"},
                                                            {"name":"Y[1:0]","type":"output","nets":["y1","y0"]}]},
                       {"label":"U3","name":"inv","pins":[{"name":"A","type":"input","net":"b"},{"name":"Y","type":"output","net":"H"}]},
                       {"label":"U4","name":"buf","pins":[{"name":"A","type":"input","net":"H"},{"name":"Y","type":"output","net":"n"}]}]},
        {"name":"drv","nets":["a",{"label":"G","global":true}],"ports":[{"name":"a","type":"input"}],
         "components":[{"label":"U1","name":"inv","pins":[{"name":"A","type":"input","net":"a"},{"name":"Y","type":"output","net":"G"}]}]},
        {"name":"top","nets":["a","b","y1","y0"],
         "ports":[{"name":"a","type":"input"},{"name":"b","type":"input"},{"name":"y1","type":"output"},{"name":"y0","type":"output"}],
         "components":[{"label":"D","block":"drv","pins":[{"name":"a","net":"a"}]},
                       {"label":"R","block":"rd","pins":[{"name":"b","net":"b"},{"name":"y1","net":"y1"},{"name":"y0","net":"y0"}]}]}]})",
     {"01", "11", "00", "10"}},
    // A block inv (two of the cell inv) beside the cell inv in top: the
    // block's module steps aside (vinv), the cell keeps its name.
    {"BlockNamedLikeACell",
     R"({"blocks":[
        {"name":"inv","nets":["A","Y","m"],"ports":[{"name":"A","type":"input"},{"name":"Y","type":"output"}],
         "components":[{"label":"U1","name":"inv","pins":[{"name":"A","type":"input","net":"A"},{"name":"Y","type":"output","net":"m"}]},
                       {"label":"U2","name":"inv","pins":[{"name":"A","type":"input","net":"m"},{"name":"Y","type":"output","net":"Y"}]}]},
        {"name":"top","nets":["a","y","z"],"ports":[{"name":"a","type":"input"},{"name":"y","type":"output"},{"name":"z","type":"output"}],
         "components":[{"label":"X1","block":"inv","pins":[{"name":"A","net":"a"},{"name":"Y","net":"y"}]},
                       {"label":"U1","name":"inv","pins":[{"name":"A","type":"input","net":"a"},{"name":"Y","type":"output","net":"z"}]}]}]})",
     {"01", "10"}},
    // An instance of the block alu whose model attribute names alu: it is
    // the block's, no cell named like it, and the module keeps its name.
    {"BlockInstanceWithAModelAttributeOfItsBlock",
     R"({"blocks":[
        {"name":"alu","nets":["a","y"],"ports":[{"name":"a","type":"input"},{"name":"y","type":"output"}],
         "components":[{"label":"U1","name":"inv","pins":[{"name":"A","type":"input","net":"a"},{"name":"Y","type":"output","net":"y"}]}]},
        {"name":"top","nets":["a","y","z"],"ports":[{"name":"a","type":"input"},{"name":"y","type":"output"},{"name":"z","type":"output"}],
         "components":[{"label":"X1","block":"alu","attributes":{"HDL Model":"alu"},"pins":[{"name":"a","net":"a"},{"name":"y","net":"y"}]},
                       {"label":"X2","block":"alu","pins":[{"name":"a","net":"y"},{"name":"y","net":"z"}]}]}]})",
     {"10", "01"}},
    // A ground net as a member of a bus.
    {"SupplyInABus",
     R"({"blocks":[{"name":"top","nets":["a",{"label":"GND","global":true,"type":"ground"},"y1","y0"],
        "buses":[{"label":"S[1:0]","nets":["a","GND"]}],
        "ports":[{"name":"a","type":"input"},{"name":"y1","type":"output"},{"name":"y0","type":"output"}],
        "components":[{"label":"U1","name":"pass2","pins":[{"name":"A[1:0]","type":"input","bus":"S[1:0]"},
                                                            {"name":"Y[1:0]","type":"output","nets":["y1","y0"]}]}]}]})",
     {"00", "10"}},
    // INOUT pins (rdio's A) on input ports: the scalar a, followed by an
    // input pin on its net, and a bit of the child's bus port P.
    {"InOutPinOnAnInputPort",
     R"({"blocks":[
        {"name":"child","nets":["p1","p0","w"],"buses":[{"label":"P[1:0]","nets":["p1","p0"]}],
         "ports":[{"name":"P[1:0]","type":"input","bus":"P[1:0]"},{"name":"w","type":"output"}],
         "components":[{"label":"U1","name":"rdio","pins":[{"name":"A","type":"bidirectional","net":"p1"},{"name":"Y","type":"output","net":"w"}]}]},
        {"name":"top","nets":["a","b","y","z","w"],
         "ports":[{"name":"a","type":"input"},{"name":"b","type":"input"},{"name":"y","type":"output"},
                  {"name":"z","type":"output"},{"name":"w","type":"output"}],
         "components":[{"label":"U1","name":"rdio","pins":[{"name":"A","type":"bidirectional","net":"a"},{"name":"Y","type":"output","net":"y"}]},
                       {"label":"U2","name":"inv","pins":[{"name":"A","type":"input","net":"a"},{"name":"Y","type":"output","net":"z"}]},
                       {"label":"X1","block":"child","pins":[{"name":"P[1:0]","type":"input","nets":["b","a"]},
                                                            {"name":"w","type":"output","net":"w"}]}]}]})",
     {"010", "011", "100", "101"}},
    // A net of the block between an INOUT pin and an input pin, listed in
    // that order.
    {"InOutPinBeforeAnInputPinOnANet",
     R"({"blocks":[{"name":"top","nets":["a","n","y","z"],
        "ports":[{"name":"a","type":"input"},{"name":"y","type":"output"},{"name":"z","type":"output"}],
        "components":[{"label":"U1","name":"inv","pins":[{"name":"A","type":"input","net":"a"},{"name":"Y","type":"output","net":"n"}]},
                      {"label":"U2","name":"rdio","pins":[{"name":"A","type":"bidirectional","net":"n"},{"name":"Y","type":"output","net":"y"}]},
                      {"label":"U3","name":"inv","pins":[{"name":"A","type":"input","net":"n"},{"name":"Y","type":"output","net":"z"}]}]}]})",
     {"10", "01"}},
    // Nets named like classes of SystemVerilog's package std (process,
    // mailbox), which Verilator takes for types even escaped, inside a
    // block and on its instance's pins.
    {"NetsNamedLikeStdClasses",
     R"({"blocks":[
        {"name":"child","nets":["a","process","y"],"ports":[{"name":"a","type":"input"},{"name":"y","type":"output"}],
         "components":[{"label":"U1","name":"inv","pins":[{"name":"A","type":"input","net":"a"},{"name":"Y","type":"output","net":"process"}]},
                       {"label":"U2","name":"inv","pins":[{"name":"A","type":"input","net":"process"},{"name":"Y","type":"output","net":"y"}]}]},
        {"name":"top","nets":["a","process","mailbox","y"],
         "ports":[{"name":"a","type":"input"},{"name":"y","type":"output"}],
         "components":[{"label":"U1","name":"inv","pins":[{"name":"A","type":"input","net":"a"},{"name":"Y","type":"output","net":"process"}]},
                       {"label":"X1","block":"child","pins":[{"name":"a","net":"process"},{"name":"y","net":"mailbox"}]},
                       {"label":"U2","name":"inv","pins":[{"name":"A","type":"input","net":"mailbox"},{"name":"Y","type":"output","net":"y"}]}]}]})",
     {"0", "1"}},
    // A bus pin on a global net and a plain net (bit by bit, each bit is
    // qualified by the unit of the global signals as its own net is).
    {"GlobalNetBesideAPlainNetInABus",
     R"({"blocks":[
        {"name":"drv","nets":["a",{"label":"G","global":true}],"ports":[{"name":"a","type":"input"}],
         "components":[{"label":"U1","name":"inv","pins":[{"name":"A","type":"input","net":"a"},{"name":"Y","type":"output","net":"G"}]}]},
        {"name":"rd","nets":["b","y1","y0",{"label":"G","global":true}],"buses":[{"label":"S[1:0]","nets":["G","b"]}],
         "ports":[{"name":"b","type":"input"},{"name":"y1","type":"output"},{"name":"y0","type":"output"}],
         "components":[{"label":"U2","name":"pass2","pins":[{"name":"A[1:0]","type":"input","bus":"S[1:0]"},
                                                            {"name":"Y[1:0]","type":"output","nets":["y1","y0"]}]}]},
        {"name":"top","nets":["a","b","y1","y0"],
         "ports":[{"name":"a","type":"input"},{"name":"b","type":"input"},{"name":"y1","type":"output"},{"name":"y0","type":"output"}],
         "components":[{"label":"D","block":"drv","pins":[{"name":"a","net":"a"}]},
                       {"label":"R","block":"rd","pins":[{"name":"b","net":"b"},{"name":"y1","net":"y1"},{"name":"y0","net":"y0"}]}]}]})",
     {"10", "11", "00", "01"}},
    // A bus port A[1:0] beside a scalar port A of its block (the module
    // names it A_1_0), whose instance lists only the bus pin.
    {"BusPortBesideAScalarOfItsNameListedAlone",
     R"({"blocks":[
        {"name":"child","nets":["s","a1","a0","y1","y0","z"],"buses":[{"label":"A[1:0]","nets":["a1","a0"]}],
         "ports":[{"name":"A","type":"input","net":"s"},{"name":"A[1:0]","type":"input","bus":"A[1:0]"},
                  {"name":"y1","type":"output"},{"name":"y0","type":"output"},{"name":"z","type":"output"}],
         "components":[{"label":"U1","name":"inv","pins":[{"name":"A","type":"input","net":"a1"},{"name":"Y","type":"output","net":"y1"}]},
                       {"label":"U2","name":"buf","pins":[{"name":"A","type":"input","net":"a0"},{"name":"Y","type":"output","net":"y0"}]},
                       {"label":"U3","name":"inv","pins":[{"name":"A","type":"input","net":"s"},{"name":"Y","type":"output","net":"z"}]}]},
        {"name":"top","nets":["a","b","y1","y0"],
         "ports":[{"name":"a","type":"input"},{"name":"b","type":"input"},{"name":"y1","type":"output"},{"name":"y0","type":"output"}],
         "components":[{"label":"X1","block":"child","pins":[{"name":"A[1:0]","type":"input","nets":["a","b"]},
                                                              {"name":"y1","net":"y1"},{"name":"y0","net":"y0"}]}]}]})",
     {"10", "11", "00", "01"}},
    // INOUT pins on a global net: rdio's A, and a bit of the bus port P of
    // io2, whose other bit is on an input port. Each reads the net, but
    // rdio is a cell and io2's P[1] is on rdio's pin: either may drive, so
    // both are joined to G by the reference.
    {"InOutPinsOnAGlobalNet",
     R"({"blocks":[
        {"name":"drv","nets":["a",{"label":"G","global":true}],"ports":[{"name":"a","type":"input"}],
         "components":[{"label":"U1","name":"inv","pins":[{"name":"A","type":"input","net":"a"},{"name":"Y","type":"output","net":"G"}]}]},
)" + std::string(kReadingInOutBlock) + R"(
        {"name":"rd","nets":["b","y","z1","z0",{"label":"G","global":true}],
         "ports":[{"name":"b","type":"input"},{"name":"y","type":"output"},{"name":"z1","type":"output"},{"name":"z0","type":"output"}],
         "components":[{"label":"U2","name":"rdio","pins":[{"name":"A","type":"bidirectional","net":"G"},{"name":"Y","type":"output","net":"y"}]},
                       {"label":"X1","block":"io2","pins":[{"name":"P[1:0]","type":"bidirectional","nets":["G","b"]},
                                                           {"name":"y1","net":"z1"},{"name":"y0","net":"z0"}]}]},
        {"name":"top","nets":["a","b","y","z1","z0"],
         "ports":[{"name":"a","type":"input"},{"name":"b","type":"input"},{"name":"y","type":"output"},
                  {"name":"z1","type":"output"},{"name":"z0","type":"output"}],
         "components":[{"label":"D","block":"drv","pins":[{"name":"a","net":"a"}]},
                       {"label":"R","block":"rd","pins":[{"name":"b","net":"b"},{"name":"y","net":"y"},
                                                         {"name":"z1","net":"z1"},{"name":"z0","net":"z0"}]}]}]})",
     {"111", "110", "001", "000"},
     {std::string(kReference) + "'G'", std::string(kReference) + "'G'"}},
    // The bus port P of io2 on one net twice: an input port, and a net of
    // the block.
    {"InOutPinHoldingANetTwice",
     R"({"blocks":[)" + std::string(kReadingInOutBlock) + R"(
        {"name":"top","nets":["a","n","y1","y0","z1","z0"],
         "ports":[{"name":"a","type":"input"},{"name":"y1","type":"output"},{"name":"y0","type":"output"},
                  {"name":"z1","type":"output"},{"name":"z0","type":"output"}],
         "components":[{"label":"U1","name":"inv","pins":[{"name":"A","type":"input","net":"a"},{"name":"Y","type":"output","net":"n"}]},
                       {"label":"X1","block":"io2","pins":[{"name":"P[1:0]","type":"bidirectional","nets":["a","a"]},
                                                           {"name":"y1","net":"y1"},{"name":"y0","net":"y0"}]},
                       {"label":"X2","block":"io2","pins":[{"name":"P[1:0]","type":"bidirectional","nets":["n","n"]},
                                                           {"name":"y1","net":"z1"},{"name":"y0","net":"z0"}]}]}]})",
     {"0110", "1001"}},
    // A block io2 that drives bit 0 of its INOUT bus port P (the inverse of
    // a) and reads bit 1 into y, whose instance holds net n on both bits: n
    // is the inverse of a, y is n, z the inverse of n. The bit the block
    // drives is the one that stays on n; bit by bit each bit is on n.
    {"DrivingInOutPinHoldingANetTwice",
     R"({"blocks":[
        {"name":"io2","nets":["a","p1","p0","y"],"buses":[{"label":"P[1:0]","nets":["p1","p0"]}],
         "ports":[{"name":"a","type":"input"},{"name":"P[1:0]","type":"bidirectional","bus":"P[1:0]"},{"name":"y","type":"output"}],
         "components":[{"label":"U1","name":"inv","pins":[{"name":"A","type":"input","net":"a"},{"name":"Y","type":"output","net":"p0"}]},
                       {"label":"U2","name":"buf","pins":[{"name":"A","type":"input","net":"p1"},{"name":"Y","type":"output","net":"y"}]}]},
        {"name":"top","nets":["a","n","y","z"],
         "ports":[{"name":"a","type":"input"},{"name":"y","type":"output"},{"name":"z","type":"output"}],
         "components":[{"label":"X1","block":"io2","pins":[{"name":"a","net":"a"},{"name":"P[1:0]","type":"bidirectional","nets":["n","n"]},
                                                           {"name":"y","net":"y"}]},
                       {"label":"U3","name":"inv","pins":[{"name":"A","type":"input","net":"n"},{"name":"Y","type":"output","net":"z"}]}]}]})",
     {"10", "01"}},
    // Blocks drvio that drive their INOUT port P (the inverse of a), whose
    // instances are on the global nets G and H; rdio reads G in top and in
    // rd, an inv reads H. What the blocks drive reaches the global nets;
    // rdio's pins (a cell's) are joined to G by the reference.
    {"DrivingInOutPinsOnGlobalNets",
     R"({"blocks":[
        {"name":"drvio","nets":["a","P"],"ports":[{"name":"a","type":"input"},{"name":"P","type":"bidirectional","net":"P"}],
         "components":[{"label":"U1","name":"inv","pins":[{"name":"A","type":"input","net":"a"},{"name":"Y","type":"output","net":"P"}]}]},
        {"name":"rd","nets":["y",{"label":"G","global":true}],"ports":[{"name":"y","type":"output"}],
         "components":[{"label":"U1","name":"rdio","pins":[{"name":"A","type":"bidirectional","net":"G"},{"name":"Y","type":"output","net":"y"}]}]},
        {"name":"top","nets":["a","y","z","w",{"label":"G","global":true},{"label":"H","global":true}],
         "ports":[{"name":"a","type":"input"},{"name":"y","type":"output"},{"name":"z","type":"output"},{"name":"w","type":"output"}],
         "components":[{"label":"X1","block":"drvio","pins":[{"name":"a","net":"a"},{"name":"P","type":"bidirectional","net":"G"}]},
                       {"label":"X2","block":"drvio","pins":[{"name":"a","net":"a"},{"name":"P","type":"bidirectional","net":"H"}]},
                       {"label":"U2","name":"rdio","pins":[{"name":"A","type":"bidirectional","net":"G"},{"name":"Y","type":"output","net":"z"}]},
                       {"label":"U3","name":"inv","pins":[{"name":"A","type":"input","net":"H"},{"name":"Y","type":"output","net":"w"}]},
                       {"label":"R","block":"rd","pins":[{"name":"y","net":"y"}]}]}]})",
     {"110", "001"},
     {std::string(kReference) + "'G'", std::string(kReference) + "'G'"}},
    // A ground net on rdio's INOUT pin.
    {"InOutPinOnASupply",
     R"({"blocks":[{"name":"top","nets":["a",{"label":"GND","global":true,"type":"ground"},"y","z"],
        "ports":[{"name":"a","type":"input"},{"name":"y","type":"output"},{"name":"z","type":"output"}],
        "components":[{"label":"U1","name":"rdio","pins":[{"name":"A","type":"bidirectional","net":"GND"},{"name":"Y","type":"output","net":"y"}]},
                      {"label":"U2","name":"inv","pins":[{"name":"A","type":"input","net":"a"},{"name":"Y","type":"output","net":"z"}]}]}]})",
     {"01", "00"}},
    // Blocks whose names, written, would be one: `this` takes a "v" as a
    // keyword, and vthis (which instantiates it) is named so.
    {"KeywordBlockBesideItsWrittenName",
     R"({"blocks":[
        {"name":"this","nets":["a","y"],"ports":[{"name":"a","type":"input"},{"name":"y","type":"output"}],
         "components":[{"label":"U1","name":"inv","pins":[{"name":"A","type":"input","net":"a"},{"name":"Y","type":"output","net":"y"}]}]},
        {"name":"vthis","nets":["a","m","y"],"ports":[{"name":"a","type":"input"},{"name":"y","type":"output"}],
         "components":[{"label":"X1","block":"this","pins":[{"name":"a","net":"a"},{"name":"y","net":"m"}]},
                       {"label":"U1","name":"inv","pins":[{"name":"A","type":"input","net":"m"},{"name":"Y","type":"output","net":"y"}]}]},
        {"name":"top","nets":["a","y1","y0"],
         "ports":[{"name":"a","type":"input"},{"name":"y1","type":"output"},{"name":"y0","type":"output"}],
         "components":[{"label":"X1","block":"this","pins":[{"name":"a","net":"a"},{"name":"y","net":"y1"}]},
                       {"label":"X2","block":"vthis","pins":[{"name":"a","net":"a"},{"name":"y","net":"y0"}]}]}]})",
     {"10", "01"}},
    // Ports mailbox (written vmailbox, a class name) and vmailbox, listed
    // in the other order by the pins of the block's instance: each pin
    // still meets its own port.
    {"KeywordPortBesideItsWrittenName",
     R"({"blocks":[)" + std::string(kMailboxChild) + R"(
        {"name":"top","nets":["a","b","y1","y0"],
         "ports":[{"name":"a","type":"input"},{"name":"b","type":"input"},{"name":"y1","type":"output"},{"name":"y0","type":"output"}],
         "components":[{"label":"X1","block":"child","pins":[{"name":"mailbox","net":"a"},{"name":"vmailbox","net":"b"},
                                                              {"name":"y1","net":"y1"},{"name":"y0","net":"y0"}]}]}]})",
     {"11", "10", "01", "00"}},
    // The same block, whose instance lists only the pin mailbox: it still
    // meets the port mailbox, not the one written vmailbox.
    {"KeywordPortListedAlone",
     R"({"blocks":[)" + std::string(kMailboxChild) + R"(
        {"name":"top","nets":["a","y"],
         "ports":[{"name":"a","type":"input"},{"name":"y","type":"output"}],
         "components":[{"label":"X1","block":"child","pins":[{"name":"mailbox","net":"a"},{"name":"y1","net":"y"}]}]}]})",
     {"1", "0"}},
    // Nets A(0) and A[0:0] beside the bus port A[1:0], whose bits, written
    // one by one, are A1 and A0: each net is a net of its own.
    {"NetsNamedLikeBitsOfABusPort",
     R"d({"blocks":[
        {"name":"child","nets":["a1","a0","A(0)","A[0:0]","y1","y0"],
         "ports":[{"name":"A[1:0]","type":"input","nets":["a1","a0"]},{"name":"y1","type":"output"},{"name":"y0","type":"output"}],
         "components":[{"label":"U1","name":"inv","pins":[{"name":"A","type":"input","net":"a1"},{"name":"Y","type":"output","net":"A(0)"}]},
                       {"label":"U2","name":"inv","pins":[{"name":"A","type":"input","net":"A(0)"},{"name":"Y","type":"output","net":"y1"}]},
                       {"label":"U3","name":"inv","pins":[{"name":"A","type":"input","net":"a0"},{"name":"Y","type":"output","net":"A[0:0]"}]},
                       {"label":"U4","name":"inv","pins":[{"name":"A","type":"input","net":"A[0:0]"},{"name":"Y","type":"output","net":"y0"}]}]},
        {"name":"top","nets":["I1","I0","O1","O0"],
         "ports":[{"name":"I1","type":"input"},{"name":"I0","type":"input"},{"name":"O1","type":"output"},{"name":"O0","type":"output"}],
         "components":[{"label":"X1","block":"child","pins":[{"name":"A[1:0]","type":"input","nets":["I1","I0"]},
                                                              {"name":"y1","net":"O1"},{"name":"y0","net":"O0"}]}]}]})d",
     {"00", "01", "10", "11"}},
    // A scalar port A1 beside the bus port A[1:0], whose bit 1 would be
    // written A1 too: the module and its instance name the ports alike.
    {"PortNamedLikeABitOfABusPort",
     R"({"blocks":[
        {"name":"child","nets":["a1","a0","b","y2","y1","y0"],
         "ports":[{"name":"A[1:0]","type":"input","nets":["a1","a0"]},{"name":"A1","type":"input","net":"b"},
                  {"name":"y2","type":"output"},{"name":"y1","type":"output"},{"name":"y0","type":"output"}],
         "components":[{"label":"U1","name":"buf","pins":[{"name":"A","type":"input","net":"a1"},{"name":"Y","type":"output","net":"y2"}]},
                       {"label":"U2","name":"buf","pins":[{"name":"A","type":"input","net":"a0"},{"name":"Y","type":"output","net":"y1"}]},
                       {"label":"U3","name":"inv","pins":[{"name":"A","type":"input","net":"b"},{"name":"Y","type":"output","net":"y0"}]}]},
        {"name":"top","nets":["I2","I1","I0","O2","O1","O0"],
         "ports":[{"name":"I2","type":"input"},{"name":"I1","type":"input"},{"name":"I0","type":"input"},
                  {"name":"O2","type":"output"},{"name":"O1","type":"output"},{"name":"O0","type":"output"}],
         "components":[{"label":"X1","block":"child","pins":[{"name":"A1","net":"I0"},{"name":"A[1:0]","type":"input","nets":["I2","I1"]},
                                                              {"name":"y2","net":"O2"},{"name":"y1","net":"O1"},{"name":"y0","net":"O0"}]}]}]})",
     {"001", "000", "011", "010", "101", "100", "111", "110"}},
    // INOUT pins (rdio's A) on a bit of input bus ports: the one-bit port
    // P[0:0] on its net P[0:0], and bit 1 of Q[1:0], beside a net Q1 named
    // like that bit.
    {"InOutPinsOnBitsOfBusPorts",
     R"({"blocks":[
        {"name":"child","nets":["P[0:0]","q1","q0","Q1","y2","y1","y0"],
         "ports":[{"name":"P[0:0]","type":"input","net":"P[0:0]"},{"name":"Q[1:0]","type":"input","nets":["q1","q0"]},
                  {"name":"y2","type":"output"},{"name":"y1","type":"output"},{"name":"y0","type":"output"}],
         "components":[{"label":"U1","name":"rdio","pins":[{"name":"A","type":"bidirectional","net":"P[0:0]"},{"name":"Y","type":"output","net":"y2"}]},
                       {"label":"U2","name":"rdio","pins":[{"name":"A","type":"bidirectional","net":"q1"},{"name":"Y","type":"output","net":"y1"}]},
                       {"label":"U3","name":"inv","pins":[{"name":"A","type":"input","net":"q0"},{"name":"Y","type":"output","net":"Q1"}]},
                       {"label":"U4","name":"buf","pins":[{"name":"A","type":"input","net":"Q1"},{"name":"Y","type":"output","net":"y0"}]}]},
        {"name":"top","nets":["I2","I1","I0","O2","O1","O0"],
         "ports":[{"name":"I2","type":"input"},{"name":"I1","type":"input"},{"name":"I0","type":"input"},
                  {"name":"O2","type":"output"},{"name":"O1","type":"output"},{"name":"O0","type":"output"}],
         "components":[{"label":"X1","block":"child","pins":[{"name":"P[0:0]","type":"input","net":"I2"},
                                                              {"name":"Q[1:0]","type":"input","nets":["I1","I0"]},
                                                              {"name":"y2","net":"O2"},{"name":"y1","net":"O1"},{"name":"y0","net":"O0"}]}]}]})",
     {"001", "000", "011", "010", "101", "100", "111", "110"}},
    // An output bus port on the nets of an input bus port, crossed, and an
    // INOUT port the block only reads.
    {"FeedThroughOfABusPort",
     R"({"blocks":[
        {"name":"child","nets":["a1","a0","c","y"],
         "ports":[{"name":"A[1:0]","type":"input","nets":["a1","a0"]},{"name":"Q[1:0]","type":"output","nets":["a0","a1"]},
                  {"name":"C","type":"bidirectional","net":"c"},{"name":"y","type":"output"}],
         "components":[{"label":"U1","name":"nand2","pins":[{"name":"A","type":"input","net":"a1"},{"name":"B","type":"input","net":"c"},
                                                             {"name":"Y","type":"output","net":"y"}]}]},
        {"name":"top","nets":["I2","I1","I0","O2","O1","O0"],
         "ports":[{"name":"I2","type":"input"},{"name":"I1","type":"input"},{"name":"I0","type":"input"},
                  {"name":"O2","type":"output"},{"name":"O1","type":"output"},{"name":"O0","type":"output"}],
         "components":[{"label":"X1","block":"child","pins":[{"name":"A[1:0]","type":"input","nets":["I1","I0"]},
                                                              {"name":"Q[1:0]","type":"output","nets":["O1","O0"]},
                                                              {"name":"C","type":"bidirectional","net":"I2"},{"name":"y","net":"O2"}]}]}]})",
     {"100", "110", "101", "111", "100", "110", "001", "011"}},
    // Blocks, ports, nets and labels that differ only in case.
    {"CaseTwins",
     R"({"blocks":[
        {"name":"blk","nets":["a","A","n","N","y","Y"],
         "ports":[{"name":"a","type":"input"},{"name":"A","type":"input"},{"name":"y","type":"output"},{"name":"Y","type":"output"}],
         "components":[{"label":"U1","name":"nand2","pins":[{"name":"A","type":"input","net":"a"},{"name":"B","type":"input","net":"A"},
                                                             {"name":"Y","type":"output","net":"n"}]},
                       {"label":"u1","name":"inv","pins":[{"name":"A","type":"input","net":"n"},{"name":"Y","type":"output","net":"y"}]},
                       {"label":"U2","name":"xor2","pins":[{"name":"A","type":"input","net":"a"},{"name":"B","type":"input","net":"A"},
                                                            {"name":"Y","type":"output","net":"N"}]},
                       {"label":"u2","name":"buf","pins":[{"name":"A","type":"input","net":"N"},{"name":"Y","type":"output","net":"Y"}]}]},
        {"name":"Blk","nets":["a","y"],"ports":[{"name":"a","type":"input"},{"name":"y","type":"output"}],
         "components":[{"label":"U1","name":"inv","pins":[{"name":"A","type":"input","net":"a"},{"name":"Y","type":"output","net":"y"}]}]},
        {"name":"top","nets":["I1","I0","O2","O1","O0"],
         "ports":[{"name":"I1","type":"input"},{"name":"I0","type":"input"},{"name":"O2","type":"output"},
                  {"name":"O1","type":"output"},{"name":"O0","type":"output"}],
         "components":[{"label":"X1","block":"blk","pins":[{"name":"a","net":"I1"},{"name":"A","net":"I0"},{"name":"y","net":"O2"},{"name":"Y","net":"O1"}]},
                       {"label":"x1","block":"Blk","pins":[{"name":"a","net":"I0"},{"name":"y","net":"O0"}]}]}]})",
     {"001", "010", "011", "100"}},
    // A bus port whose range ends at the largest index a range may have.
    {"PortRangeAtTheLargestIndex",
     R"({"blocks":[
        {"name":"child","nets":["a","r1","r0"],
         "ports":[{"name":"a","type":"input"},{"name":"R[2147483647:2147483646]","type":"output","nets":["r1","r0"]}],
         "components":[{"label":"U1","name":"inv","pins":[{"name":"A","type":"input","net":"a"},{"name":"Y","type":"output","net":"r1"}]},
                       {"label":"U2","name":"buf","pins":[{"name":"A","type":"input","net":"a"},{"name":"Y","type":"output","net":"r0"}]}]},
        {"name":"top","nets":["a","O1","O0"],
         "ports":[{"name":"a","type":"input"},{"name":"O1","type":"output"},{"name":"O0","type":"output"}],
         "components":[{"label":"X1","block":"child","pins":[{"name":"a","net":"a"},
                                                              {"name":"R[2147483647:2147483646]","type":"output","nets":["O1","O0"]}]}]}]})",
     {"10", "01"}},
    // The top's ports named like a type and by numbers, their types given
    // by number (1 input, 2 output), as the design file allows.
    {"TopPortsNamedAndTypedByNumbers",
     R"({"blocks":[{"name":"top","nets":["integer","int","1","0"],
        "ports":[{"name":"integer","type":1},{"name":"0","type":1},{"name":"int","type":2},{"name":"1","type":2}],
        "components":[{"label":"U1","name":"nand2","pins":[{"name":"A","type":1,"net":"integer"},{"name":"B","type":1,"net":"0"},{"name":"Y","type":2,"net":"int"}]},
                      {"label":"U2","name":"xor2","pins":[{"name":"A","type":1,"net":"integer"},{"name":"B","type":1,"net":"0"},{"name":"Y","type":2,"net":"1"}]}]}]})",
     {"10", "11", "11", "00"}},
    // A ground net twice on an INOUT bus port whose second bit reaches an
    // INOUT pin inside (rdio's, which may drive): a supply is a source no
    // pin drives, so each bit reads it, as an input pin would.
    {"SupplyTwiceOnAnInOutBusPort",
     R"({"blocks":[
        {"name":"child","nets":["p1","p0","q1","q0","y1","y0","y2"],
         "ports":[{"name":"P[1:0]","type":"input","nets":["p1","p0"]},{"name":"Q[1:0]","type":"bidirectional","nets":["q1","q0"]},
                  {"name":"y1","type":"output"},{"name":"y0","type":"output"},{"name":"y2","type":"output"}],
         "components":[{"label":"U1","name":"xor2","pins":[{"name":"A","type":"input","net":"p1"},{"name":"B","type":"input","net":"q1"},{"name":"Y","type":"output","net":"y1"}]},
                       {"label":"U2","name":"xor2","pins":[{"name":"A","type":"input","net":"p0"},{"name":"B","type":"input","net":"q0"},{"name":"Y","type":"output","net":"y0"}]},
                       {"label":"U3","name":"rdio","pins":[{"name":"A","type":"bidirectional","net":"q0"},{"name":"Y","type":"output","net":"y2"}]}]},
        {"name":"top","nets":["a",{"label":"GND","global":true,"type":"ground"},{"label":"VDD","global":true,"type":"power"},"y1","y0","y2"],
         "buses":[{"label":"S[1:0]","nets":["a","VDD"]},{"label":"T[1:0]","nets":["GND","GND"]}],
         "ports":[{"name":"a","type":"input"},{"name":"y1","type":"output"},{"name":"y0","type":"output"},{"name":"y2","type":"output"}],
         "components":[{"label":"X1","block":"child","pins":[{"name":"P[1:0]","type":"input","bus":"S[1:0]"},{"name":"Q[1:0]","type":"bidirectional","bus":"T[1:0]"},
                       {"name":"y1","net":"y1"},{"name":"y0","net":"y0"},{"name":"y2","net":"y2"}]}]}]})",
     {"010", "110"}},
    // A net twice on an INOUT bus port of a block whose port bits reach
    // only the INOUT port of a block inside that reads them: no pin drives
    // the port, so each bit reads the net.
    {"NetTwiceOnAnInOutPortReadInside",
     R"({"blocks":[
        {"name":"rin","nets":["p1","p0","y1","y0"],
         "ports":[{"name":"P[1:0]","type":"bidirectional","nets":["p1","p0"]},{"name":"y1","type":"output"},{"name":"y0","type":"output"}],
         "components":[{"label":"U1","name":"inv","pins":[{"name":"A","type":"input","net":"p1"},{"name":"Y","type":"output","net":"y1"}]},
                       {"label":"U2","name":"buf","pins":[{"name":"A","type":"input","net":"p0"},{"name":"Y","type":"output","net":"y0"}]}]},
        {"name":"mid","nets":["q1","q0","y1","y0"],
         "ports":[{"name":"Q[1:0]","type":"bidirectional","nets":["q1","q0"]},{"name":"y1","type":"output"},{"name":"y0","type":"output"}],
         "components":[{"label":"X1","block":"rin","pins":[{"name":"P[1:0]","type":"bidirectional","nets":["q1","q0"]},
                                                            {"name":"y1","net":"y1"},{"name":"y0","net":"y0"}]}]},
        {"name":"top","nets":["a","y1","y0"],
         "ports":[{"name":"a","type":"input"},{"name":"y1","type":"output"},{"name":"y0","type":"output"}],
         "components":[{"label":"X1","block":"mid","pins":[{"name":"Q[1:0]","type":"bidirectional","nets":["a","a"]},
                                                            {"name":"y1","net":"y1"},{"name":"y0","net":"y0"}]}]}]})",
     {"10", "01"}},
    // A net twice on the INOUT port R of xb, which reaches rin's INOUT port
    // both directly (A1) and through mid (A2), listed after it: rin and mid
    // only read their ports, so each bit of R reads the net, whichever of
    // xb's blocks is looked at first.
    {"NetTwiceOnAnInOutPortReadThroughTwoPaths",
     R"({"blocks":[
        {"name":"rin","nets":["p1","p0","y1","y0"],"buses":[{"label":"P[1:0]","nets":["p1","p0"]}],
         "ports":[{"name":"P[1:0]","type":"bidirectional","bus":"P[1:0]"},{"name":"y1","type":"output"},{"name":"y0","type":"output"}],
         "components":[{"label":"U1","name":"inv","pins":[{"name":"A","type":"input","net":"p1"},{"name":"Y","type":"output","net":"y1"}]},
                       {"label":"U2","name":"buf","pins":[{"name":"A","type":"input","net":"p0"},{"name":"Y","type":"output","net":"y0"}]}]},
        {"name":"mid","nets":["q1","q0","y1","y0"],"buses":[{"label":"Q[1:0]","nets":["q1","q0"]}],
         "ports":[{"name":"Q[1:0]","type":"bidirectional","bus":"Q[1:0]"},{"name":"y1","type":"output"},{"name":"y0","type":"output"}],
         "components":[{"label":"X1","block":"rin","pins":[{"name":"P[1:0]","type":"bidirectional","bus":"Q[1:0]"},
                                                            {"name":"y1","net":"y1"},{"name":"y0","net":"y0"}]}]},
        {"name":"xb","nets":["r1","r0","y1","y0","z1","z0"],"buses":[{"label":"R[1:0]","nets":["r1","r0"]}],
         "ports":[{"name":"R[1:0]","type":"bidirectional","bus":"R[1:0]"},{"name":"y1","type":"output"},{"name":"y0","type":"output"},
                  {"name":"z1","type":"output"},{"name":"z0","type":"output"}],
         "components":[{"label":"A1","block":"rin","pins":[{"name":"P[1:0]","type":"bidirectional","bus":"R[1:0]"},
                                                            {"name":"y1","net":"z1"},{"name":"y0","net":"z0"}]},
                       {"label":"A2","block":"mid","pins":[{"name":"Q[1:0]","type":"bidirectional","bus":"R[1:0]"},
                                                            {"name":"y1","net":"y1"},{"name":"y0","net":"y0"}]}]},
        {"name":"top","nets":["a","y1","y0","z1","z0"],
         "ports":[{"name":"a","type":"input"},{"name":"y1","type":"output"},{"name":"y0","type":"output"},{"name":"z1","type":"output"},
                  {"name":"z0","type":"output"}],
         "components":[{"label":"X1","block":"xb","pins":[{"name":"R[1:0]","type":"bidirectional","nets":["a","a"]},
                                                           {"name":"y1","net":"y1"},{"name":"y0","net":"y0"},{"name":"z1","net":"z1"},
                                                           {"name":"z0","net":"z0"}]}]}]})",
     {"1010", "0101"}},
    // A block that nothing instantiates (outside the top's hierarchy),
    // holding a port and a net of its own name, as a keyword names it.
    {"UninstantiatedBlockNamedLikeItsPort",
     R"({"blocks":[
        {"name":"file","nets":["file","y"],"ports":[{"name":"file","type":"input"},{"name":"y","type":"output"}],
         "components":[{"label":"U1","name":"inv","pins":[{"name":"A","type":"input","net":"file"},{"name":"Y","type":"output","net":"y"}]}]},
        {"name":"top","nets":["a","y"],"ports":[{"name":"a","type":"input"},{"name":"y","type":"output"}],
         "components":[{"label":"U1","name":"buf","pins":[{"name":"A","type":"input","net":"a"},{"name":"Y","type":"output","net":"y"}]}]}]})",
     {"0", "1"}},
    // Blocks this, vthis and vvthis, and labels and a port named this and
    // vthis: each name written stays apart from the others.
    {"BlocksNamedThisAndItsRenamings",
     R"({"blocks":[
        {"name":"vthis","nets":["a","y"],"ports":[{"name":"a","type":"input"},{"name":"y","type":"output"}],
         "components":[{"label":"U1","name":"inv","pins":[{"name":"A","type":"input","net":"a"},{"name":"Y","type":"output","net":"y"}]}]},
        {"name":"vvthis","nets":["a","y"],"ports":[{"name":"a","type":"input"},{"name":"y","type":"output"}],
         "components":[{"label":"U1","name":"buf","pins":[{"name":"A","type":"input","net":"a"},{"name":"Y","type":"output","net":"y"}]}]},
        {"name":"this","nets":["a","m","y","vthis"],"ports":[{"name":"a","type":"input"},{"name":"y","type":"output"},{"name":"vthis","type":"output"}],
         "components":[{"label":"this","block":"vthis","pins":[{"name":"a","net":"a"},{"name":"y","net":"m"}]},
                       {"label":"vthis","block":"vvthis","pins":[{"name":"a","net":"m"},{"name":"y","net":"y"}]},
                       {"label":"U1","name":"inv","pins":[{"name":"A","type":"input","net":"a"},{"name":"Y","type":"output","net":"vthis"}]}]},
        {"name":"top","nets":["a","y1","y0","y2"],
         "ports":[{"name":"a","type":"input"},{"name":"y1","type":"output"},{"name":"y0","type":"output"},{"name":"y2","type":"output"}],
         "components":[{"label":"X1","block":"this","pins":[{"name":"a","net":"a"},{"name":"y","net":"y1"},{"name":"vthis","net":"y2"}]},
                       {"label":"X2","block":"vthis","pins":[{"name":"a","net":"a"},{"name":"y","net":"y0"}]}]}]})",
     {"111", "000"}},
    // A pin on two nets (a, b) of a port P that is no range meets it from
    // the last net, in every mode: O is the inverse of b.
    {"PinOnTwoNetsOfAOneBitPort",
     R"({"blocks":[
        {"name":"c","nets":["k","o"],"ports":[{"name":"P","type":"input","net":"k"},{"name":"Q","type":"output","net":"o"}],
         "components":[{"label":"U1","name":"inv","pins":[{"name":"A","type":"input","net":"k"},{"name":"Y","type":"output","net":"o"}]}]},
        {"name":"top","nets":["a","b","O"],
         "ports":[{"name":"a","type":"input"},{"name":"b","type":"input"},{"name":"O","type":"output"}],
         "components":[{"label":"X1","block":"c","pins":[{"name":"P","type":"input","nets":["a","b"]},{"name":"Q","net":"O"}]}]}]})",
     {"1", "0", "1", "0"}},
    // rd reads the global net G on bit 0 of its port A[1:0], which mid
    // passes on from bit 0 of its own port g[1:0]; M puts g on a, b, G (it
    // meets g from the last bit: g0 is G) and N on G alone (g1 left open,
    // which nothing reads): y1 is the inverse of b, y0 and w0 are G.
    {"GlobalBitPassedOnThroughAMiddleBusPort",
     R"({"blocks":[
        {"name":"rd","nets":["x","y1","y0",{"label":"G","global":true}],
         "ports":[{"name":"A[1:0]","type":"input","nets":["x","G"]},{"name":"y1","type":"output"},{"name":"y0","type":"output"}],
         "components":[{"label":"U1","name":"buf","pins":[{"name":"A","type":"input","net":"G"},{"name":"Y","type":"output","net":"y0"}]},
                       {"label":"U2","name":"inv","pins":[{"name":"A","type":"input","net":"x"},{"name":"Y","type":"output","net":"y1"}]}]},
        {"name":"mid","nets":["n1","n0","y1","y0"],"ports":[{"name":"g[1:0]","type":"input","nets":["n1","n0"]},{"name":"y1","type":"output"},{"name":"y0","type":"output"}],
         "components":[{"label":"R","block":"rd","pins":[{"name":"A[1:0]","nets":["n1","n0"]},{"name":"y1","net":"y1"},{"name":"y0","net":"y0"}]}]},
        {"name":"drv","nets":["a",{"label":"G","global":true}],"ports":[{"name":"a","type":"input"}],
         "components":[{"label":"U1","name":"inv","pins":[{"name":"A","type":"input","net":"a"},{"name":"Y","type":"output","net":"G"}]}]},
        {"name":"top","nets":["a","b","y1","y0","w0",{"label":"G","global":true}],
         "ports":[{"name":"a","type":"input"},{"name":"b","type":"input"},{"name":"y1","type":"output"},{"name":"y0","type":"output"},
                  {"name":"w0","type":"output"}],
         "components":[{"label":"D","block":"drv","pins":[{"name":"a","net":"a"}]},
                       {"label":"M","block":"mid","pins":[{"name":"g[1:0]","nets":["a","b","G"]},{"name":"y1","net":"y1"},{"name":"y0","net":"y0"}]},
                       {"label":"N","block":"mid","pins":[{"name":"g[1:0]","nets":["G"]},{"name":"y0","net":"w0"}]}]}]})",
     {"111", "011", "100", "000"}},
    // Pins on one net of a port P[1:0] of instances X1 and X.1 in a block
    // whose input port is named X1_P_open: the wires of the open first
    // bits take names of their own.
    {"OpenBitWiresBesideATakenName",
     R"({"blocks":[
        {"name":"c","nets":["k1","k0","o"],
         "ports":[{"name":"P[1:0]","type":"input","nets":["k1","k0"]},{"name":"Q","type":"output","net":"o"}],
         "components":[{"label":"U1","name":"nand2","pins":[{"name":"A","type":"input","net":"k1"},{"name":"B","type":"input","net":"k0"},
                                                            {"name":"Y","type":"output","net":"o"}]}]},
        {"name":"top","nets":["a","X1_P_open","y","O1","O0"],
         "ports":[{"name":"a","type":"input"},{"name":"X1_P_open","type":"input"},{"name":"y","type":"output"},{"name":"O1","type":"output"},{"name":"O0","type":"output"}],
         "components":[{"label":"U9","name":"buf","pins":[{"name":"A","type":"input","net":"X1_P_open"},{"name":"Y","type":"output","net":"y"}]},
                       {"label":"X1","block":"c","pins":[{"name":"P[1:0]","type":"input","nets":["a"]},{"name":"Q","net":"O1"}]},
                       {"label":"X.1","block":"c","pins":[{"name":"P[1:0]","type":"input","nets":["a"]},{"name":"Q","net":"O0"}]}]}]})",
     {"011", "111", "0xx", "1xx"}},
    // GlobalNetPassedOnThroughAMiddleBlock one level deeper: mid2 passes
    // its port g2 on to mid1's g1, which mid1 passes on to rd; M3 leaves
    // g1 open, which mid1 only passes on. y and w are G, z is a.
    {"GlobalNetPassedOnThroughTwoMiddleBlocks",
     R"({"blocks":[
        {"name":"rd","nets":["y",{"label":"G","global":true}],"ports":[{"name":"a","type":"input","net":"G"},{"name":"y","type":"output"}],
         "components":[{"label":"U2","name":"buf","pins":[{"name":"A","type":"input","net":"G"},{"name":"Y","type":"output","net":"y"}]}]},
        {"name":"mid1","nets":["n","y"],"ports":[{"name":"g1","type":"input","net":"n"},{"name":"y","type":"output"}],
         "components":[{"label":"R","block":"rd","pins":[{"name":"a","net":"n"},{"name":"y","net":"y"}]}]},
        {"name":"mid2","nets":["m","y","z"],"ports":[{"name":"g2","type":"input","net":"m"},{"name":"y","type":"output"},{"name":"z","type":"output"}],
         "components":[{"label":"M1","block":"mid1","pins":[{"name":"g1","net":"m"},{"name":"y","net":"y"}]},
                       {"label":"U1","name":"inv","pins":[{"name":"A","type":"input","net":"m"},{"name":"Y","type":"output","net":"z"}]}]},
        {"name":"drv","nets":["a",{"label":"G","global":true}],"ports":[{"name":"a","type":"input"}],
         "components":[{"label":"U1","name":"inv","pins":[{"name":"A","type":"input","net":"a"},{"name":"Y","type":"output","net":"G"}]}]},
        {"name":"top","nets":["a","y","z","w",{"label":"G","global":true}],
         "ports":[{"name":"a","type":"input"},{"name":"y","type":"output"},{"name":"z","type":"output"},{"name":"w","type":"output"}],
         "components":[{"label":"D","block":"drv","pins":[{"name":"a","net":"a"}]},
                       {"label":"M2","block":"mid2","pins":[{"name":"g2","net":"G"},{"name":"y","net":"y"},{"name":"z","net":"z"}]},
                       {"label":"M3","block":"mid1","pins":[{"name":"y","net":"w"}]}]}]})",
     {"101", "010"}},
};

void PrintTo(const Circuit& circuit, std::ostream* out) { *out << circuit.name; }

struct Mode {
  const char* name;
  std::vector<std::string> args;
};

void PrintTo(const Mode& mode, std::ostream* out) { *out << mode.name; }

const Mode kModes[] = {{"OneFile", {}}, {"ModuleFiles", {"-mf"}}, {"BitByBit", {"-nobus"}}};

bool BitByBit(const Mode& mode) { return std::find(mode.args.begin(), mode.args.end(), "-nobus") != mode.args.end(); }

// A bench around the block top (one-bit ports) that sets the inputs to
// each vector and prints the outputs, one line per vector. Every port is
// named as an escaped identifier, which stands for any name (\in0 is in0,
// \integer a port named integer).
std::string Bench(const std::vector<std::string>& inputs, const std::vector<std::string>& outputs,
                  const std::vector<std::string>& vectors) {
  auto escaped = [](const std::string& name) { return "\\" + name + " "; };
  auto join = [&](const std::vector<std::string>& names) {
    std::string list;
    for (const std::string& name : names) list += (list.empty() ? "" : ", ") + escaped(name);
    return list;
  };
  std::string text = "module bench;\n";
  for (const std::string& in : inputs) text += "  reg " + escaped(in) + ";\n";
  for (const std::string& out : outputs) text += "  wire " + escaped(out) + ";\n";
  text += "  top T(";
  bool first = true;
  for (const auto* list : {&inputs, &outputs})
    for (const std::string& port : *list) {
      text += std::string(first ? "" : ", ") + "." + escaped(port) + "(" + escaped(port) + ")";
      first = false;
    }
  text += ");\n  initial begin\n";
  for (const std::string& vector : vectors) {
    if (!inputs.empty()) text += "    {" + join(inputs) + "} = " + std::to_string(inputs.size()) + "'b" + vector + ";\n";
    text += "    #1 $display(\"%b\", {" + join(outputs) + "});\n";
  }
  text += "  end\nendmodule\n";
  return text;
}

// A run whose checks need the judges: failed, never passed, without them.
class JudgedRunInFolder : public FreshRunInFolder {
 protected:
  void SetUp() override {
    FreshRunInFolder::SetUp();
    if (const std::string missing = MissingJudges(); !missing.empty()) GTEST_FAIL() << missing;
  }
};

struct Judged {
  std::string failure;                // what went wrong before the simulation printed
  std::vector<std::string> printed;   // one line per vector
  std::string netlist;                // every file of it, for messages
  std::string lint;                   // Verilator's verdict: "" when it takes the netlist
  std::string out;                    // what verinet printed
};

// The errors of Verilator's verdict, each without its place, sorted; a
// verdict without one (the tool did not run) is itself the one entry.
std::vector<std::string> LintErrors(const std::string& verdict) {
  std::vector<std::string> errors;
  std::size_t at = 0;
  while (at < verdict.size()) {
    std::size_t end = verdict.find('\n', at);
    if (end == std::string::npos) end = verdict.size();
    const std::string line = verdict.substr(at, end - at);
    at = end + 1;
    if (line.rfind("%Error", 0) != 0 || line.find("Exiting due to") != std::string::npos) continue;
    const std::size_t place = line.find(": ");
    const std::size_t text = place == std::string::npos ? place : line.find(": ", place + 2);
    errors.push_back(text == std::string::npos ? line : line.substr(text + 2));
  }
  if (errors.empty() && !verdict.empty()) errors.push_back(verdict);
  std::sort(errors.begin(), errors.end());
  return errors;
}

// Whether `netlist` instantiates the module `name` (written as in its
// header: \blk.2 without the space that ends an escaped name): an
// instance is "<name> <label>(" at the start of a line.
bool Instantiated(const std::string& netlist, const std::string& name) {
  return netlist.find("\n    " + name + " ") != std::string::npos;
}

// Whether `netlist` refers into the module `name` (the unit of the global
// signals: "(global_signals.G").
bool ReferredTo(const std::string& netlist, const std::string& name) {
  for (const char before : {'(', '{', ',', ' '})
    if (netlist.find(before + name + ".") != std::string::npos) return true;
  return false;
}

// The module Verilator's lint starts from (its name is returned in
// `name`): it holds the netlist's top, the modules the netlist refers into
// (the unit of the global signals, under its own name, as the references
// name it) and every other module that nothing instantiates (a block
// outside the top's hierarchy), each under a label of its own. Each module
// is then linted as a part of one design, as a simulator that is given the
// top sees it; on its own, a module nothing instantiates would be one more
// root, which Verilator names after the module and refuses where the
// module holds a port or net of its own name (a block file with a port
// file), legal as that is.
std::string LintRoot(const std::string& netlist, const std::string& top, std::string& name) {
  std::vector<std::string> modules;
  for (std::size_t at = netlist.rfind("module ", 0) == 0 ? 0 : netlist.find("\nmodule "); at != std::string::npos;
       at = netlist.find("\nmodule ", at + 1)) {
    const std::size_t begin = netlist[at] == '\n' ? at + 8 : at + 7;
    std::string module = netlist.substr(begin, netlist.find('(', begin) - begin);
    while (!module.empty() && module.back() == ' ') module.pop_back();
    modules.push_back(module);
  }
  name = "lint_root";
  while (std::find(modules.begin(), modules.end(), name) != modules.end()) name += "_";
  std::string text = "module " + name + ";\n";
  int label = 0;
  for (const std::string& module : modules) {
    if (module != top && Instantiated(netlist, module)) continue;
    const bool ownName = module != top && ReferredTo(netlist, module);
    text += "  " + module + " " + (ownName ? module : "\\lint$" + std::to_string(++label)) + " ();\n";
  }
  return text + "endmodule\n";
}

// Runs verinet on the design in the current folder, then simulates the
// netlist with Icarus against `vectors` and lints it with Verilator.
Judged NetlistAndSimulate(const std::string& design, const Mode& mode, const gatedesign::Evaluation& evaluation,
                          const std::vector<std::string>& vectors, const std::string& cells) {
  Judged judged;
  testkit::WriteWholeFile("database/design.json", design);
  std::vector<std::string> args{testkit::ProgramPath("verinet"), "-kelmarPath=database", "-kelmarSnapshot=SkD"};
  args.insert(args.end(), mode.args.begin(), mode.args.end());
  const testkit::ProgramRun run = testkit::RunProgram(args, ".");
  if (run.exitCode != 0) {
    judged.failure = "verinet: exit " + std::to_string(run.exitCode) + "\n" + run.out + run.err;
    return judged;
  }
  judged.out = run.out;
  testkit::WriteWholeFile("cells.v", cells);
  testkit::WriteWholeFile("bench.v", Bench(evaluation.inputs, evaluation.outputs, vectors));
  std::vector<std::string> files = NetlistFiles("genhdl/database.v");
  for (const std::string& file : files) judged.netlist += testkit::ReadWholeFile(file);
  files.push_back("cells.v");
  files.push_back("bench.v");
  // Every module that nothing instantiates is a root: the bench and the
  // unit of the global signals.
  if (std::string verdict = CompileWithIcarus(files, ".", "", "sim.vvp"); !verdict.empty()) {
    judged.failure = "Icarus: " + verdict;
    return judged;
  }
  const testkit::ProgramRun sim = testkit::RunProgram({"vvp", "-n", "sim.vvp"}, ".");
  if (sim.exitCode != 0) {
    judged.failure = "vvp: exit " + std::to_string(sim.exitCode) + "\n" + sim.err;
    return judged;
  }
  std::string line;
  for (const char c : sim.out) {
    if (c == '\n') {
      judged.printed.push_back(line);
      line.clear();
    } else if (c == '0' || c == '1' || c == 'x' || c == 'z') {
      line += c;
    }
  }
  files.pop_back();  // the bench's delays are no matter for the linter
  std::string root;
  testkit::WriteWholeFile("root.v", LintRoot(judged.netlist, "top", root));
  files.push_back("root.v");
  judged.lint = LintWithVerilator(files, ".", root);
  return judged;
}

class PortNets : public JudgedRunInFolder, public ::testing::WithParamInterface<std::tuple<Circuit, Mode>> {};

// The judged netlist simulates printing `expected`, and Verilator's lint
// refuses exactly `lintErrors` (nothing, for most).
void ExpectJudgedAs(const Judged& judged, const std::vector<std::string>& expected,
                    std::vector<std::string> lintErrors) {
  EXPECT_EQ(judged.failure, "") << judged.netlist;
  if (!judged.failure.empty()) return;
  EXPECT_EQ(judged.printed, expected) << judged.netlist;
  std::sort(lintErrors.begin(), lintErrors.end());
  EXPECT_EQ(LintErrors(judged.lint), lintErrors) << judged.lint << judged.netlist;
}

// The circuit netlisted in the mode simulates as the evaluator says, and
// Verilator's lint takes the netlist but for the circuit's lint errors
// (`lintErrors` where given).
void ExpectSimulatesAsTheEvaluatorSays(const Circuit& circuit, const Mode& mode,
                                       const std::vector<std::string>* lintErrors = nullptr) {
  const std::size_t inputs = gatedesign::Evaluate(circuit.design, "top", {}).inputs.size();
  const std::vector<std::string> vectors = gatedesign::AllVectors(inputs);
  const gatedesign::Evaluation evaluation = gatedesign::Evaluate(circuit.design, "top", vectors);
  ASSERT_EQ(evaluation.error, "");
  ASSERT_EQ(evaluation.results, circuit.expected);
  const Judged judged = NetlistAndSimulate(circuit.design, mode, evaluation, vectors,
                                           gatedesign::VerilogCells(BitByBit(mode)));
  ExpectJudgedAs(judged, circuit.expected, lintErrors ? *lintErrors : circuit.lintErrors);
}

TEST_P(PortNets, SimulatesAsTheEvaluatorSays) {
  const auto& [circuit, mode] = GetParam();
  ExpectSimulatesAsTheEvaluatorSays(circuit, mode);
}

INSTANTIATE_TEST_SUITE_P(Circuits, PortNets, ::testing::Combine(::testing::ValuesIn(kCircuits), ::testing::ValuesIn(kModes)),
                         [](const ::testing::TestParamInfo<std::tuple<Circuit, Mode>>& info) {
                           return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

const Circuit& CircuitNamed(const std::string& name);

// A unit of the global signals named by option holds the supplies too: a
// supply on an INOUT pin is then a reference into it like any global net,
// which a cell's pin (rdio's) keeps, as it may drive.
class NamedGlobalsUnit : public JudgedRunInFolder {};

TEST_F(NamedGlobalsUnit, SupplyOnAnInOutPinSimulatesAsTheEvaluatorSays) {
  const std::vector<std::string> lintErrors{std::string(kReference) + "'GND'"};
  for (const Mode& mode : {Mode{"OneFile", {"-global_signals_unit=GLOBALS"}},
                           Mode{"BitByBit", {"-global_signals_unit=GLOBALS", "-nobus"}}}) {
    SCOPED_TRACE(mode.name);
    fs::remove_all("genhdl");
    ExpectSimulatesAsTheEvaluatorSays(CircuitNamed("InOutPinOnASupply"), mode, &lintErrors);
  }
}

// Cells whose INOUT pins drive (models of the test's own: the evaluator
// does not know them): invio drives P with the inverse of A, drv2 drives
// bit 0 of P[1:0]. What a cell's INOUT pin drives, or a block's that
// drives its port only through such a pin, reaches the net: a global net
// (a reference into the unit of the global signals on the pin) and a net
// the pin holds twice (the net twice on the pin; bit by bit each bit is on
// it, which Verilator takes). Each such pin is reported with its block.
class DrivingCellPins : public JudgedRunInFolder, public ::testing::WithParamInterface<Mode> {};

std::string DrivingCells(bool bitPorts) {
  return std::string("module invio(A, P); input A; inout P; assign P = ~A; endmodule\n") +
         (bitPorts ? "module drv2(A, P1, P0); input A; inout P1, P0; assign P0 = ~A; endmodule\n"
                   : "module drv2(A, P); input A; inout [1:0] P; assign P[0] = ~A; endmodule\n");
}

TEST_P(DrivingCellPins, WhatTheyDriveReachesTheNet) {
  // y: rdio in rd reads G; z: an inv reads G; w: an inv reads H, which the
  // block iob drives through invio's pin; v: an inv reads n.
  const std::string design = R"({"blocks":[
      {"name":"rd","nets":["y",{"label":"G","global":true}],"ports":[{"name":"y","type":"output"}],
       "components":[{"label":"U1","name":"rdio","pins":[{"name":"A","type":"bidirectional","net":"G"},{"name":"Y","type":"output","net":"y"}]}]},
      {"name":"iob","nets":["a","P"],"ports":[{"name":"a","type":"input"},{"name":"P","type":"bidirectional","net":"P"}],
       "components":[{"label":"U1","name":"invio","pins":[{"name":"A","type":"input","net":"a"},{"name":"P","type":"bidirectional","net":"P"}]}]},
      {"name":"top","nets":["a","n","y","z","w","v",{"label":"G","global":true},{"label":"H","global":true}],
       "ports":[{"name":"a","type":"input"},{"name":"y","type":"output"},{"name":"z","type":"output"},
                {"name":"w","type":"output"},{"name":"v","type":"output"}],
       "components":[{"label":"U1","name":"invio","pins":[{"name":"A","type":"input","net":"a"},{"name":"P","type":"bidirectional","net":"G"}]},
                     {"label":"R","block":"rd","pins":[{"name":"y","net":"y"}]},
                     {"label":"U2","name":"inv","pins":[{"name":"A","type":"input","net":"G"},{"name":"Y","type":"output","net":"z"}]},
                     {"label":"X1","block":"iob","pins":[{"name":"a","net":"a"},{"name":"P","type":"bidirectional","net":"H"}]},
                     {"label":"U3","name":"inv","pins":[{"name":"A","type":"input","net":"H"},{"name":"Y","type":"output","net":"w"}]},
                     {"label":"U4","name":"drv2","pins":[{"name":"A","type":"input","net":"a"},
                                                         {"name":"P[1:0]","type":"bidirectional","nets":["n","n"]}]},
                     {"label":"U5","name":"inv","pins":[{"name":"A","type":"input","net":"n"},{"name":"Y","type":"output","net":"v"}]}]}]})";
  const Mode& mode = GetParam();
  gatedesign::Evaluation evaluation;
  evaluation.inputs = {"a"};
  evaluation.outputs = {"y", "z", "w", "v"};
  const std::vector<std::string> vectors{"0", "1"};
  const Judged judged = NetlistAndSimulate(design, mode, evaluation, vectors,
                                           gatedesign::VerilogCells(BitByBit(mode)) + DrivingCells(BitByBit(mode)));
  std::vector<std::string> lintErrors{std::string(kReference) + "'G'", std::string(kReference) + "'G'",
                                      std::string(kReference) + "'H'"};
  if (!BitByBit(mode)) lintErrors.push_back(kReplicate);
  ExpectJudgedAs(judged, {"1000", "0111"}, lintErrors);
  const std::string& log = judged.out;
  for (const char* pin : {"WARNING: Block top: INOUT pin P of U1 is on the global net G, which it may drive;",
                          "WARNING: Block rd: INOUT pin A of U1 is on the global net G, which it may drive;",
                          "WARNING: Block top: INOUT pin P of X1 is on the global net H, which it may drive;"})
    EXPECT_NE(log.find(pin), std::string::npos) << log;
  EXPECT_EQ(log.find("WARNING: Block top: INOUT pin P of U4 holds net n twice, which it may drive;") == std::string::npos, BitByBit(mode)) << log;
}

INSTANTIATE_TEST_SUITE_P(Modes, DrivingCellPins, ::testing::ValuesIn(kModes),
                         [](const ::testing::TestParamInfo<Mode>& info) { return std::string(info.param.name); });

// Random designs of the design library, several circuits (one per seed)
// under one top each, netlisted in each mode and simulated against the
// evaluator. SKEDRA_RANDOM_SEEDS=<first>:<count> (scripts/random-verinet)
// runs other and more seeds than the few dozen of a normal run, and
// SKEDRA_RANDOM_PER_DESIGN=<n> puts n of them under each top instead of 6.
// The shapes a normal run mixes: every one (scripts/random-verinet runs
// any), the same in every mode.
constexpr unsigned kShapesOfARun = gatedesign::kAllShapes;

struct SeedRange {
  std::uint32_t first = 1;
  std::uint32_t count = 36;
  unsigned shapes = kShapesOfARun;
  std::uint32_t perDesign = 6;  // circuits under one top
};

SeedRange SeedsToRun() {
  SeedRange range;
  const testkit::SeedRange seeds = testkit::RandomSeeds({range.first, range.count});
  range.first = seeds.first;
  range.count = seeds.count;
  if (const char* text = std::getenv("SKEDRA_RANDOM_SHAPES"); text != nullptr && *text != '\0') {
    char* end = nullptr;
    range.shapes = static_cast<unsigned>(std::strtoul(text, &end, 0));
    if (*end != '\0') ADD_FAILURE() << "SKEDRA_RANDOM_SHAPES is a number (a mask of gatedesign::Shape), not " << text;
  }
  if (const char* text = std::getenv("SKEDRA_RANDOM_PER_DESIGN"); text != nullptr && *text != '\0') {
    char* end = nullptr;
    const unsigned long perDesign = std::strtoul(text, &end, 10);
    if (*end == '\0' && perDesign > 0 && perDesign <= 1000)
      range.perDesign = static_cast<std::uint32_t>(perDesign);
    else
      ADD_FAILURE() << "SKEDRA_RANDOM_PER_DESIGN is a number from 1 to 1000, not " << text;
  }
  return range;
}

class RandomDesigns : public JudgedRunInFolder, public ::testing::WithParamInterface<Mode> {};

TEST_P(RandomDesigns, SimulateAsTheEvaluatorSays) {
  const Mode& mode = GetParam();
  const SeedRange range = SeedsToRun();
  for (std::uint32_t start = 0; start < range.count; start += range.perDesign) {
    gatedesign::Options options;
    options.shapes = range.shapes;
    options.seeds.clear();
    for (std::uint32_t s = start; s < std::min(range.count, start + range.perDesign); ++s)
      options.seeds.push_back(range.first + s);
    const gatedesign::Design design = gatedesign::MakeRandomDesign(options);
    const gatedesign::Evaluation evaluation = gatedesign::Evaluate(design.json, design.top, design.vectors);
    ASSERT_EQ(evaluation.error, "") << design.json;
    fs::remove_all("genhdl");  // no module file of the design before
    const Judged judged = NetlistAndSimulate(design.json, mode, evaluation, design.vectors,
                                             gatedesign::VerilogCells(BitByBit(mode)));
    const std::string seeds = std::to_string(options.seeds.front()) + ".." + std::to_string(options.seeds.back());
    if (!judged.failure.empty()) {
      ADD_FAILURE() << "seeds " << seeds << ": " << judged.failure << "\n" << judged.netlist << "\n" << design.json;
      continue;
    }
    // The lint refuses only the connections of INOUT pins that may drive
    // (a cell's, rdio's, on a global net or holding a net twice), which
    // the run reports.
    for (const std::string& error : LintErrors(judged.lint)) {
      const bool reported =
          error.rfind(kReference, 0) == 0
              ? judged.out.find(" is on the global net ") != std::string::npos
              : error == kReplicate && judged.out.find(" twice, which it may drive;") != std::string::npos;
      if (!reported) ADD_FAILURE() << "seeds " << seeds << ": Verilator: " << judged.lint << "\n" << judged.netlist;
    }
    ASSERT_EQ(judged.printed.size(), evaluation.results.size()) << judged.netlist;
    for (std::size_t v = 0; v < judged.printed.size(); ++v)
      ASSERT_EQ(judged.printed[v].size(), evaluation.results[v].size()) << judged.netlist;
    // The circuit (seed) whose outputs differ, and the vector.
    for (std::size_t c = 0; c < design.circuitOutputs.size(); ++c) {
      const auto [firstOutput, outputs] = design.circuitOutputs[c];
      for (std::size_t v = 0; v < design.vectors.size(); ++v) {
        const std::string want = evaluation.results[v].substr(firstOutput, outputs);
        const std::string got = judged.printed[v].substr(firstOutput, outputs);
        if (want == got) continue;
        ADD_FAILURE() << "seed " << options.seeds[c] << ", vector " << design.vectors[v] << ": outputs "
                      << got << ", the evaluator says " << want << "\n"
                      << judged.netlist << "\n"
                      << design.json;
        break;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, RandomDesigns, ::testing::ValuesIn(kModes),
                         [](const ::testing::TestParamInfo<Mode>& info) { return info.param.name; });

class PortReports : public FreshRunInFolder {};

// Ports that cannot be tied to the net another port names: an input (two
// inputs cannot both drive it) and an inout (an assign would drive it one
// way only) are reported, with the block, the port and the net.
TEST_F(PortReports, PortsThatCannotBeTiedAreReported) {
  testkit::WriteWholeFile("database/design.json", R"({"blocks":[{"name":"top","nets":["x","y"],
      "ports":[{"name":"A","type":"input","net":"x"},{"name":"B","type":"input","net":"x"},
               {"name":"IO","type":"bidirectional","net":"x"},{"name":"Y","type":"output","net":"y"}],
      "components":[{"label":"U1","name":"inv","pins":[{"name":"A","type":"input","net":"x"},
                                                        {"name":"Y","type":"output","net":"y"}]}]}]})");
  const testkit::ProgramRun run = testkit::RunProgram(
      {testkit::ProgramPath("verinet"), "-kelmarPath=database", "-kelmarSnapshot=SkD"}, ".");
  ASSERT_EQ(run.exitCode, 0) << run.out;
  EXPECT_NE(run.out.find("WARNING: Block top: port B is on net x, which port A names; B is not connected to it."),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("WARNING: Block top: port IO is on net x, which port A names; IO is not connected to it."),
            std::string::npos)
      << run.out;
  const std::string text = testkit::ReadWholeFile("genhdl/database.v");
  EXPECT_EQ(text.find("assign"), std::string::npos) << text;
  EXPECT_NE(text.find(".A(A)"), std::string::npos) << text;
}

// INOUT pins on a global net or holding a net twice. A cell's pin may
// drive: it stays joined to the net as it stands (so the netlist simulates
// as the schematic) and is reported with its block and pin, as Verilator's
// lint does not take it; the run succeeds. A block's pin whose port the
// block only reads takes a wire of its own that the net drives, not
// reported; the pins of a module on one global net share its wire.
TEST_F(PortReports, InOutPinsToolsMayRefuseAreReported) {
  testkit::WriteWholeFile("database/design.json", R"({"blocks":[
      {"name":"rd1","nets":["A","y"],"ports":[{"name":"A","type":"bidirectional","net":"A"},{"name":"y","type":"output"}],
       "components":[{"label":"U1","name":"inv","pins":[{"name":"A","type":"input","net":"A"},{"name":"Y","type":"output","net":"y"}]}]},
      {"name":"rd2","nets":["p1","p0","y1","y0"],"buses":[{"label":"P[1:0]","nets":["p1","p0"]}],
       "ports":[{"name":"P[1:0]","type":"bidirectional","bus":"P[1:0]"},{"name":"y1","type":"output"},{"name":"y0","type":"output"}],
       "components":[{"label":"U1","name":"pass2","pins":[{"name":"A[1:0]","type":"input","bus":"P[1:0]"},
                                                          {"name":"Y[1:0]","type":"output","nets":["y1","y0"]}]}]},
      {"name":"top","nets":["a",{"label":"G","global":true}],
      "ports":[{"name":"a","type":"input"}],
      "components":[{"label":"U1","name":"bidi2","pins":[{"name":"A[1:0]","type":"bidirectional","nets":["a","a"]}]},
                    {"label":"U2","name":"bidi","pins":[{"name":"A","type":"bidirectional","net":"G"}]},
                    {"label":"X1","block":"rd1","pins":[{"name":"A","type":"bidirectional","net":"G"}]},
                    {"label":"X2","block":"rd1","pins":[{"name":"A","type":"bidirectional","net":"G"}]},
                    {"label":"X3","block":"rd2","pins":[{"name":"P[1:0]","type":"bidirectional","nets":["a","a"]}]}]}]})");
  const testkit::ProgramRun run = testkit::RunProgram(
      {testkit::ProgramPath("verinet"), "-kelmarPath=database", "-kelmarSnapshot=SkD"}, ".");
  ASSERT_EQ(run.exitCode, 0) << run.out;
  EXPECT_NE(run.out.find("WARNING: Block top: INOUT pin A of U1 holds net a twice, which it may drive; it is joined "
                         "to a as it stands, so the netlist simulates as the schematic, but Verilator's lint does not "
                         "take that on an INOUT pin (with -nobus each bit is on a itself).\n"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("WARNING: Block top: INOUT pin A of U2 is on the global net G, which it may drive; it is "
                         "joined to G by a reference into the unit of the global signals, so the netlist simulates "
                         "as the schematic, but Verilator's lint does not take that on an INOUT pin.\n"),
            std::string::npos)
      << run.out;
  for (const char* reading : {"INOUT pin A of X1", "INOUT pin A of X2", "INOUT pin P of X3"})
    EXPECT_EQ(run.out.find(reading), std::string::npos) << run.out;
  const std::string text = testkit::ReadWholeFile("genhdl/database.v");
  EXPECT_NE(text.find(".A({va,va})"), std::string::npos) << text;
  EXPECT_NE(text.find(".A(global_signals.G)"), std::string::npos) << text;
  EXPECT_NE(text.find("assign G_inout = global_signals.G;"), std::string::npos) << text;
  // X1 and X2 share the module's wire of G.
  EXPECT_EQ(text.find("vG_inout"), std::string::npos) << text;
  EXPECT_NE(text.find(".P({va,a_inout})"), std::string::npos) << text;
}

// A pin on fewer nets than its port has bits (P[1:0] on two nets, the
// port P[1:0] on three, so three bits wide), one on more (R[2:0] on three
// nets, the port on two), and an input port on a global net, which the
// block reads itself (its one instance leaves the pin open): each is
// reported with its block, and Icarus takes the netlist in every mode.
TEST_F(PortReports, ShapesVerilogJoinsItsOwnWayAreReported) {
  testkit::WriteWholeFile("database/design.json", R"({"blocks":[
      {"name":"c","nets":["k2","k1","k0","o2","o1","o0","r1","r0","o3",{"label":"G","global":true}],
       "ports":[{"name":"P[1:0]","type":"input","nets":["k2","k1","k0"]},{"name":"a","type":"input","net":"G"},
                {"name":"Q[2:0]","type":"output","nets":["o2","o1","o0"]},{"name":"R[2:0]","type":"input","nets":["r1","r0"]},
                {"name":"o3","type":"output"}],
       "components":[{"label":"U1","name":"inv","pins":[{"name":"A","type":"input","net":"k2"},{"name":"Y","type":"output","net":"o2"}]},
                     {"label":"U2","name":"nand2","pins":[{"name":"A","type":"input","net":"k1"},{"name":"B","type":"input","net":"G"},
                                                          {"name":"Y","type":"output","net":"o1"}]},
                     {"label":"U3","name":"inv","pins":[{"name":"A","type":"input","net":"k0"},{"name":"Y","type":"output","net":"o0"}]},
                     {"label":"U4","name":"nand2","pins":[{"name":"A","type":"input","net":"r1"},{"name":"B","type":"input","net":"r0"},
                                                          {"name":"Y","type":"output","net":"o3"}]}]},
      {"name":"top","nets":["i1","i0","O3","O2","O1","O0"],
       "ports":[{"name":"i1","type":"input"},{"name":"i0","type":"input"},{"name":"O3","type":"output"},{"name":"O2","type":"output"},
                {"name":"O1","type":"output"},{"name":"O0","type":"output"}],
       "components":[{"label":"X1","block":"c","pins":[{"name":"P[1:0]","type":"input","nets":["i1","i0"]},{"name":"a"},
                                                        {"name":"Q[2:0]","type":"output","nets":["O2","O1","O0"]},
                                                        {"name":"R[2:0]","type":"input","nets":["i0","i1","i0"]},
                                                        {"name":"o3","net":"O3"}]}]}]})");
  for (const Mode& mode : kModes) {
    SCOPED_TRACE(mode.name);
    fs::remove_all("genhdl");
    std::vector<std::string> args{testkit::ProgramPath("verinet"), "-kelmarPath=database", "-kelmarSnapshot=SkD"};
    args.insert(args.end(), mode.args.begin(), mode.args.end());
    const testkit::ProgramRun run = testkit::RunProgram(args, ".");
    ASSERT_EQ(run.exitCode, 0) << run.out;
    EXPECT_NE(run.out.find("WARNING: Block top: pin P[1:0] of X1 is on 2 nets, but port P[1:0] of block c has 3 bits; "
                           "they meet from the last bit, as Verilog joins them.\n"),
              std::string::npos)
        << run.out;
    // A pin on more nets than its port has bits loses its first nets, in
    // every mode (bit by bit too, where R2 would name no port of c).
    EXPECT_NE(run.out.find("WARNING: Block top: pin R[2:0] of X1 is on 3 nets, but port R[2:0] of block c has 2 bits; "
                           "they meet from the last bit, as Verilog joins them.\n"),
              std::string::npos)
        << run.out;
    EXPECT_NE(testkit::ReadWholeFile(NetlistFiles("genhdl/database.v").back()).find(BitByBit(mode) ? ".R1(i1),\n        .R0(i0)" : ".R({i1,i0})"),
              std::string::npos);
    EXPECT_NE(run.out.find("WARNING: Block c: port a is on the global net G; the block reads G itself, which what its "
                           "instances connect to a does not reach.\n"),
              std::string::npos)
        << run.out;
    testkit::WriteWholeFile("cells.v", gatedesign::VerilogCells(BitByBit(mode)));
    std::vector<std::string> files = NetlistFiles("genhdl/database.v");
    files.push_back("cells.v");
    EXPECT_EQ(CompileWithIcarus(files, ".", ""), "");
  }
}

struct GlobalPortPin {
  const char* name;
  const char* design;
  const char* error;
};

void PrintTo(const GlobalPortPin& row, std::ostream* out) { *out << row.name; }

// A block rd reads the global net G through a port (or a block mid passes
// a port of its own on to it); top's instance R puts the pin on another
// net, which the schematic joins to G and a netlist cannot (rd reads G
// itself). The block's instance T on G itself is right and not reported.
const GlobalPortPin kGlobalPortPins[] = {
    {"InputPinOnAPlainNet",
     R"({"blocks":[
        {"name":"rd","nets":["y",{"label":"G","global":true}],"ports":[{"name":"a","type":"input","net":"G"},{"name":"y","type":"output"}],
         "components":[{"label":"U2","name":"buf","pins":[{"name":"A","type":"input","net":"G"},{"name":"Y","type":"output","net":"y"}]}]},
        {"name":"top","nets":["i","y","z",{"label":"G","global":true}],
         "ports":[{"name":"i","type":"input"},{"name":"y","type":"output"},{"name":"z","type":"output"}],
         "components":[{"label":"T","block":"rd","pins":[{"name":"a","net":"G"},{"name":"y","net":"z"}]},
                       {"label":"R","block":"rd","pins":[{"name":"a","net":"i"},{"name":"y","net":"y"}]}]}]})",
     "ERROR: Block top: pin a of R is on net i, but port a of block rd is on the global net G, which the block reads "
     "itself; Verilog cannot join i to G through that port.\n"},
    {"InOutPinOnAPlainNet",
     R"({"blocks":[
        {"name":"rd","nets":["y",{"label":"G","global":true}],"ports":[{"name":"G","type":"bidirectional","net":"G"},{"name":"y","type":"output"}],
         "components":[{"label":"U2","name":"buf","pins":[{"name":"A","type":"input","net":"G"},{"name":"Y","type":"output","net":"y"}]}]},
        {"name":"top","nets":["i","y","z",{"label":"G","global":true}],
         "ports":[{"name":"i","type":"input"},{"name":"y","type":"output"},{"name":"z","type":"output"}],
         "components":[{"label":"T","block":"rd","pins":[{"name":"G","net":"G"},{"name":"y","net":"z"}]},
                       {"label":"R","block":"rd","pins":[{"name":"G","net":"i"},{"name":"y","net":"y"}]}]}]})",
     "ERROR: Block top: pin G of R is on net i, but port G of block rd is on the global net G, which the block reads "
     "itself; Verilog cannot join i to G through that port.\n"},
    // The bus port's bit 1 is on G; R's pin puts it on the global net H.
    {"BusPortBitOnAnotherGlobalNet",
     R"({"blocks":[
        {"name":"rd","nets":["k","y",{"label":"G","global":true}],
         "ports":[{"name":"P[1:0]","type":"input","nets":["G","k"]},{"name":"y","type":"output"}],
         "components":[{"label":"U2","name":"nand2","pins":[{"name":"A","type":"input","net":"G"},{"name":"B","type":"input","net":"k"},
                                                            {"name":"Y","type":"output","net":"y"}]}]},
        {"name":"top","nets":["i","y","z",{"label":"G","global":true},{"label":"H","global":true}],
         "ports":[{"name":"i","type":"input"},{"name":"y","type":"output"},{"name":"z","type":"output"}],
         "components":[{"label":"T","block":"rd","pins":[{"name":"P[1:0]","nets":["G","i"]},{"name":"y","net":"z"}]},
                       {"label":"R","block":"rd","pins":[{"name":"P[1:0]","nets":["H","i"]},{"name":"y","net":"y"}]}]}]})",
     "ERROR: Block top: pin P[1:0] of R is on net H, but port P[1] of block rd is on the global net G, which the block "
     "reads itself; Verilog cannot join H to G through that port.\n"},
    // mid passes its input port g on to rd's port a, which is on G: T
    // puts g on G, which is right, but R puts it on top's net i.
    {"MiddleBlockPinOnAPlainNet",
     R"({"blocks":[
        {"name":"rd","nets":["y",{"label":"G","global":true}],"ports":[{"name":"a","type":"input","net":"G"},{"name":"y","type":"output"}],
         "components":[{"label":"U2","name":"buf","pins":[{"name":"A","type":"input","net":"G"},{"name":"Y","type":"output","net":"y"}]}]},
        {"name":"mid","nets":["n","y"],"ports":[{"name":"g","type":"input","net":"n"},{"name":"y","type":"output"}],
         "components":[{"label":"X","block":"rd","pins":[{"name":"a","net":"n"},{"name":"y","net":"y"}]}]},
        {"name":"top","nets":["i","y","z",{"label":"G","global":true}],
         "ports":[{"name":"i","type":"input"},{"name":"y","type":"output"},{"name":"z","type":"output"}],
         "components":[{"label":"T","block":"mid","pins":[{"name":"g","net":"G"},{"name":"y","net":"z"}]},
                       {"label":"R","block":"mid","pins":[{"name":"g","net":"i"},{"name":"y","net":"y"}]}]}]})",
     "ERROR: Block top: pin g of R is on net i, but port g of block mid is on the global net G through port a of "
     "block rd, which reads G itself; Verilog cannot join i to G through that port.\n"},
    // mid reads the port g it passes on (U1): R leaves g open, so what U1
    // reads is not G, as the schematic has it.
    {"MiddleBlockReadPortLeftOpen",
     R"({"blocks":[
        {"name":"rd","nets":["y",{"label":"G","global":true}],"ports":[{"name":"a","type":"input","net":"G"},{"name":"y","type":"output"}],
         "components":[{"label":"U2","name":"buf","pins":[{"name":"A","type":"input","net":"G"},{"name":"Y","type":"output","net":"y"}]}]},
        {"name":"mid","nets":["n","y","w"],"ports":[{"name":"g","type":"input","net":"n"},{"name":"y","type":"output"},{"name":"w","type":"output"}],
         "components":[{"label":"X","block":"rd","pins":[{"name":"a","net":"n"},{"name":"y","net":"y"}]},
                       {"label":"U1","name":"inv","pins":[{"name":"A","type":"input","net":"n"},{"name":"Y","type":"output","net":"w"}]}]},
        {"name":"top","nets":["y","z","v","w",{"label":"G","global":true}],
         "ports":[{"name":"y","type":"output"},{"name":"z","type":"output"},{"name":"v","type":"output"},{"name":"w","type":"output"}],
         "components":[{"label":"T","block":"mid","pins":[{"name":"g","net":"G"},{"name":"y","net":"z"},{"name":"w","net":"v"}]},
                       {"label":"R","block":"mid","pins":[{"name":"y","net":"y"},{"name":"w","net":"w"}]}]}]})",
     "ERROR: Block top: instance R leaves port g of block mid open, which is on the global net G through port a of "
     "block rd, but which the block reads too; Verilog cannot join what it reads to G through an open port.\n"},
    // mid drives the net n of the port g it passes on to rd (U1), which
    // the schematic joins to G, and an input port cannot carry out.
    {"MiddleBlockDrivesThePortItPassesOn",
     R"({"blocks":[
        {"name":"rd","nets":["y",{"label":"G","global":true}],"ports":[{"name":"a","type":"input","net":"G"},{"name":"y","type":"output"}],
         "components":[{"label":"U2","name":"buf","pins":[{"name":"A","type":"input","net":"G"},{"name":"Y","type":"output","net":"y"}]}]},
        {"name":"mid","nets":["h","n","y"],"ports":[{"name":"g","type":"input","net":"n"},{"name":"h","type":"input"},{"name":"y","type":"output"}],
         "components":[{"label":"X","block":"rd","pins":[{"name":"a","net":"n"},{"name":"y","net":"y"}]},
                       {"label":"U1","name":"inv","pins":[{"name":"A","type":"input","net":"h"},{"name":"Y","type":"output","net":"n"}]}]},
        {"name":"top","nets":["i","y",{"label":"G","global":true}],
         "ports":[{"name":"i","type":"input"},{"name":"y","type":"output"}],
         "components":[{"label":"T","block":"mid","pins":[{"name":"g","net":"G"},{"name":"h","net":"i"},{"name":"y","net":"y"}]}]}]})",
     "ERROR: Block mid: pin a of X is on net n, but port a of block rd is on the global net G, which the block reads "
     "itself; Verilog cannot join n to G through that port.\n"},
};

class GlobalPortPins : public FreshRunInFolder, public ::testing::WithParamInterface<GlobalPortPin> {};

// The run counts the error, names block, port and instance, and writes no
// netlist that would simulate otherwise than the schematic.
TEST_P(GlobalPortPins, OnAnotherNetEndTheRun) {
  const GlobalPortPin& row = GetParam();
  testkit::WriteWholeFile("database/design.json", row.design);
  for (const Mode& mode : kModes) {
    SCOPED_TRACE(mode.name);
    std::vector<std::string> args{testkit::ProgramPath("verinet"), "-kelmarPath=database", "-kelmarSnapshot=SkD"};
    args.insert(args.end(), mode.args.begin(), mode.args.end());
    const testkit::ProgramRun run = testkit::RunProgram(args, ".");
    EXPECT_EQ(run.exitCode, 1) << run.out;
    EXPECT_NE(run.out.find(row.error), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("of T "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Errors found."), std::string::npos) << run.out;
    ExpectNoNetlistFile();
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, GlobalPortPins, ::testing::ValuesIn(kGlobalPortPins),
                         [](const ::testing::TestParamInfo<GlobalPortPin>& info) { return std::string(info.param.name); });

// A bidirectional port whose net has another label is reported as an
// error; the summary then does not say that there were none.
TEST_F(PortReports, AnErrorIsNotFollowedByNoErrorsFound) {
  testkit::WriteWholeFile("database/design.json", R"({"blocks":[{"name":"top","nets":["x"],
      "ports":[{"name":"IO","type":"bidirectional","net":"x"}],
      "components":[{"label":"U1","name":"inv","pins":[{"name":"A","type":"input","net":"x"}]}]}]})");
  const testkit::ProgramRun run = testkit::RunProgram(
      {testkit::ProgramPath("verinet"), "-kelmarPath=database", "-kelmarSnapshot=SkD"}, ".");
  EXPECT_NE(run.out.find("ERROR: Hier Pin Name 'IO'"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("No errors found."), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("1 error found."), std::string::npos) << run.out;
  EXPECT_NE(testkit::ReadWholeFile("genhdl/database.v").find(".A(IO)"), std::string::npos);
}

}  // namespace

namespace {

// The one cell of the designs below (whose blocks take every name, buf
// among them).
const char* const kInverter = "module inv(A, Y); input A; output Y; assign Y = ~A; endmodule\n";

// Designs whose names a reader of the netlist must accept as written.
struct NamedDesign {
  const char* name;
  const char* design;
  const char* top;
  std::vector<std::string> args;
  std::vector<std::string> printed;  // texts the run prints
  std::vector<std::string> written;  // texts the netlist holds
};

const NamedDesign kNamedDesigns[] = {
    {"SystemVerilogKeywords",
     R"({"blocks":[{"name":"top","nets":["logic","int","bit"],
        "ports":[{"name":"logic","type":"input"},{"name":"int","type":"output"}],
        "components":[{"label":"always_ff","name":"inv","pins":[{"name":"A","type":"input","net":"logic"},
                                                                 {"name":"Y","type":"output","net":"bit"}]},
                      {"label":"interface","name":"inv","pins":[{"name":"A","type":"input","net":"bit"},
                                                                 {"name":"Y","type":"output","net":"int"}]}]}]})",
     "top",
     {},
     {},
     {"input  \\logic ;", "inv \\always_ff (", ".Y(\\bit )"}},
    {"DottedBlockNames",
     R"({"blocks":[
        {"name":"alu.v2","nets":["a","y"],"ports":[{"name":"a","type":"input"},{"name":"y","type":"output"}],
         "components":[{"label":"U1","name":"inv","pins":[{"name":"A","type":"input","net":"a"},{"name":"Y","type":"output","net":"y"}]}]},
        {"name":"..","nets":["a","y"],"ports":[{"name":"a","type":"input"},{"name":"y","type":"output"}],
         "components":[{"label":"U1","name":"inv","pins":[{"name":"A","type":"input","net":"a"},{"name":"Y","type":"output","net":"y"}]}]},
        {"name":"top","nets":["a","m","y"],"ports":[{"name":"a","type":"input"},{"name":"y","type":"output"}],
         "components":[{"label":"X1","block":"alu.v2","pins":[{"name":"a","net":"a"},{"name":"y","net":"m"}]},
                       {"label":"X2","block":"..","pins":[{"name":"a","net":"m"},{"name":"y","net":"y"}]}]}]})",
     "top",
     {"-mf"},
     {},
     {"\\alu.v2  X1(", "\\..  X2("}},
    {"StrayPin",
     R"({"blocks":[
        {"name":"child","nets":["a","y"],"ports":[{"name":"a","type":"input"},{"name":"y","type":"output"}],
         "components":[{"label":"U1","name":"inv","pins":[{"name":"A","type":"input","net":"a"},{"name":"Y","type":"output","net":"y"}]}]},
        {"name":"top","nets":["a","y","n2"],"ports":[{"name":"a","type":"input"},{"name":"y","type":"output"}],
         "components":[{"label":"X1","block":"child","pins":[{"name":"a","net":"a"},{"name":"y","net":"y"},{"name":"Z","net":"n2"}]}]}]})",
     "top",
     {"-nobus"},
     {"WARNING: Instance X1 of block child: pin Z names no port of the block; it is left out."},
     {}},
    // The -p prefix goes inside an escaped label, and a prefixed plain label
    // that makes a keyword is escaped.
    {"PrefixedLabels",
     R"({"blocks":[{"name":"top","nets":["a","m","n","y"],"ports":[{"name":"a","type":"input"},{"name":"y","type":"output"}],
        "components":[{"label":"1U","name":"inv","pins":[{"name":"A","type":"input","net":"a"},{"name":"Y","type":"output","net":"m"}]},
                      {"label":"put","name":"inv","pins":[{"name":"A","type":"input","net":"m"},{"name":"Y","type":"output","net":"n"}]},
                      {"label":"U3","name":"inv","pins":[{"name":"A","type":"input","net":"n"},{"name":"Y","type":"output","net":"y"}]}]}]})",
     "top",
     {"-p=in"},
     {},
     {"inv \\in1U (", "inv \\input (", "inv inU3("}},
    // A prefixed label that a net or port of the module already names.
    {"PrefixedLabelOfANetsName",
     R"({"blocks":[{"name":"top","nets":["a","P_U1"],"ports":[{"name":"a","type":"input"},{"name":"P_U1","type":"output"}],
        "components":[{"label":"U1","name":"inv","pins":[{"name":"A","type":"input","net":"a"},{"name":"Y","type":"output","net":"P_U1"}]}]}]})",
     "top",
     {"-p=P_"},
     {},
     {"inv P_vU1(", ".Y(P_U1)"}},
    // Classes of SystemVerilog's package std, which Verilator takes for
    // types even escaped, as a net, a port and an instance label.
    {"ClassesOfTheStdPackage",
     R"({"blocks":[{"name":"top","nets":["a","process","mailbox","vprocess"],
        "ports":[{"name":"a","type":"input"},{"name":"mailbox","type":"output"},{"name":"vprocess","type":"output"}],
        "components":[{"label":"semaphore","name":"inv","pins":[{"name":"A","type":"input","net":"a"},{"name":"Y","type":"output","net":"process"}]},
                      {"label":"U2","name":"inv","pins":[{"name":"A","type":"input","net":"process"},{"name":"Y","type":"output","net":"mailbox"}]},
                      {"label":"U3","name":"inv","pins":[{"name":"A","type":"input","net":"a"},{"name":"Y","type":"output","net":"vprocess"}]}]}]})",
     "top",
     {},
     {},
     {"inv vsemaphore(", "output  vmailbox;", "wire vprocess_no_port;"}},
    {"ModuleNamedLikeANet",
     R"({"blocks":[{"name":"t","nets":["t","y"],"ports":[{"name":"y","type":"output"}],
        "components":[{"label":"U1","name":"inv","pins":[{"name":"A","type":"input","net":"t"},{"name":"Y","type":"output","net":"t"}]},
                      {"label":"U2","name":"inv","pins":[{"name":"A","type":"input","net":"t"},{"name":"Y","type":"output","net":"y"}]}]}]})",
     "t",
     {},
     {},
     {"module t(y);", "wire t;"}},
};

void PrintTo(const NamedDesign& row, std::ostream* out) { *out << row.name; }

class AcceptedNames : public JudgedRunInFolder, public ::testing::WithParamInterface<NamedDesign> {};

TEST_P(AcceptedNames, IcarusAndVerilatorAcceptTheNetlist) {
  const NamedDesign& row = GetParam();
  testkit::WriteWholeFile("database/design.json", row.design);
  std::vector<std::string> args{testkit::ProgramPath("verinet"), "-kelmarPath=database", "-kelmarSnapshot=SkD"};
  args.insert(args.end(), row.args.begin(), row.args.end());
  const testkit::ProgramRun run = testkit::RunProgram(args, ".");
  ASSERT_EQ(run.exitCode, 0) << run.out;
  for (const std::string& text : row.printed) EXPECT_NE(run.out.find(text), std::string::npos) << text << "\n" << run.out;
  std::vector<std::string> files = NetlistFiles("genhdl/database.v");
  std::string netlist;
  for (const std::string& file : files) netlist += testkit::ReadWholeFile(file);
  for (const std::string& text : row.written) EXPECT_NE(netlist.find(text), std::string::npos) << text << "\n" << netlist;
  testkit::WriteWholeFile("cells.v", kInverter);
  files.push_back("cells.v");
  EXPECT_EQ(CompileWithIcarus(files, ".", row.top), "");
  EXPECT_EQ(ToolVerdict(testkit::RunProgram([&] {
              std::vector<std::string> argv{"iverilog", "-o", "default.vvp", "-s", row.top};
              argv.insert(argv.end(), files.begin(), files.end());
              return argv;
            }(), ".")),
            "");
  EXPECT_EQ(LintWithVerilator(files, ".", row.top), "");
}

INSTANTIATE_TEST_SUITE_P(Designs, AcceptedNames, ::testing::ValuesIn(kNamedDesigns),
                         [](const ::testing::TestParamInfo<NamedDesign>& info) { return info.param.name; });

// Every keyword of Verilog and SystemVerilog as each kind of name a design
// gives: Icarus (Verilog-2005 and its default) and Verilator take the
// netlist. One design per kind holds the whole keyword table.
using KeywordDesign = std::function<std::string(const std::vector<std::string>& words)>;

std::string JsonList(const std::vector<std::string>& words, const std::function<std::string(const std::string&)>& item) {
  std::string list;
  for (const std::string& word : words) list += (list.empty() ? "" : ",") + item(word);
  return "[" + list + "]";
}

std::string Inverter(const std::string& label, const std::string& in, const std::string& out) {
  return R"({"label":")" + label + R"(","name":"inv","pins":[{"name":"A","type":"input","net":")" + in +
         R"("},{"name":"Y","type":"output","net":")" + out + R"("}]})";
}

// A chain of inverters from a through the nets to y.
std::string InverterChain(const std::vector<std::string>& nets, bool global) {
  std::vector<std::string> gates;
  std::string previous = "a";
  for (std::size_t i = 0; i < nets.size(); ++i) {
    gates.push_back(Inverter("U" + std::to_string(i), previous, nets[i]));
    previous = nets[i];
  }
  gates.push_back(Inverter("UY", previous, "y"));
  const std::string netList = JsonList(nets, [&](const std::string& net) {
    return global ? R"({"label":")" + net + R"(","global":true})" : "\"" + net + "\"";
  });
  return netList + R"(,"components":)" + JsonList(gates, [](const std::string& gate) { return gate; });
}

struct KeywordKind {
  const char* name;
  KeywordDesign design;
};

const KeywordKind kKeywordKinds[] = {
    {"Nets",
     [](const std::vector<std::string>& words) {
       std::string chain = InverterChain(words, false);
       return R"({"blocks":[{"name":"top","ports":[{"name":"a","type":"input"},{"name":"y","type":"output"}],"nets":["a","y",)" +
              chain.substr(1) + "}]}";
     }},
    // Driven in one block, read in another: through the global signals unit.
    {"GlobalNets",
     [](const std::vector<std::string>& words) {
       std::string chain = InverterChain(words, true);
       return R"({"blocks":[{"name":"g","ports":[{"name":"a","type":"input"},{"name":"y","type":"output"}],"nets":["a","y",)" +
              chain.substr(1) +
              R"(},{"name":"top","nets":["a","y"],"ports":[{"name":"a","type":"input"},{"name":"y","type":"output"}],
                 "components":[{"label":"X1","block":"g","pins":[{"name":"a","net":"a"},{"name":"y","net":"y"}]}]}]})";
     }},
    // Ports of a block, the pins of its instance and the nets they name.
    {"PortsAndPins",
     [](const std::vector<std::string>& words) {
       const std::string ports =
           JsonList(words, [](const std::string& w) { return R"({"name":")" + w + R"(","type":"input"})"; });
       std::vector<std::string> gates;
       std::vector<std::string> nets;
       for (const std::string& word : words) {
         gates.push_back(Inverter("U_" + word, word, "o_" + word));
         nets.push_back(word);
         nets.push_back("o_" + word);
       }
       return R"({"blocks":[{"name":"child","nets":)" + JsonList(nets, [](const std::string& w) { return "\"" + w + "\""; }) +
              R"(,"ports":)" + ports + R"(,"components":)" + JsonList(gates, [](const std::string& g) { return g; }) +
              R"(},{"name":"top","nets":["a"],"ports":[{"name":"a","type":"input"}],
                 "components":[{"label":"X1","block":"child","pins":)" +
              JsonList(words, [](const std::string& w) { return R"({"name":")" + w + R"(","net":"a"})"; }) + "}]}]}";
     }},
    {"InstanceLabels",
     [](const std::vector<std::string>& words) {
       std::vector<std::string> gates;
       for (const std::string& word : words) gates.push_back(Inverter(word, "a", "y"));
       return R"({"blocks":[{"name":"top","nets":["a","y"],"ports":[{"name":"a","type":"input"},{"name":"y","type":"output"}],"components":)" +
              JsonList(gates, [](const std::string& g) { return g; }) + "}]}";
     }},
    {"BlockNames",
     [](const std::vector<std::string>& words) {
       std::string blocks;
       for (const std::string& word : words)
         blocks += R"({"name":")" + word + R"(","nets":["a","y"],"ports":[{"name":"a","type":"input"},{"name":"y","type":"output"}],"components":[)" +
                   Inverter("U1", "a", "y") + "]},";
       return R"({"blocks":[)" + blocks + R"({"name":"top","nets":["a"],"ports":[{"name":"a","type":"input"}],"components":)" +
              JsonList(words,
                       [](const std::string& w) {
                         return R"({"label":"X_)" + w + R"(","block":")" + w + R"(","pins":[{"name":"a","net":"a"}]})";
                       }) +
              "}]}";
     }},
};

void PrintTo(const KeywordKind& row, std::ostream* out) { *out << row.name; }

class KeywordNames : public JudgedRunInFolder, public ::testing::WithParamInterface<KeywordKind> {};

TEST_P(KeywordNames, IcarusAndVerilatorAcceptTheNetlist) {
  const auto& table = verinet::BuildVerilogReservedWords();
  const std::vector<std::string> words(table.begin(), table.end());
  testkit::WriteWholeFile("database/design.json", GetParam().design(words));
  const testkit::ProgramRun run = testkit::RunProgram(
      {testkit::ProgramPath("verinet"), "-kelmarPath=database", "-kelmarSnapshot=SkD"}, ".");
  ASSERT_EQ(run.exitCode, 0) << run.out;
  ASSERT_NE(run.out.find("No errors found."), std::string::npos) << run.out;
  testkit::WriteWholeFile("cells.v", kInverter);
  const std::vector<std::string> files{"genhdl/database.v", "cells.v"};
  // No top is named: the unit of the global signals is a second root.
  EXPECT_EQ(CompileWithIcarus(files, "."), "");
  std::vector<std::string> icarus{"iverilog", "-o", "default.vvp"};
  icarus.insert(icarus.end(), files.begin(), files.end());
  EXPECT_EQ(ToolVerdict(testkit::RunProgram(icarus, ".")), "");
  EXPECT_EQ(LintWithVerilator(files, ".", ""), "");
}

INSTANTIATE_TEST_SUITE_P(Kinds, KeywordNames, ::testing::ValuesIn(kKeywordKinds),
                         [](const ::testing::TestParamInfo<KeywordKind>& info) { return info.param.name; });

// Option values written into the netlist as they stand are checked first.
struct OptionValue {
  const char* name;
  std::string option;
  bool accepted;
};

const OptionValue kOptionValues[] = {
    {"PrefixStartingWithADigit", "-p=1", false},
    {"EmptyPrefix", "-p=", true},
    {"PlainPrefix", "-p=X_", true},
    {"EmptyGlobalsUnit", "-global_signals_unit=", false},
    {"KeywordGlobalsUnit", "-global_signals_unit=module", false},
    {"PathAsGlobalsUnit", "-global_signals_unit=../glob", false},
    {"PlainGlobalsUnit", "-global_signals_unit=GLOBALS", true},
    {"UnknownPortType", "-porttype_input=bogus", false},
    {"ShortPortType", "-porttype_analog=out", true},
};

class CheckedOptions : public FreshRunInFolder, public ::testing::WithParamInterface<OptionValue> {};

TEST_P(CheckedOptions, EndTheRunWhenWrong) {
  const OptionValue& row = GetParam();
  testkit::WriteWholeFile("database/design.json", kCircuits[0].design);
  const testkit::ProgramRun run = testkit::RunProgram(
      {testkit::ProgramPath("verinet"), "-kelmarPath=database", "-kelmarSnapshot=SkD", row.option}, ".");
  if (row.accepted) {
    EXPECT_EQ(run.exitCode, 0) << run.out;
  } else {
    EXPECT_EQ(run.exitCode, 1) << run.out;
    EXPECT_NE(run.out.find("verinet: ERROR: " + row.option + ": "), std::string::npos) << run.out;
    ExpectNoNetlistFile();
  }
}

INSTANTIATE_TEST_SUITE_P(Values, CheckedOptions, ::testing::ValuesIn(kOptionValues),
                         [](const ::testing::TestParamInfo<OptionValue>& info) { return info.param.name; });

const Circuit& CircuitNamed(const std::string& name) {
  return *std::find_if(std::begin(kCircuits), std::end(kCircuits), [&](const Circuit& c) { return c.name == name; });
}

// A global signals unit named like a block or cell of the design would be
// a second module of that name, one named like an instance would be hidden
// by it from the references beside it; a free name gives a netlist Icarus
// takes.
struct UnitName {
  const char* name;
  std::vector<std::string> args;
  bool accepted;
};

const UnitName kUnitNames[] = {
    {"TopBlock", {"-global_signals_unit=top"}, false},
    {"ChildBlockInModuleFiles", {"-global_signals_unit=drv", "-mf"}, false},
    {"Cell", {"-global_signals_unit=inv"}, false},
    {"InstanceLabel", {"-global_signals_unit=U1"}, false},
    {"InstanceLabelAfterPrefix", {"-global_signals_unit=P_U2", "-p=P_"}, false},
    {"Port", {"-global_signals_unit=y"}, false},
    {"FreeName", {"-global_signals_unit=GLOBALS"}, true},
    {"FreeNameInModuleFiles", {"-global_signals_unit=GLOBALS", "-mf"}, true},
};

void PrintTo(const UnitName& row, std::ostream* out) { *out << row.name; }

class GlobalsUnitNames : public FreshRunInFolder, public ::testing::WithParamInterface<UnitName> {};

TEST_P(GlobalsUnitNames, ClashWithTheDesignIsRefused) {
  const UnitName& row = GetParam();
  testkit::WriteWholeFile("database/design.json", CircuitNamed("GlobalNetAcrossModules").design);
  std::vector<std::string> args{testkit::ProgramPath("verinet"), "-kelmarPath=database", "-kelmarSnapshot=SkD"};
  args.insert(args.end(), row.args.begin(), row.args.end());
  const testkit::ProgramRun run = testkit::RunProgram(args, ".");
  if (!row.accepted) {
    EXPECT_EQ(run.exitCode, 1) << run.out;
    EXPECT_NE(run.out.find("verinet: ERROR: " + row.args.front() +
                           ": a block, cell, instance, port or net of the design has that name"),
              std::string::npos)
        << run.out;
    for (const auto& entry : fs::recursive_directory_iterator("genhdl"))
      EXPECT_FALSE(entry.is_regular_file()) << entry.path();
    return;
  }
  ASSERT_EQ(run.exitCode, 0) << run.out;
  testkit::WriteWholeFile("cells.v", kInverter);
  std::vector<std::string> files = NetlistFiles("genhdl/database.v");
  files.push_back("cells.v");
  EXPECT_EQ(CompileWithIcarus(files, ".", ""), "");
}

INSTANTIATE_TEST_SUITE_P(Units, GlobalsUnitNames, ::testing::ValuesIn(kUnitNames),
                         [](const ::testing::TestParamInfo<UnitName>& info) { return info.param.name; });

// The default unit steps aside for an instance of its name, which would
// hide it from the references in that instance's module.
TEST_F(PortReports, DefaultGlobalsUnitStepsAsideForAnInstance) {
  std::string design = CircuitNamed("GlobalNetAcrossModules").design;
  const std::string driver = R"("label":"U1")";
  ASSERT_NE(design.find(driver), std::string::npos);
  design.replace(design.find(driver), driver.size(), R"("label":"global_signals")");
  testkit::WriteWholeFile("database/design.json", design);
  const testkit::ProgramRun run = testkit::RunProgram(
      {testkit::ProgramPath("verinet"), "-kelmarPath=database", "-kelmarSnapshot=SkD"}, ".");
  ASSERT_EQ(run.exitCode, 0) << run.out;
  EXPECT_NE(testkit::ReadWholeFile("genhdl/database.v").find("module vglobal_signals"), std::string::npos);
  testkit::WriteWholeFile("cells.v", kInverter);
  EXPECT_EQ(CompileWithIcarus({"genhdl/database.v", "cells.v"}, "."), "");
}

// A project file that cannot be read ends the run before any folder or
// log file is made.
TEST_F(PortReports, UnreadableProjectLeavesNoLog) {
  fs::create_directory("folder.prj");
  const testkit::ProgramRun run = testkit::RunProgram({testkit::ProgramPath("verinet"), "-project=folder.prj"}, ".");
  EXPECT_NE(run.exitCode, 0);
  EXPECT_NE(run.out.find("ERROR: Cannot read the project file"), std::string::npos) << run.out;
  EXPECT_FALSE(fs::exists("genhdl"));
}

}  // namespace
