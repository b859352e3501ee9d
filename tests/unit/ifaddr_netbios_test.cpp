// NetBIOS over the network interfaces: which interfaces count as LAN
// adapters, how they are numbered, and how the three commands answer.
#include <gtest/gtest.h>

#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <regex>
#include <string>
#include <vector>

#include "launcher/adapter_address.h"
#include "platform/posix/ifaddr_netbios.h"

namespace zarvok::posix {
namespace {

// A getifaddrs list built by hand; entries keep the order they are added.
class InterfaceList {
 public:
  // Copies at most 8 bytes, the size of sll_addr, but records the full given length in sll_halen;
  // an empty vector therefore gives a length of 0, as for tun0 below.
  void Packet(const char* name, std::vector<unsigned char> hw, unsigned flags = IFF_UP) {
    sockaddr_ll& ll = packets_.emplace_back();
    ll.sll_family = AF_PACKET;
    ll.sll_halen = static_cast<unsigned char>(hw.size());
    std::copy(hw.begin(), hw.begin() + std::min<std::size_t>(hw.size(), 8), ll.sll_addr);
    Add(name, reinterpret_cast<sockaddr*>(&ll), flags);
  }
  // Adds an IPv4 entry with an all-zero address under an interface name, so a name can appear both
  // as a packet entry and as a non-packet entry.
  void Inet(const char* name) {
    sockaddr_in& in = inets_.emplace_back();
    in.sin_family = AF_INET;
    Add(name, reinterpret_cast<sockaddr*>(&in), IFF_UP);
  }
  // The entry's ifa_addr is null; a reader of the list must skip it rather than read through it.
  void NoAddress(const char* name) { Add(name, nullptr, IFF_UP); }
  // An empty list gives null. The last entry's ifa_next stays null because emplace_back()
  // value-initializes each ifaddrs, and that null ends the walk.
  const ifaddrs* Head() const { return entries_.empty() ? nullptr : &entries_.front(); }

