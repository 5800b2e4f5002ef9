/*
 * Holds the exact text that a first save of untouched settings must produce, for tests that
 * compare whole files byte by byte. Key order, spelling, number format and line ends therefore all
 * count, and a changed default or an added key has to be entered here at its place in the writing
 * order.
 */
#pragma once
// The settings file as a settings window that was never changed writes it:
// every key of section "Default" at its default, in the order it is written.

#include <string>

namespace vantrel::settings::testing {

// The adjacent literals join into one string of a section line, the version and sixteen keys, each
// ended by "\n", the last one included. Fractions use a point.
inline const std::string DefaultSettingsFile = "[Default]\n"
                                               "FormVersion=0\n"
                                               "FirstVTSAllowance_Value=250\n"
                                               "SecondVTSAllowance_Value=125\n"
                                               "MotionMenuAllowance_Value=40000000\n"
                                               "StaticMenuAllowance_Value=100000\n"
                                               "MenuTransitionStorage_Value=614400\n"
                                               "SlideAllowance_Value=100000\n"
                                               "DefaultMenuCount_Value=1\n"
                                               "DefaultSafetyFactor_Value=1\n"
                                               "AudioBitRate_ItemIndex=0\n"
                                               "AudioBitRate_Text=0 Kb/s - No audio\n"
                                               "AudioKBR_Value=0\n"
                                               "QualityReference_ItemIndex=0\n"
                                               "QualityIndex_Value=6800\n"
                                               "KilobitSize_ItemIndex=0\n"
                                               "WordAlign_Checked=False\n"
                                               "MultiplexOverhead_Value=1.5\n";

} // namespace vantrel::settings::testing
