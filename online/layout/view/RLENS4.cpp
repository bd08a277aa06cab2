// RLENS4: one record of a key-sequenced file, field by field through a stored layout
// (transaction RL04).
#include "layout_view.h"

RECLENS_PROGRAM(RLENS4) {
  layoutview::LayoutView view(layoutview::kKeySequencedView);
  online::conversationMain(cics, layoutview::kKeySequencedView.screen, view);
}
