#include "cache/clean_cache.h"

namespace zarvok {

TForm3::TForm3(Desktop& desktop) : view_(desktop.CreateCacheView()) {}

}  // namespace zarvok
