// The mapset library RLMAPM1.DLL.
#include "rlmapm1.h"

RECLENS_MAPSET(RLMAPM1, rlens1::kSelectionMapset)
