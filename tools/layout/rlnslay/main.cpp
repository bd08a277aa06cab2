// RLNSLAY: stores a layout, the field map of a record type, from a COBOL record
// description. It takes no arguments; it asks for the description file and the layout name.
#include <iostream>

#include "layout_run.h"

int main() {
  const int code = rlnslay::runLayoutPreprocessor(std::cin, std::cout);
  // A failure whose code is a multiple of 256 would read as success once the system keeps
  // only the low byte of it.
  return code != 0 && (code & 0xFF) == 0 ? 255 : code;
}
