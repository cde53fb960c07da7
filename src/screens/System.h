// System menus, system definition files and the confirmation panel.
#pragma once

// Closes the right-click popup or the top menu bar, whichever is open.
void CloseSystemMenu();
