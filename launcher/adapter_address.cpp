#include "launcher/adapter_address.h"

#include <cstdio>
#include <cstring>

namespace zarvok {
namespace {

// Every call starts from an all-zero block, padding included, so nothing
// left from the previous command can reach the next one.
void Clear(NCB& ncb) { std::memset(&ncb, 0, sizeof ncb); }

}  // namespace

std::string GetOneMac(NetbiosApi& netbios, unsigned char lana) {
  NCB ncb;
  Clear(ncb);
  ncb.ncb_command = NCBRESET;
  ncb.ncb_lana_num = lana;
  // Whether the reset worked does not matter: the status query is what
  // answers, and it fails on its own if the adapter is really gone.
  netbios.Netbios(ncb);

  unsigned char status[kStatusBufferSize] = {};
  Clear(ncb);
  ncb.ncb_command = NCBASTAT;
  ncb.ncb_lana_num = lana;
  ncb.ncb_callname[0] = '*';  // this machine's own adapter, not a remote name
  ncb.ncb_buffer = status;
  ncb.ncb_length = sizeof status;
  if (netbios.Netbios(ncb) != 0) return "";

  char text[14];
  std::snprintf(text, sizeof text, "%02X%02X%02X%02X%02X%02X\n", status[0], status[1], status[2],
                status[3], status[4], status[5]);
  return text;
}

std::string StartPageIdentifier(NetbiosApi& netbios) {
  unsigned char list[kAdapterListSize] = {};
  NCB ncb;
  Clear(ncb);
  ncb.ncb_command = NCBENUM;
  ncb.ncb_buffer = list;
  ncb.ncb_length = sizeof list;
  const unsigned char result = netbios.Netbios(ncb);

  // Ten zeros, not the twelve of a real address: the portal knows this
  // value as "no adapter".
  std::string identifier = "0000000000";
  if (result == 0 && list[0] > 0) identifier = GetOneMac(netbios, list[1]);
  return identifier;
}

}  // namespace zarvok
