// RLENSF: one record of a relative-record file, field by field through a stored layout
// (transaction RL0F).
#include "layout_view.h"

RECLENS_PROGRAM(RLENSF) {
  layoutview::LayoutView view(layoutview::kRelativeRecordView);
  online::conversationMain(cics, layoutview::kRelativeRecordView.screen, view);
}
