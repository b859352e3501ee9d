// The installed desktop entry, icons and AppStream file are named by CMake
// (cmake/AppIdentity.cmake); the running program names its windows with
// AppId().  A desktop ties a window to its entry and icon only if they agree.
#include <gtest/gtest.h>

#include <cstdint>

#include "app/app_identity.h"

namespace zarvok {
namespace {

TEST(AppIdentity, InstalledNamesAgreeWithTheProgram) {
  struct Row { long long channel; const char* app_id; const char* exe; };
  const Row rows[] = {
#include "cmake_app_identity_rows.inc"
  };
  for (const Row& r : rows) {
    const auto channel = static_cast<std::int32_t>(r.channel);
    EXPECT_EQ(AppId(channel), r.app_id) << "channel " << r.channel;
    EXPECT_EQ(InstalledExecutableName(channel), r.exe) << "channel " << r.channel;
  }
}

}  // namespace
}  // namespace zarvok
