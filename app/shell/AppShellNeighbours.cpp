// First cut: nothing installed yet; the records keep their neutral answers.
#include "shell/AppShellNeighbours.h"

void AppShellNeighbours::install() {}
