// Where the window keeps what belongs to one game, by server and port, in the user's settings.
#pragma once

#include <QString>
#include <string>

namespace ui {

// "server:port", the name a game's settings are kept under.
std::string Game(const std::string& server, unsigned port);
// The settings key of `game` in `group`: the host is the player's text, so it is encoded to make one
// key, with no group separator in it.
QString GameKey(const char* group, const std::string& game);

}  // namespace ui
