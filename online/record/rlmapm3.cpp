// The mapset library of the character/hex record view screens.
#include "record_maps.h"

RECLENS_MAPSET(RLMAPM3, recordview::kViewMapsetDef)
