// The main menu's three entry actions: browse and edit the options, the club games and the
// personal games, each on its own screens.
#pragma once

namespace cb {

int options_browse();
int club_games_browse();
int personal_games_browse();

}  // namespace cb
