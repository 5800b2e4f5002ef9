// The settings table drives the settings file: each stored setting, changed
// alone, is written under its own keys and comes back from them.

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "default_file.h"
#include "engine/calc_state.h"
#include "settings/form_storage.h"
#include "settings/settings_values.h"
#include "temp_folder.h"

using namespace vantrel;
using namespace vantrel::settings;
using namespace vantrel::settings::testing;

namespace {

// The design values' file with the lines of `changed` in place of the lines
// of the same keys.
std::string WithLines(const std::string& changed) {
    // Goes through the design text line by line and swaps in a changed line when it starts with
    // the same key. A changed key that the design text lacks is not added, so `changed` can
    // replace lines but not extend the file.
    std::istringstream design(DefaultSettingsFile);
    std::string out;
    for (std::string line; std::getline(design, line);) {
        const std::size_t equals = line.find('=');
        // Made anew for each design line, because the search below reads the stream to its end.
        std::istringstream lines(changed);
        // The compared part includes the equals sign, so a key cannot match a longer one that
        // starts alike. With "QualityIndex_Value=7000" only a line starting "QualityIndex_Value="
        // is replaced. Section headers and other lines without an equals sign pass through
        // unchanged.
        for (std::string c; equals != std::string::npos && std::getline(lines, c);)
            if (c.starts_with(line.substr(0, equals + 1)))
                line = c;
        out += line + "\n";
    }
    return out;
}

TEST(SettingsTable, EachSettingIsStoredUnderItsOwnKeysAndComesBack) {
    // Each changed value must differ from the default, or the comparison after the restore would
    // hold even if nothing had been stored. An empty `lines` marks a setting that the file does
    // not hold: the save then writes the plain design text, and the restore gives the defaults.
    const struct {
        std::string lines; // what the save writes differently; empty: not stored
        std::function<void(TCalcSettings&)> change;
        int audioItemIndex = 0;
    } cases[] = {
        {"FirstVTSAllowance_Value=251", [](TCalcSettings& s) { s.FirstVTSAllowance = 251; }},
        {"SecondVTSAllowance_Value=126", [](TCalcSettings& s) { s.SecondVTSAllowance = 126; }},
        {"MotionMenuAllowance_Value=40000001",
         [](TCalcSettings& s) { s.MotionMenuAllowance = 40000001; }},
        {"StaticMenuAllowance_Value=100001",
         [](TCalcSettings& s) { s.StaticMenuAllowance = 100001; }},
        {"MenuTransitionStorage_Value=614401",
         [](TCalcSettings& s) { s.MenuTransitionStorage = 614401; }},
        {"SlideAllowance_Value=100001", [](TCalcSettings& s) { s.SlideAllowance = 100001; }},
        {"", [](TCalcSettings& s) { s.SubtitleAllowance = 8000; }},
        {"DefaultMenuCount_Value=2", [](TCalcSettings& s) { s.DefaultMenuCount = 2; }},
        {"DefaultSafetyFactor_Value=2.5", [](TCalcSettings& s) { s.DefaultSafetyFactor = 2.5; }},
        {"AudioBitRate_Text=x", [](TCalcSettings& s) { s.AudioBitRate = "x"; }},
        {"AudioBitRate_ItemIndex=10\nAudioBitRate_Text=448 Kb/s - Dolby 5.1\nAudioKBR_Value=448",
         [](TCalcSettings& s) {
             s.AudioBitRate = "448 Kb/s - Dolby 5.1";
             s.AudioKBR = 448;
         },
         10},
        {"AudioBitRate_Text=456 Kb/s - No audio\nAudioKBR_Value=456",
         [](TCalcSettings& s) {
             s.AudioBitRate = "456 Kb/s - No audio";
             s.AudioKBR = 456;
         }},
        {"QualityReference_ItemIndex=1", [](TCalcSettings& s) { s.QualityReference = 1; }},
        {"QualityIndex_Value=7000", [](TCalcSettings& s) { s.QualityIndex = 7000; }},
        {"KilobitSize_ItemIndex=1", [](TCalcSettings& s) { s.KilobitSize = 1; }},
        {"WordAlign_Checked=True", [](TCalcSettings& s) { s.WordAlign = true; }},
        {"MultiplexOverhead_Value=2.25", [](TCalcSettings& s) { s.MultiplexOverhead = 2.25; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        // A new folder for each case, so no file saved by an earlier case can be restored here.
        TTempFolder dir;
        const std::string path = dir.File("Kestrum.Dat");
        TCalcSettings changed;
        c.change(changed);
        TSettingsValues values(changed, c.audioItemIndex);
        TFormStorage storage(path, "Default");
        // There is no file yet, so this restore must leave the changed value as it is; the save
        // that follows would otherwise write the defaults.
        storage.RestoreSettings(values, ".");
        ASSERT_EQ(storage.SaveSettings(values), TSaveOutcome::Saved);
        // Comparing the whole file also catches a setting that is written under the key of
        // another.
        EXPECT_EQ(ReadBytes(path), WithLines(c.lines));

        // Starts from the defaults, so a changed value can only have come from the file.
        TCalcSettings back;
        TSettingsValues backValues(back);
        storage.RestoreSettings(backValues, ".");
        EXPECT_TRUE(back == (c.lines.empty() ? TCalcSettings{} : changed));
        // The list index is kept beside the settings, not in them, so the comparison above does
        // not cover it. It is 10 for the picked entry and stays 0 for the typed texts.
        EXPECT_EQ(backValues.AudioItemIndex(), c.audioItemIndex);
    }
}

} // namespace
