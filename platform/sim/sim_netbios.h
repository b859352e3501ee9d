// NetBIOS in memory: a test lists the adapters it wants, can make any one
// command fail, and reads back every control block it was given, as it was
// when the call came in, with a copy of the buffer it pointed at.
#pragma once
#include <array>
#include <map>
#include <vector>

#include "launcher/adapter_address.h"

namespace zarvok::sim {

class SimNetbios final : public NetbiosApi {
 public:
  struct Call {
    NCB ncb;                              // as received
    std::vector<unsigned char> buffer;    // ncb_buffer's bytes on entry
  };

  unsigned char Netbios(NCB& ncb) override;

  // Adapter numbers in the order NCBENUM lists them, and each one's address.
  std::vector<unsigned char> lanas;
  std::map<unsigned char, std::array<unsigned char, 6>> addresses;
  // A non-zero value makes every call of that command return it, after
  // doing the command's work all the same.
  std::map<unsigned char, unsigned char> fail;

  std::vector<Call> calls;

 private:
  unsigned char Run(NCB& ncb);
};

}  // namespace zarvok::sim
