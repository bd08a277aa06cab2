// The mapset library of the TN3270 test programs.
#include "tn_mapset.h"

RECLENS_MAPSET(TNMAPS, tn3270_tests::kMapset)
