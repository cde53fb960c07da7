// The chapter flowchart (game mode 9).
#pragma once

void CloseFlowchart();
