// The mapset library of the layout display screen.
#include "rlmapmb.h"

RECLENS_MAPSET(RLMAPMB, layoutdisplay::kMapsetDef)
