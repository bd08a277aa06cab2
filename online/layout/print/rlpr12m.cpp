// The mapset library of page format 12.
#include "printer_maps.h"

RECLENS_MAPSET(RLPR12M, print::kFormat12)
