#pragma once
// The project's request built from the texts of the options: separators,
// settings, target, times, counts and limits, and the files of --media and
// --encoded.

#include <optional>

#include "planner/batch.h"
#include "planner/media.h"
#include "planner/options.h"
#include "planner/parse.h"
#include "planner/plan.h"

namespace vantrel::plan {

// `locale` holds the locale's separators once they have been asked for.
TPlanRequest BuildRequest(const TOptionIndex& given, const TOptionTexts& o, TNotices& notices,
                          std::optional<TSeparators>& locale);

// The video time from --media, or else from the encoded files that carry
// video when no time was given at all.
void ReadMediaOptions(const TOptionIndex& given, const TOptionTexts& o, TPlanRequest& req,
                      TMediaFiles& files, TNotices& notices);

} // namespace vantrel::plan
