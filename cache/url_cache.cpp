#include "cache/url_cache.h"

#include <cstring>
#include <limits>

namespace zarvok {

std::uint32_t UrlCacheEntrySize(const std::string& url, std::uint32_t extra) {
  const std::uint64_t n = sizeof(UrlCacheEntryInfo) + std::uint64_t{url.size()} + 1 + extra;
  // Sizes are 32-bit on the interface; clamped rather than wrapped, so that
  // a huge entry never asks for a small buffer.
  return n > std::numeric_limits<std::uint32_t>::max() ? std::numeric_limits<std::uint32_t>::max()
                                                       : static_cast<std::uint32_t>(n);
}

bool WriteUrlCacheEntry(const std::string& url, std::uint32_t type, UrlCacheEntryInfo* entry,
                        std::uint32_t* size, std::uint32_t extra) {
  const std::uint32_t needed = UrlCacheEntrySize(url, extra);
  if (!entry || *size < needed) {
    *size = needed;
    return false;
  }
  char* text = reinterpret_cast<char*>(entry + 1);
  std::memcpy(text, url.c_str(), url.size() + 1);
  std::memset(text + url.size() + 1, 0, extra);
  entry->dwStructSize = sizeof(UrlCacheEntryInfo);
  entry->lpszSourceUrlName = text;
  entry->CacheEntryType = type;
  *size = needed;
  return true;
}

}  // namespace zarvok
