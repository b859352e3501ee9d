// TForm3: the dialog that clears the browser cache and the Flash cache.
#pragma once
#include <memory>

#include "app/desktop.h"

namespace zarvok {

class TForm3 {
 public:
  explicit TForm3(Desktop& desktop);
  CacheView& View() { return *view_; }

 private:
  std::unique_ptr<CacheView> view_;
};

}  // namespace zarvok
