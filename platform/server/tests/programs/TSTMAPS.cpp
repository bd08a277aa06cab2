// The mapset library of the test programs.
#include "test_mapset.h"

RECLENS_MAPSET(TSTMAPS, testing_programs::kTestMapset)