 private:
  // Links the previous entry to the new one. This relies on deque::emplace_back leaving references
  // to existing elements valid.
  void Add(const char* name, sockaddr* addr, unsigned flags) {
    ifaddrs& e = entries_.emplace_back();
    e.ifa_name = const_cast<char*>(name);
    e.ifa_addr = addr;
    e.ifa_flags = flags;
    if (entries_.size() > 1) entries_[entries_.size() - 2].ifa_next = &e;
  }
  // deques keep addresses stable as entries are added.
  std::deque<ifaddrs> entries_;
  // Hold the sockaddrs the entries point to; they must outlive every walk over Head().
  std::deque<sockaddr_ll> packets_;
  std::deque<sockaddr_in> inets_;
};

// Of ten entries only three survive. lo and lo1 are loopback, even with a nonzero address. The
// eth0 IPv4 entry adds no second eth0. fw0 has 8 bytes, br0 an all-zero address, tun0 a length of
// 0, and ppp0 no address. enp3s0 has no IFF_UP flag, yet it is kept.
TEST(LanAdaptersOf, KeepsNamedCardsWithASixByteAddressInNameOrder) {
  InterfaceList l;
  l.Packet("lo", {0, 0, 0, 0, 0, 0}, IFF_UP | IFF_LOOPBACK);
  l.Packet("wlan0", {0x02, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE});
  l.Inet("eth0");                                            // its IPv4 entry: not a card
  l.Packet("eth0", {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E});
  l.Packet("fw0", {1, 2, 3, 4, 5, 6, 7, 8});                 // FireWire: 8 bytes
  l.Packet("br0", {0, 0, 0, 0, 0, 0});                       // a bridge without ports
  l.Packet("tun0", {});                                      // a tunnel has no address
  l.Packet("lo1", {0x02, 0, 0, 0, 0, 1}, IFF_UP | IFF_LOOPBACK);
  l.NoAddress("ppp0");
  l.Packet("enp3s0", {0x52, 0x54, 0x00, 0x00, 0x00, 0x01}, 0);  // down still counts

  // The predicate calls every name a card, so only the name order decides: "enp3s0" < "eth0" <
  // "wlan0".
  const auto adapters = LanAdaptersOf(l.Head(), [](const std::string&) { return true; });
  std::vector<std::string> names;
  for (const auto& a : adapters) names.push_back(a.name);
  EXPECT_EQ(names, (std::vector<std::string>{"enp3s0", "eth0", "wlan0"}));
  // adapters[1] is eth0, and its six bytes come from the packet entry, not from the IPv4 one.
  EXPECT_EQ(adapters[1].address, (std::array<unsigned char, 6>{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}));
}

// Channel 17's portal keys the player on adapter 0: a bridge that comes and
// goes (docker0, br-…, virbr0 sort before enp…/eth0/wl…) must not renumber
// the cards.
TEST(LanAdaptersOf, NumbersCardsBeforeVirtualInterfaces) {
  struct Row {
    std::vector<const char*> present;  // interfaces in getifaddrs order
    std::vector<std::string> expected;
    const char* why;
  };
  // The names the predicate below accepts as cards; every other interface counts as virtual.
  const std::vector<std::string> cards = {"enp3s0", "eth0", "wlp2s0"};
  const Row rows[] = {
      {{"enp3s0", "wlp2s0"}, {"enp3s0", "wlp2s0"}, "cards alone: by name"},
      {{"docker0", "enp3s0", "br-1f2e", "wlp2s0"}, {"enp3s0", "wlp2s0", "br-1f2e", "docker0"},
       "bridges sort before the cards by name, yet come after them"},
      {{"virbr0", "eth0", "veth9a"}, {"eth0", "veth9a", "virbr0"}, "a VM bridge and a container link"},
      {{"docker0", "virbr0"}, {"docker0", "virbr0"}, "no card: the virtual ones by name"},
  };
  for (const Row& r : rows) {
    InterfaceList l;
    unsigned char n = 1;
    // Each interface gets a distinct last byte, and the 0x02 first byte keeps every address
    // nonzero, so none is dropped before ordering.
    for (const char* name : r.present) l.Packet(name, {0x02, 0, 0, 0, 0, n++});
    std::vector<std::string> names;
    // Expected order: the cards by name, then the others by name. For example, "docker0" and
    // "br-1f2e" sort before "enp3s0", but they end up after "wlp2s0".
    for (const auto& a : LanAdaptersOf(l.Head(), [&](const std::string& name) {
           return std::find(cards.begin(), cards.end(), name) != cards.end();
         }))
      names.push_back(a.name);
    EXPECT_EQ(names, r.expected) << r.why;
  }
}

// An empty name and "..", along with "lo", are not treated as physical interfaces.
TEST(IsPhysicalInterface, LoopbackAndNamesThatWalkTheTreeAreNotCards) {
  EXPECT_FALSE(IsPhysicalInterface("lo"));
  EXPECT_FALSE(IsPhysicalInterface(""));
  EXPECT_FALSE(IsPhysicalInterface(".."));
}

// Builds an IfaddrNetbios whose adapter source always succeeds and hands back a copy of the given
// list, with no system lookup.
IfaddrNetbios Fixed(std::vector<LanAdapter> adapters) {
  return IfaddrNetbios([adapters](std::vector<LanAdapter>& out) {
    out = adapters;
    return true;
  });
}

// The start-page identifier is adapter 0's address as 12 uppercase hex digits plus a newline.
// GetOneMac takes an adapter index, and index 2 of two adapters gives an empty string.
TEST(IfaddrNetbios, NumbersTheAdaptersAndAnswersTheirStatus) {
  auto nb = Fixed({{"eth0", {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}}, {"wlan0", {0x02, 0xAA, 0xBB, 0xCC, 0xDD, 0x0E}}});
  EXPECT_EQ(StartPageIdentifier(nb), "001A2B3C4D5E\n");
  EXPECT_EQ(GetOneMac(nb, 1), "02AABBCCDD0E\n");
  EXPECT_EQ(GetOneMac(nb, 2), "") << "past the last adapter";

  unsigned char list[256];
  // The 0xFF fill shows which bytes NCBENUM actually wrote.
  std::fill(std::begin(list), std::end(list), 0xFF);
  NCB ncb{};
  ncb.ncb_command = NCBENUM;
  ncb.ncb_buffer = list;
  ncb.ncb_length = sizeof list;
  ASSERT_EQ(nb.Netbios(ncb), NRC_GOODRET);
  // The list holds the count (2) followed by the adapter numbers 0 and 1.
  EXPECT_EQ(list[0], 2);
  EXPECT_EQ(list[1], 0);
  EXPECT_EQ(list[2], 1);

  // The whole status buffer is written: the address, then zeros.
  unsigned char status[600];
  // Prefilled with 0xFF so the zero check below proves the call wrote all 600 bytes.
  std::fill(std::begin(status), std::end(status), 0xFF);
  ncb = NCB{};
  ncb.ncb_command = NCBASTAT;
  ncb.ncb_lana_num = 1;
  // A callname of "*" asks for the local adapter's own status.
  ncb.ncb_callname[0] = '*';
  ncb.ncb_buffer = status;
  ncb.ncb_length = sizeof status;
  ASSERT_EQ(nb.Netbios(ncb), NRC_GOODRET);
  // Bytes 0 to 5 are wlan0's address 02 AA BB CC DD 0E; adapter number 1 is the second adapter.
  EXPECT_EQ(status[0], 0x02);
  EXPECT_EQ(status[5], 0x0E);
  EXPECT_TRUE(std::all_of(status + 6, std::end(status), [](unsigned char b) { return b == 0; }));
}

// With two adapters, only numbers 0 and 1 exist, so 2 and 9 give NRC_BRIDGE. An enum length of 2
// cannot hold the count and both numbers, which needs 3 bytes.
TEST(IfaddrNetbios, RefusesWhatItCannotAnswer) {
  auto nb = Fixed({{"eth0", {1, 2, 3, 4, 5, 6}}, {"eth1", {1, 2, 3, 4, 5, 7}}});
  unsigned char buffer[600] = {};
  struct Case {
    const char* why;
    unsigned char command, lana;
    const char* callname;
    std::uint16_t length;
    unsigned char code;
  } cases[] = {
      {"status of an unknown adapter", NCBASTAT, 2, "*", 600, NRC_BRIDGE},
      {"reset of an unknown adapter", NCBRESET, 9, "", 0, NRC_BRIDGE},
      {"a status buffer shorter than ADAPTER_STATUS", NCBASTAT, 0, "*", 59, NRC_BUFLEN},
      {"a list with no room for both numbers", NCBENUM, 0, "", 2, NRC_BUFLEN},
      {"status of a remote name", NCBASTAT, 0, "HOST", 600, NRC_NOCALL},
      {"a command not offered (NCBCALL)", 0x10, 0, "", 0, NRC_ILLCMD},
      {"reset of a known adapter works", NCBRESET, 1, "", 0, NRC_GOODRET},
  };
  for (const auto& c : cases) {
    NCB ncb{};
    ncb.ncb_command = c.command;
    ncb.ncb_lana_num = c.lana;
    std::copy(c.callname, c.callname + std::strlen(c.callname), ncb.ncb_callname);
    // A zero length passes a null buffer, as reset and the illegal command never write.
    ncb.ncb_buffer = c.length ? buffer : nullptr;
    ncb.ncb_length = c.length;
    EXPECT_EQ(nb.Netbios(ncb), c.code) << c.why;
    // The result is both returned and stored in ncb_retcode.
    EXPECT_EQ(ncb.ncb_retcode, c.code) << c.why;
  }
}

// A failed read and an empty list both give ten zeros with no newline, unlike the 12-digit form.
TEST(IfaddrNetbios, AnUnreadableInterfaceListMeansNoAdapter) {
  IfaddrNetbios failing([](std::vector<LanAdapter>&) { return false; });
  EXPECT_EQ(StartPageIdentifier(failing), "0000000000");
  auto none = Fixed({});
  EXPECT_EQ(StartPageIdentifier(none), "0000000000");
}

// Runs against this machine's real interfaces; the identifier must agree with SystemLanAdapters as
// read here.
TEST(IfaddrNetbios, ThisMachinesIdentifierHasOneOfTheTwoForms) {
  IfaddrNetbios nb;
  std::vector<LanAdapter> adapters;
  ASSERT_TRUE(SystemLanAdapters(adapters));
  const std::string id = StartPageIdentifier(nb);
  if (adapters.empty()) {
    EXPECT_EQ(id, "0000000000");
  } else {
    // With at least one adapter, the identifier equals GetOneMac for adapter 0.
    EXPECT_TRUE(std::regex_match(id, std::regex("[0-9A-F]{12}\n"))) << id;
    EXPECT_EQ(id, GetOneMac(nb, 0));
  }
}

}  // namespace
}  // namespace zarvok::posix
