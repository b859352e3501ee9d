// The cache dialog in memory.
#pragma once
#include <string>
#include <vector>

#include "cache/cache_view.h"
#include "platform/sim/sim_web_browser.h"

namespace zarvok::sim {

class SimCacheView final : public CacheView {
 public:
  bool Visible() const override { return visible; }
  bool visible = false;
};

}  // namespace zarvok::sim
