// The game's screen, built from the state every frame.
#pragma once

#include "app/glintvale.hpp"
#include "ui/application_loop.hpp"

namespace glintvale::app {

// Builds every widget of the screen from `state` and reports the messages
// the player's input sends.
void view(const Glintvale& state, ui::ViewContext<Message>& view);

}  // namespace glintvale::app
