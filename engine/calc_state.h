#pragma once
// The three plain records the engine works on.

#include <string>

namespace vantrel {

// Working figures of the current project. One instance lives for the whole
// run; every field is 0 at start-up.
struct TCalcState {
    double Capacity = 0;
    double VTSStorage = 0;
    double StaticMenuStorage = 0;
    double MotionMenuStorage = 0;
    double AudioStorage = 0;
    double AudioSeconds = 0;
    double VideoSeconds = 0;
    double AudioBytesPerSecond = 0;
    double VideoSpace = 0;
    double PredictedUsage = 0;
    double VideoBitrate = 0;
    double SafetyFraction = 0;
    double SubtitleStorage = 0;
    double NonVideoStorage = 0;
    double SlideStorage = 0;
    double MaxVideoBitrate = 0;
    double RecommendedBitrate = 0;
    double SafetyReserve = 0;
    double BitrateStep = 0;
    double BitsPerKilobit = 0;
    double MultiplexFraction = 0;
    double TunerVideoBytes = 0;
    double TunerUsage = 0;
};

// Values held by the settings window, with the defaults of a settings window
// that has never been saved.
struct TCalcSettings {
    double FirstVTSAllowance = 250;        // KB, VMG and first title set
    double SecondVTSAllowance = 125;       // KB, each further title set
    double MotionMenuAllowance = 40000000; // bytes per minute of motion menu
    double StaticMenuAllowance = 100000;   // bytes per fixed menu
    double MenuTransitionStorage = 614400; // bytes per static menu transition
    double SlideAllowance = 100000;        // bytes per slide, before its duration term
    double SubtitleAllowance = 5000;       // bytes per subtitle
    int DefaultMenuCount = 1;              // 0 to 255
    double DefaultSafetyFactor = 1;        // percent, 0 to 15
    double MultiplexOverhead = 1.5;        // percent, 0 to 15
    std::string AudioBitRate = "0 Kb/s - No audio";
    double AudioKBR = 0;      // kbit/s, 0 to 1536
    int QualityReference = 0; // 0 = relative to maximum, 1 = relative to QualityIndex
    int QualityIndex = 6800;  // kbit/s, 1500 to 9800
    int KilobitSize = 0;      // 0 = 1000 bits, 1 = 1024 bits
    bool WordAlign = false;

    bool operator==(const TCalcSettings&) const = default;
};

// Values of the main window's input controls at the moment of a call.
// Whole-number fields hold what the control shows (or what is being typed,
// which is not yet brought into the control's limits).
struct TProjectInputs {
    int DiscType = -1;    // -1 nothing selected, 0 "--- Select ---", 44 user-defined
    int AudioBitRate = 0; // index of the audio preset, -1 when the text matches none
    std::string AudioBitRateText = "0 Kb/s - No audio";
    double AudioKBR = 0; // kbit/s
    int VTSCount = 0;
    int MotionMenuMinutes = 0;
    int MotionMenuSeconds = 0;
    int MenuCount = 0;
    int MenuTransitionCount = 0;
    int VideoTimeHours = 0;
    int VideoTimeMinutes = 0;
    int VideoTimeSeconds = 0;
    int AudioTimeHours = 0;
    int AudioTimeMinutes = 0;
    int AudioTimeSeconds = 0;
    int SubtitleCount = 0;
    int SubtitleStreamCount = 0;
    int SlideCount = 0;
    int SlideDuration = 0;
    double DVDRomData = 0;   // megabytes of 1,048,576 bytes
    double SafetyFactor = 0; // percent
    int EncodeType = 0;      // 0 CBR, 1 VBR; not read by the engine
};

} // namespace vantrel
