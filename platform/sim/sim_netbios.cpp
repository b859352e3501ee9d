/*
 * Answers NCBENUM, NCBRESET and NCBASTAT from the test's lanas and addresses, and returns
 * kBadCommand for any other command. Each call is recorded before it runs, and a code set in fail
 * replaces the result afterwards.
 */
#include "platform/sim/sim_netbios.h"

#include <algorithm>
#include <cstring>

namespace zarvok::sim {
namespace {
constexpr unsigned char kBadLength = 0x01;   // NRC_BUFLEN
constexpr unsigned char kBadCommand = 0x03;  // NRC_ILLCMD
constexpr unsigned char kBadLana = 0x23;     // NRC_BRIDGE
}  // namespace

unsigned char SimNetbios::Netbios(NCB& ncb) {
  Call call{ncb, {}};
  // Copies ncb_length bytes on entry, so the record keeps the input even after Run overwrites the
  // buffer.
  if (ncb.ncb_buffer) call.buffer.assign(ncb.ncb_buffer, ncb.ncb_buffer + ncb.ncb_length);
  calls.push_back(std::move(call));

  const unsigned char result = Run(ncb);
  // A failing command still does its work, so that only the return value
  // tells the caller it failed.
  if (auto f = fail.find(ncb.ncb_command); f != fail.end() && f->second != 0) return f->second;
  return result;
}

unsigned char SimNetbios::Run(NCB& ncb) {
  switch (ncb.ncb_command) {
    case NCBENUM:
      // Needs one count byte plus one byte per adapter; with two adapters, ncb_length must be at
      // least 3.
      if (!ncb.ncb_buffer || ncb.ncb_length < 1 + lanas.size()) return kBadLength;
      ncb.ncb_buffer[0] = static_cast<unsigned char>(lanas.size());
      std::copy(lanas.begin(), lanas.end(), ncb.ncb_buffer + 1);
      return 0;
    case NCBRESET:
      return addresses.count(ncb.ncb_lana_num) ? 0 : kBadLana;
    case NCBASTAT: {
      auto a = addresses.find(ncb.ncb_lana_num);
      if (a == addresses.end()) return kBadLana;
      if (!ncb.ncb_buffer || ncb.ncb_length < kAdapterStatusSize) return kBadLength;
      // The whole buffer is zeroed first, so only its first six bytes, the address, are non-zero.
      std::memset(ncb.ncb_buffer, 0, ncb.ncb_length);
      std::copy(a->second.begin(), a->second.end(), ncb.ncb_buffer);
      return 0;
    }
    default:
      return kBadCommand;
  }
}

}  // namespace zarvok::sim
