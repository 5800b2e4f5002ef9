#pragma once
// A small dialog that edits one title's audio tracks, subtitle streams and
// chapters, each within what a DVD title holds.

#include <QDialog>

#include <optional>

#include "engine/disc_project.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace vantrel::ui {

class DiscTitleEditor : public QDialog {
    Q_OBJECT
public:
    explicit DiscTitleEditor(const TDiscTitle& title, QWidget* parent = nullptr);

    // The title as edited: its tracks, streams and chapters (in time order);
    // the rest as it was given. A track keeps its measured size unless how
    // it is made (codec, rate, channels, bits, copied) changed; a stream
    // keeps its own.
    TDiscTitle Title() const;

    QTableWidget* AudioTable() const { return Audio; }
    QTableWidget* SubtitleTable() const { return Subtitles; }
    QTableWidget* ChapterTable() const { return Chapters; }
    QPushButton* AddAudioButton() const { return AddAudio; }
    QPushButton* AddSubtitlesButton() const { return AddSubtitles; }
    QPushButton* AddChapterButton() const { return AddChapter; }

    // The columns of the audio table.
    enum AudioColumn { Codec, Rate, Channels, Bits, Language, Copied };

private:
    void AddAudioRow(const TDiscAudio& audio);
    void AddSubtitlesRow(const TDiscSubtitles& subtitles);
    void AddChapterRow(double seconds);
    void FollowCodec(int row);
    void UpdateButtons();

    TDiscTitle Edited;
    // Each row's track or stream as it was given, so that what the dialog
    // does not show (a measured size, an SRT file) and any figure left
    // untouched stay exactly as they were.
    std::vector<TDiscAudio> AudioGiven;
    std::vector<TDiscSubtitles> SubtitlesGiven;
    std::vector<double> ChaptersGiven;
    QTableWidget* Audio = nullptr;
    QTableWidget* Subtitles = nullptr;
    QTableWidget* Chapters = nullptr;
    QPushButton* AddAudio = nullptr;
    QPushButton* AddSubtitles = nullptr;
    QPushButton* AddChapter = nullptr;
    QPushButton* Ok = nullptr;
};

// The dialog shown modally; the edited title, or nothing when it was cancelled.
std::optional<TDiscTitle> EditDiscTitle(QWidget* parent, const TDiscTitle& title);

} // namespace vantrel::ui
