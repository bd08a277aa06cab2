// The mapset library of the record list screens.
#include "list_maps.h"

RECLENS_MAPSET(RLMAPM2, recordlist::kListMapsetDef)
