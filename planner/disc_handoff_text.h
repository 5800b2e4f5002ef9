#pragma once
// A planned disc's hand-off printed as a shell script: ffmpeg's passes per
// title, the dvdauthor XML written by a here-document, dvdauthor and
// genisoimage.

#include <string>

#include "engine/disc_handoff.h"

namespace vantrel::plan {

std::string DiscHandoffScript(const TDiscHandoff& handoff);

} // namespace vantrel::plan
