// The mapset library RLMAPM0.DLL.
#include "rlmapm0.h"

RECLENS_MAPSET(RLMAPM0, rlens0::kMenuMapset)
