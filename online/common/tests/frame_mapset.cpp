/*
 * Passes the frame test's map definitions to RECLENS_MAPSET under the name TSTFRMS.
 */
#include "frame_map.h"

RECLENS_MAPSET(TSTFRMS, frame_test::kMapset)
