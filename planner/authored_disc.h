#pragma once
// An authored DVD-Video disc given to --encoded: a VIDEO_TS folder (or a
// folder holding one) or an ISO image. Its real size on the disc and the
// running time of its titles, read from the IFO files.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vantrel::plan {

struct TAuthoredDisc {
    std::string Path;
    bool Image = false;
    std::int64_t Bytes = 0;           // on the disc: the image, or the folder and a file system
    std::int64_t FolderBytes = 0;     // VIDEO_TS files, each in whole sectors
    std::int64_t FileSystemBytes = 0; // estimated for a folder, 0 for an image
    // The DVD-ROM part: files beside VIDEO_TS (of the folder given as the one
    // holding VIDEO_TS, or in the image), each in whole sectors; in Bytes.
    std::int64_t DvdRomBytes = 0;
    int DvdRomFiles = 0;
    int TitleSets = 0;
    std::optional<double> Seconds; // the program chains of every title set added up
};

// The playback time of a program chain, "hh mm ss ff" in BCD with the frame
// rate in the top bits of the frames byte; empty when the bytes are not BCD.
std::optional<double> PlaybackSeconds(const unsigned char* time);

// The disc at `path`; empty when it is neither a folder with VIDEO_TS.IFO
// (directly or in VIDEO_TS) nor an ISO 9660 image. A disc that cannot be
// read whole (a part missing, damaged or not a readable file) is a
// TUsageError naming the option, the path and the part.
std::optional<TAuthoredDisc> ReadAuthoredDisc(std::string_view option, const std::string& path);

} // namespace vantrel::plan
