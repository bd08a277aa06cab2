// The step of a Reader's walk, inline for file control itself: a browse steps once a
// record, and a call into the data set's own code for each costs as much as the rest of
// the step.
#pragma once

#include <optional>

#include "files/data_set.h"
#include "sqlite.h"

namespace files {

struct ReaderWalk {
  // What DataSet::Reader::step does.
  static std::optional<RecordView> step(DataSet::Reader& r) {
    if (!r.walk_ || r.walkEnded_) return std::nullopt;
    try {
      if (r.walk_->step()) [[likely]]
        return RecordView{r.walk_->blob(0), r.walk_->blob(1)};
    } catch (const sqlite::SqliteError& e) {
      r.failWalk(e);
    }
    r.endWalk();
    return std::nullopt;
  }
};

}  // namespace files
