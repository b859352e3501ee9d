// The adapter identifier that channel 17's portal expects after "&mac=" in
// its login address: the first LAN adapter's hardware address, read through
// the NetBIOS interface.  NetBIOS itself is a platform service behind
// NetbiosApi; what is fixed here is the calls, their buffers and the text.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace zarvok {

constexpr unsigned char NCBENUM = 0x37;   // list the LAN adapter numbers
constexpr unsigned char NCBRESET = 0x32;  // reset one adapter
constexpr unsigned char NCBASTAT = 0x33;  // one adapter's status

constexpr std::size_t NCBNAMSZ = 16;

// The NetBIOS control block, in the field order of the Windows record.
struct NCB {
  unsigned char ncb_command;
  unsigned char ncb_retcode;
  unsigned char ncb_lsn;
  unsigned char ncb_num;
  unsigned char* ncb_buffer;
  std::uint16_t ncb_length;
  unsigned char ncb_callname[NCBNAMSZ];
  unsigned char ncb_name[NCBNAMSZ];
  unsigned char ncb_rto;
  unsigned char ncb_sto;
  void (*ncb_post)(NCB*);
  unsigned char ncb_lana_num;
  unsigned char ncb_cmd_cplt;
  unsigned char ncb_reserve[10];
  void* ncb_event;
};

// LANA_ENUM: a count byte, then that many adapter numbers.
constexpr std::size_t kAdapterListSize = 256;
// ADAPTER_STATUS (60 bytes, the hardware address first) and 30 NAME_BUFFERs.
constexpr std::size_t kAdapterStatusSize = 60;
constexpr std::size_t kStatusBufferSize = 600;

class NetbiosApi {
 public:
  virtual ~NetbiosApi() = default;
  // Runs one command synchronously; 0 is success, anything else a NetBIOS
  // return code.
  virtual unsigned char Netbios(NCB& ncb) = 0;
};

// "%02X" six times and a line feed for the adapter's address, or "" when
// its status query fails.
std::string GetOneMac(NetbiosApi& netbios, unsigned char lana);

// The text appended after "&mac=": the first listed adapter's GetOneMac,
// or "0000000000" when the enumeration fails or lists no adapter.
std::string StartPageIdentifier(NetbiosApi& netbios);

}  // namespace zarvok
