// The adapter identifier of channel 17's start address, on simulated
// NetBIOS: the text forms and the exact calls that produce them.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "launcher/adapter_address.h"
#include "platform/sim/sim_netbios.h"

namespace zarvok {
namespace {

using sim::SimNetbios;

// Each case gets a fresh simulated NetBIOS built from its adapter list, its address for each
// adapter number and its failure code for each command, and the whole returned string is compared,
// so a missing line feed or a lower-case hex digit fails the case.
TEST(StartPageIdentifier, GivesTheTextFormOfEachOutcome) {
  struct Case {
    const char* why;
    std::vector<unsigned char> lanas;
    std::map<unsigned char, std::array<unsigned char, 6>> addresses;
    // A command in this map gets the mapped return code from the simulation; a command not in it
    // succeeds.
    std::map<unsigned char, unsigned char> fail;
    std::string identifier;
  } cases[] = {
      {"no adapter: ten zeros, not twelve", {}, {}, {}, "0000000000"},
      {"upper-case hex and a line feed", {0}, {{0, {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}}}, {},
       "001A2B3C4D5E\n"},
      {"bytes below 0x10 keep their zero", {0}, {{0, {0x01, 0x02, 0x0A, 0x0B, 0x0C, 0x0F}}}, {},
       "01020A0B0C0F\n"},
      {"only the first listed adapter, whatever its number",
       {5, 0},
       {{0, {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA}}, {5, {0x52, 0x54, 0x00, 0x12, 0x34, 0x56}}},
       {},
       "525400123456\n"},
      {"a failed status query is empty, not the default", {0}, {{0, {1, 2, 3, 4, 5, 6}}},
       {{NCBASTAT, 0x23}}, ""},
      {"a failed enumeration keeps the default even if it wrote a list", {0},
       {{0, {1, 2, 3, 4, 5, 6}}}, {{NCBENUM, 0x40}}, "0000000000"},
      {"a failed reset is ignored", {0}, {{0, {1, 2, 3, 4, 5, 6}}}, {{NCBRESET, 0x23}},
       "010203040506\n"},
  };
  for (const auto& c : cases) {
    SimNetbios nb;
    nb.lanas = c.lanas;
    nb.addresses = c.addresses;
    nb.fail = c.fail;
    EXPECT_EQ(StartPageIdentifier(nb), c.identifier) << c.why;
  }
}

// Compares every field of a received block with a block that is all zero
// but for what `set` fills in.
template <typename Set>
void ExpectBlock(const NCB& got, Set set, const char* what) {
  // The expected block is zeroed first, so every field that `set` leaves alone is expected to be
  // zero in the received block too.
  NCB want;
  std::memset(&want, 0, sizeof want);
  set(want);
  SCOPED_TRACE(what);
  EXPECT_EQ(got.ncb_command, want.ncb_command);
  EXPECT_EQ(got.ncb_retcode, 0);
  EXPECT_EQ(got.ncb_lsn, 0);
  EXPECT_EQ(got.ncb_num, 0);
  // Buffers are compared only for being present, because the address the code under test passes
  // cannot be known here; the callers' pointer made from 1 just means "some buffer".
  EXPECT_EQ(got.ncb_buffer != nullptr, want.ncb_buffer != nullptr);
  EXPECT_EQ(got.ncb_length, want.ncb_length);
  // The call name is the only byte array compared with the expected block; the name and reserve
  // arrays must be all zero whatever `set` does.
  EXPECT_TRUE(std::equal(std::begin(got.ncb_callname), std::end(got.ncb_callname), want.ncb_callname));
  EXPECT_TRUE(std::all_of(std::begin(got.ncb_name), std::end(got.ncb_name), [](auto b) { return b == 0; }));
  EXPECT_EQ(got.ncb_rto, 0);
  EXPECT_EQ(got.ncb_sto, 0);
  EXPECT_EQ(got.ncb_post, nullptr);
  EXPECT_EQ(got.ncb_lana_num, want.ncb_lana_num);
  EXPECT_EQ(got.ncb_cmd_cplt, 0);
  EXPECT_TRUE(std::all_of(std::begin(got.ncb_reserve), std::end(got.ncb_reserve), [](auto b) { return b == 0; }));
  EXPECT_EQ(got.ncb_event, nullptr);
}

// Adapter 2 is listed second with an all-zero address, so any request sent to it would be a fourth
// recorded call; exactly three calls shows that only the first listed adapter, 7, is reset and
// queried.
TEST(StartPageIdentifier, SendsEnumerateResetAndStatusWithTheirBuffers) {
  SimNetbios nb;
  nb.lanas = {7, 2};
  nb.addresses = {{7, {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}}, {2, {}}};
  ASSERT_EQ(StartPageIdentifier(nb), "001A2B3C4D5E\n");

  // The order is checked too: the enumeration comes first, then the reset and the status query on
  // the adapter it listed first.
  ASSERT_EQ(nb.calls.size(), 3u);
  ExpectBlock(nb.calls[0].ncb, [](NCB& n) {
    n.ncb_command = NCBENUM;
    n.ncb_buffer = reinterpret_cast<unsigned char*>(1);
    n.ncb_length = 256;
  }, "enumerate: adapter 0, a 256-byte list");
  ExpectBlock(nb.calls[1].ncb, [](NCB& n) {
    n.ncb_command = NCBRESET;
    n.ncb_lana_num = 7;
  }, "reset: no buffer, length 0");
  ExpectBlock(nb.calls[2].ncb, [](NCB& n) {
    n.ncb_command = NCBASTAT;
    n.ncb_lana_num = 7;
    n.ncb_buffer = reinterpret_cast<unsigned char*>(1);
    n.ncb_length = 600;
    n.ncb_callname[0] = '*';  // and fifteen zero bytes
  }, "status: call name \"*\", a 600-byte buffer");
}

TEST(GetOneMac, AsksAgainOnEveryCall) {
  SimNetbios nb;
  nb.lanas = {3};
  nb.addresses = {{3, {0xDE, 0xAD, 0xBE, 0xEF, 0x00, 0x01}}};
  // Two GetOneMac calls leave four recorded calls, so each call sends its own requests, and the
  // changed address shows in the second result with nothing kept from the first.
  EXPECT_EQ(GetOneMac(nb, 3), "DEADBEEF0001\n");
  nb.addresses[3] = {0x02, 0, 0, 0, 0, 0};
  EXPECT_EQ(GetOneMac(nb, 3), "020000000000\n");
  EXPECT_EQ(nb.calls.size(), 4u);
  // Adapter 9 has no address in the simulation, and the result is the empty string, the same form
  // a failed status query gives.
  EXPECT_EQ(GetOneMac(nb, 9), "") << "an adapter number NetBIOS does not know";
}

}  // namespace
}  // namespace zarvok
