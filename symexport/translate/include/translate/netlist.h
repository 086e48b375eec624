#pragma once
// The connectivity of every page of a symbol-model document, as the schematic
// files need it: each electrically connected set of wire polylines is a net
// with joints numbered from 1 in the order of first appearance, segments as
// pairs of joint numbers, and the element pins and off-page connectors whose
// connection point lies on a wire point (a pin where its element's turned or
// mirrored symbol puts it, translate/placement.h), and those the nets state
// that no wire reaches (SStatedConnection). All coordinates are the
// symbol model's. Everything is built by the generator's constructor and only read
// afterwards; the classes are handles that share their data when copied, and
// live as long as the generator or a copied handle.
#include <memory>
#include <utility>
#include <vector>

#include "cpp/geometry.h"
#include "edif/document.h"
#include "edif/sheet.h"

namespace sk {

using Polyline = std::vector<cpp::CPoint>;

// One connected group of the branches of one subnet. The polylines are the
// subnet's own branches (not copies), in the grouping's order.
struct SNetPiece {
  SNetPiece(const edif::CNet& net, const edif::CSubNet& subnet, std::vector<const Polyline*> polylines)
      : net_(&net), subnet_(&subnet), polylines_(std::move(polylines)) {}
  const edif::CNet& GetNet() const { return *net_; }
  const edif::CSubNet& GetSubNet() const { return *subnet_; }
  const std::vector<const Polyline*>& GetPolylines() const { return polylines_; }

 private:
  const edif::CNet* net_;
  const edif::CSubNet* subnet_;
  std::vector<const Polyline*> polylines_;
};

using NetPieceList = std::vector<std::shared_ptr<SNetPiece>>;
using SegmentPairs = std::vector<std::pair<int, int>>;

class CSkNet {
 public:
  class Impl;

  explicit CSkNet(std::shared_ptr<Impl> impl) : impl_(std::move(impl)) {}
  const NetPieceList& GetPieces() const;
  // Index n - 1 holds the point of joint n.
  const std::vector<cpp::CPoint>& GetJointPoints() const;
  // The point of joint 1; only for a net with joints.
  const cpp::CPoint& GetFirstJointPoint() const;
  // 0 when the point is no joint of this net.
  int GetJointId(const cpp::CPoint& point) const;
  // How many segment ends lie at the point.
  int GetPointUseCount(const cpp::CPoint& point) const;
  bool IsPinPoint(const cpp::CPoint& point) const;
  bool IsBusPoint(const cpp::CPoint& point) const;
  // Appends one pair of joint numbers per segment of the piece's polylines:
  // a horizontal segment left end first, a vertical one upper (larger y) end
  // first, any other from its start to its end.
  void GetSegments(const SNetPiece& piece, SegmentPairs& segments) const;

  // The net's identity, shared by every handle of it and by the connections
  // of pins and connectors that lie on it.
  const Impl* GetImpl() const { return impl_.get(); }

 private:
  std::shared_ptr<Impl> impl_;
};

// A pin of an element on a net: the net (not owned), the port of the
// element's symbol and the joint number of the connection point.
struct SPinConnection {
  SPinConnection(const CSkNet::Impl* netValue, const edif::IPort* portValue, int jointValue)
      : net(netValue), port(portValue), joint(jointValue) {}
  const CSkNet::Impl* net;
  const edif::IPort* port;
  int joint;
};

class CSkElem {
 public:
  class Impl;

  explicit CSkElem(std::shared_ptr<Impl> impl) : impl_(std::move(impl)) {}
  const edif::CElem& GetElem() const;
  // The symbol the element shows; null when the document has none of its name.
  const edif::CSymbol* GetSymbol() const;
  const std::vector<SPinConnection>& GetConnections() const;
  const Impl* GetImpl() const { return impl_.get(); }

 private:
  std::shared_ptr<Impl> impl_;
};

class CSkOffPageConn {
 public:
  class Impl;

  explicit CSkOffPageConn(std::shared_ptr<Impl> impl) : impl_(std::move(impl)) {}
  // The net the connector's origin lies on; null when it touches no wire.
  const CSkNet::Impl* GetNet() const;
  // The joint number of the origin in that net (0 without a net, or where
  // the origin ends no segment).
  int GetJointId() const;
  const edif::COffPageConnector& GetConnector() const;
  const Impl* GetImpl() const { return impl_.get(); }

 private:
  std::shared_ptr<Impl> impl_;
};

// A connection the page's nets state (a reference of a subnet) that the
// drawing does not make. Where the pin's point lies on no wire, it is kept
// at the subnet's wire end nearest to the pin (one that no other pin takes
// where there is one), so the sheet states it as the page did. Where the
// pin lies on the wire of another net (`drawnNet`), the wire's connection
// is the one written. Where the subnet has no wire at all (`noWire`), there
// is no joint to write it at, and it is not written. port is null for an
// off-page connector's pin.
struct SStatedConnection {
  const edif::CElem* elem = nullptr;
  const edif::IPort* port = nullptr;
  const edif::COffPageConnector* connector = nullptr;
  const edif::CNet* net = nullptr;
  const edif::CNet* drawnNet = nullptr;
  bool noWire = false;
};

// The nets, elements and off-page connectors of one page, in build order.
class CNetlist {
 public:
  class Impl;

  CNetlist(const edif::CEdifDocument& document, const edif::CLibrary* library, const edif::CCell* cell,
           const edif::CView* view, const edif::CPage& page);
  const std::vector<CSkNet>& GetNets() const;
  const std::vector<CSkElem>& GetElems() const;
  const std::vector<CSkOffPageConn>& GetOffPageConns() const;
  // The stated connections kept where no wire reaches the pin, in page order.
  const std::vector<SStatedConnection>& GetStatedConnections() const;
  // The net that owns a wire point; null for a point on no wire.
  const CSkNet::Impl* FindNet(const cpp::CPoint& point) const;

 private:
  std::shared_ptr<Impl> impl_;
};

// The netlists of every page of a document's diagrams, for one export.
class CNetlistGenerator {
 public:
  class Impl;

  explicit CNetlistGenerator(const edif::CEdifDocument& document);
  // The netlist of a page of the document; std::out_of_range for any other page.
  const CNetlist& GetNetlist(const edif::CPage& page) const;

 private:
  std::shared_ptr<Impl> impl_;
};

}  // namespace sk
