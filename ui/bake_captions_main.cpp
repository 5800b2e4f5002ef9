// bake_captions: see ui/bake_captions.h. The work is in a library compiled on
// the windows' precompiled header.

#include "ui/bake_captions.h"

int main(int argc, char** argv) {
    return vantrel::ui::BakeCaptions(argc, argv);
}
