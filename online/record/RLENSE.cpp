// RLENSE: the character/hex view of one record of a relative-record file (transaction RL0E).
#include "record_view.h"

RECLENS_PROGRAM(RLENSE) {
  recordview::RecordView view(recordview::kRelativeRecordView);
  online::conversationMain(cics, recordview::kRelativeRecordView.screen, view);
}
