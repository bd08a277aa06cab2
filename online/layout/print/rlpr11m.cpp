// The mapset library of page format 11.
#include "printer_maps.h"

RECLENS_MAPSET(RLPR11M, print::kFormat11)
