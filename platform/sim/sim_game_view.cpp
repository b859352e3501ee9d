#include "platform/sim/sim_game_view.h"

#include <algorithm>

namespace zarvok::sim {

// The game window's minimum size applies to every size it is given.
void SimGameView::SetBounds(const Rect& b) {
  bounds = b;
  bounds.width = std::max(bounds.width, 800);
  bounds.height = std::max(bounds.height, 600);
}

}  // namespace zarvok::sim
