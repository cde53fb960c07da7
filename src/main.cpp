#include "core/Main.h"

int main() { return RunProcess(); }
