// RLENS5: the print transaction RL05.
#include "print_program.h"

RECLENS_PROGRAM(RLENS5) { print::printMain(cics); }
