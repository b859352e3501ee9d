// The cache-clearing dialog as the toolkit shows it.
#pragma once

namespace zarvok {

class CacheView {
 public:
  virtual ~CacheView() = default;
  virtual bool Visible() const = 0;
};

}  // namespace zarvok
