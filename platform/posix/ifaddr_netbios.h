// NetBIOS's three adapter commands answered from the machine's network
// interfaces.  Linux has no NetBIOS LAN adapters; the nearest thing, and what
// the portal wants to see, is a network card's hardware address.  So every
// non-loopback interface with a 6-byte hardware address counts as a LAN
// adapter.  Cards backed by a device come first, then virtual interfaces
// (bridges, container and VM links), each group in the order of the
// interface names: a bridge that comes and goes never renumbers the cards,
// and the order stays the same from call to call and from start to start.
#pragma once
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "launcher/adapter_address.h"

struct ifaddrs;

namespace zarvok::posix {

// NetBIOS return codes used here, with their Windows values.
constexpr unsigned char NRC_GOODRET = 0x00;
constexpr unsigned char NRC_BUFLEN = 0x01;   // buffer missing or too short
constexpr unsigned char NRC_ILLCMD = 0x03;   // command not offered
constexpr unsigned char NRC_NOCALL = 0x14;   // status of a remote name
constexpr unsigned char NRC_BRIDGE = 0x23;   // no adapter with that number
constexpr unsigned char NRC_SYSTEM = 0x40;   // the interface list failed

struct LanAdapter {
  std::string name;
  std::array<unsigned char, 6> address;
};

// Whether an interface is backed by a device (a card), not a virtual link.
using PhysicalTest = std::function<bool(const std::string& name)>;

// True when /sys/class/net/<name>/device exists.
bool IsPhysicalInterface(const std::string& name);

// The LAN adapters in a getifaddrs list, in adapter-number order.
std::vector<LanAdapter> LanAdaptersOf(const ifaddrs* list,
                                      const PhysicalTest& physical = IsPhysicalInterface);

// The LAN adapters of this machine now; false when the list cannot be read.
bool SystemLanAdapters(std::vector<LanAdapter>& out);

class IfaddrNetbios final : public NetbiosApi {
 public:
  using Source = std::function<bool(std::vector<LanAdapter>&)>;
  // The source is read afresh for every command, as NetBIOS would ask the
  // adapters themselves.
  explicit IfaddrNetbios(Source source = SystemLanAdapters) : source_(std::move(source)) {}

  unsigned char Netbios(NCB& ncb) override;

 private:
  Source source_;
};

}  // namespace zarvok::posix
