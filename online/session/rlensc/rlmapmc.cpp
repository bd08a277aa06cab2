// The mapset library RLMAPMC.DLL.
#include "rlmapmc.h"

RECLENS_MAPSET(RLMAPMC, rlensc::kSelectionMapset)
