// RLENS3: the character/hex view of one record of a key-sequenced file (transaction RL03).
#include "record_view.h"

RECLENS_PROGRAM(RLENS3) {
  recordview::RecordView view(recordview::kKeySequencedView);
  online::conversationMain(cics, recordview::kKeySequencedView.screen, view);
}
