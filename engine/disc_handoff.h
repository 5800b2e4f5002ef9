#pragma once
// A planned disc handed to the authoring tools: ffmpeg's two passes for
// every title at its planned rate with each of its audio tracks, encoded or
// copied, and every menu; spumux for subtitle streams and menu buttons; the
// planner's own fix of ffmpeg's LPCM packets; the dvdauthor XML of its title
// sets, and the genisoimage command that makes the image the plan
// estimated.

#include <string>
#include <vector>

#include "engine/disc_plan.h"

namespace vantrel {

// Where the hand-off writes, relative to the folder its commands run in.
struct TDiscHandoffFiles {
    std::string Folder = "DVD"; // dvdauthor's VIDEO_TS goes inside it
    std::string Xml = "dvd.xml";
    std::string Image = "disc.iso";
    std::string Volume = "DVD";
};

// One command of the hand-off, program name first, with the file it
// needs written before it runs and its standard input and output (spumux
// reads and writes the program stream there); empty names for none.
struct TDiscStep {
    std::vector<std::string> Args;
    std::string WriteFile, WriteText;
    std::string Input, Output;
};

struct TDiscHandoff {
    // Every command in the order to run them; dvdauthor's writes the XML.
    std::vector<TDiscStep> Commands;
    std::string Xml;
    std::vector<std::string> Notes; // where the hand-off departs from the plan
};

// The title's encode, named "title-S-T.mpg" (S and T counted from 1).
std::string TitleEncodeName(int set, int title);

// The menu's file as dvdauthor takes it, "menu-S-M.mpg" (S 0 for the
// disc's own menus, else its title set from 1; M from 1).
std::string MenuEncodeName(int set, int menu);

// The hand-off of a planned project. A title without a source reads
// "title-S-T.source". Throws std::invalid_argument when the plan has faults
// and TEncoderAudioFault when a track's codec cannot carry its rate.
TDiscHandoff DiscHandoff(const TDiscProject& project, const TDiscPlan& plan,
                         const TDiscHandoffFiles& files = {});

// "1:02:03.500": a time as dvdauthor's chapter list takes it.
std::string ChapterTime(double seconds);

} // namespace vantrel
