// The mapset library RLMAPMA.DLL.
#include "rlmapma.h"

RECLENS_MAPSET(RLMAPMA, picklist::kMapsetDef)
