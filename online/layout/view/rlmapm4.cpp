// The mapset library of the layout record view screens.
#include "layout_maps.h"

RECLENS_MAPSET(RLMAPM4, layoutview::kViewMapsetDef)
