// clubbook: the club's games and the user's own games, their grades and reports.
#include "clubbook/core/start_up.h"
#include "clubbook/platform/platform.h"

int main() {
  cb::platform_start_terminal();
  cb::clubbook_main();
}
