// The interpreter: runs the records of the script slots.
#pragma once

// Runs one record of slot `slot`; 1 when the frame's stepping must stop, else 0.
int StepScript(int slot);
