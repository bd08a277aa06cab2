// RLENSD: the record list of a relative-record file (transaction RL0D).
#include "list_program.h"

RECLENS_PROGRAM(RLENSD) {
  recordlist::RecordList list(recordlist::kRelativeRecordList);
  online::conversationMain(cics, recordlist::kRelativeRecordList.screen, list);
}
