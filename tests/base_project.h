#pragma once
// The project most tests start from: DVD-5, two hours of video and of audio
// at 192 kbit/s typed into the rate box, the settings' defaults for the rest.
// It fits at 4896 kbit/s with 98.90 % of the disc predicted.

#include "engine/catalogues.h"
#include "engine/project.h"

namespace vantrel::testing {

using vantrel::CdR650;
using vantrel::Dvd5;

inline TProject BaseProject() {
    TProject p;
    p.Target = Dvd5;
    p.AudioRate = 192;
    p.VideoTime = THms{2, 0, 0};
    return p;
}

} // namespace vantrel::testing
