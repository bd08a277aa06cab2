// RLENSB: the layout display (transaction RL0B).
#include "layout_display.h"

RECLENS_PROGRAM(RLENSB) {
  layoutdisplay::LayoutDisplay display;
  online::conversationMain(cics, layoutdisplay::kProgram, display);
}
