/*
 * Answers NetBIOS adapter commands from the machine's interface list. Each Netbios call reads the
 * adapters afresh from its source, which by default is getifaddrs filtered by LanAdaptersOf, and
 * then fills the NCB. LanAdaptersOf keeps non-loopback packet entries with a nonzero 6-byte
 * address, sorts them by name and drops duplicates, then puts device-backed cards first. An
 * adapter's number is its index in that list, and every answer sets both return fields through
 * Complete.
 */
#include "platform/posix/ifaddr_netbios.h"

#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace zarvok::posix {
namespace {

// Writes the same code to the immediate and completion fields and returns it, so every path
// reports alike.
unsigned char Complete(NCB& ncb, unsigned char code) {
  ncb.ncb_retcode = code;
  ncb.ncb_cmd_cplt = code;
  return code;
}

}  // namespace

bool IsPhysicalInterface(const std::string& name) {
  // An interface name never holds '/', but the name must not walk the tree.
  if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..")
    return false;
  return access(("/sys/class/net/" + name + "/device").c_str(), F_OK) == 0;
}

std::vector<LanAdapter> LanAdaptersOf(const ifaddrs* list, const PhysicalTest& physical) {
  std::vector<LanAdapter> out;
  for (auto* i = list; i; i = i->ifa_next) {
    if (!i->ifa_addr || i->ifa_addr->sa_family != AF_PACKET || !i->ifa_name) continue;
    if (i->ifa_flags & IFF_LOOPBACK) continue;
    const auto* ll = reinterpret_cast<const sockaddr_ll*>(i->ifa_addr);
    // Tunnels, InfiniBand and the like have no 6-byte address; a bridge or a
    // card not yet brought up can show all zeros, which identifies nothing.
    if (ll->sll_halen != 6) continue;
    LanAdapter a{i->ifa_name, {}};
    std::copy(ll->sll_addr, ll->sll_addr + 6, a.address.begin());
    if (std::all_of(a.address.begin(), a.address.end(), [](unsigned char b) { return b == 0; }))
      continue;
    out.push_back(std::move(a));
  }
  // Sorting by name makes duplicate names adjacent, so unique keeps one entry per interface name.
  std::sort(out.begin(), out.end(), [](const LanAdapter& x, const LanAdapter& y) { return x.name < y.name; });
  out.erase(std::unique(out.begin(), out.end(),
                        [](const LanAdapter& x, const LanAdapter& y) { return x.name == y.name; }),
            out.end());
  // The stable partition keeps name order within each group: br0, eth1, wlan0 with eth1 and wlan0
  // backed by devices becomes eth1, wlan0, br0.
  std::stable_partition(out.begin(), out.end(),
                        [&](const LanAdapter& a) { return physical(a.name); });
  // LANA_ENUM holds at most 254 numbers.
  if (out.size() > kAdapterListSize - 2) out.resize(kAdapterListSize - 2);
  return out;
}

bool SystemLanAdapters(std::vector<LanAdapter>& out) {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  // LanAdaptersOf copies names and addresses into its own vector, so the list can be freed right
  // after.
  out = LanAdaptersOf(list);
  freeifaddrs(list);
  return true;
}

unsigned char IfaddrNetbios::Netbios(NCB& ncb) {
  std::vector<LanAdapter> adapters;
  if (!source_(adapters)) return Complete(ncb, NRC_SYSTEM);

  switch (ncb.ncb_command) {
    case NCBENUM: {
      // A count byte comes first, then one number per adapter, so three adapters need at least 4
      // bytes.
      if (!ncb.ncb_buffer || ncb.ncb_length < 1 + adapters.size()) return Complete(ncb, NRC_BUFLEN);
      ncb.ncb_buffer[0] = static_cast<unsigned char>(adapters.size());
      for (std::size_t n = 0; n < adapters.size(); ++n)
        ncb.ncb_buffer[1 + n] = static_cast<unsigned char>(n);
      return Complete(ncb, NRC_GOODRET);
    }
    case NCBRESET:
      // Nothing to reset: no sessions or names are ever held on an adapter.
      return Complete(ncb, ncb.ncb_lana_num < adapters.size() ? NRC_GOODRET : NRC_BRIDGE);
    case NCBASTAT: {
      if (ncb.ncb_lana_num >= adapters.size()) return Complete(ncb, NRC_BRIDGE);
      // Only the local status, asked for by '*', is answered.
      if (ncb.ncb_callname[0] != '*') return Complete(ncb, NRC_NOCALL);
      if (!ncb.ncb_buffer || ncb.ncb_length < kAdapterStatusSize) return Complete(ncb, NRC_BUFLEN);
      // The whole buffer is cleared, and the hardware address fills its first six bytes.
      std::memset(ncb.ncb_buffer, 0, ncb.ncb_length);
      const auto& address = adapters[ncb.ncb_lana_num].address;
      std::copy(address.begin(), address.end(), ncb.ncb_buffer);
      return Complete(ncb, NRC_GOODRET);
    }
    default:
      return Complete(ncb, NRC_ILLCMD);
  }
}

}  // namespace zarvok::posix
