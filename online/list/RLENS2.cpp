// RLENS2: the record list of a key-sequenced file (transaction RL02).
#include "list_program.h"

RECLENS_PROGRAM(RLENS2) {
  recordlist::RecordList list(recordlist::kKeySequencedList);
  online::conversationMain(cics, recordlist::kKeySequencedList.screen, list);
}
