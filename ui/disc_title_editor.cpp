#include "ui/disc_title_editor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "engine/disc_plans.h"
#include "engine/disc_texts.h"
#include "ui/qt_string.h"

namespace vantrel::ui {

namespace {

constexpr TAudioCodec EditorCodecs[] = {TAudioCodec::Ac3, TAudioCodec::MpegAudio, TAudioCodec::Pcm};
constexpr int LpcmBits[] = {16, 20, 24};

// The most channels and the highest rate a DVD carries of a codec.
int MostChannels(TAudioCodec codec) {
    switch (codec) {
    case TAudioCodec::Ac3:
        return DvdMaxAc3Channels;
    case TAudioCodec::MpegAudio:
        return DvdMaxMpegAudioChannels;
    default:
        return DvdMaxAudioChannels;
    }
}

int MostKbps(TAudioCodec codec) {
    return static_cast<int>(codec == TAudioCodec::MpegAudio ? DvdMaxMpegAudioKbps : DvdMaxAc3Kbps);
}

QTableWidget* MakeTable(const QStringList& headers, const QString& name) {
    auto* table = new QTableWidget(0, static_cast<int>(headers.size()));
    table->setHorizontalHeaderLabels(headers);
    table->setAccessibleName(name);
    table->verticalHeader()->setVisible(true);
    table->horizontalHeader()->setStretchLastSection(true);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    return table;
}

// A language code as a DVD takes it: two lower-case letters (ISO 639-1).
QLineEdit* LanguageEdit(const std::string& code) {
    auto* edit = new QLineEdit(FromStd(code));
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[a-z]{0,2}")), edit));
    edit->setPlaceholderText(QStringLiteral("en"));
    return edit;
}

// Adds a group of a table and its Add and Remove buttons.
QGroupBox* Group(const QString& title, QTableWidget* table, QPushButton*& add,
                 QPushButton*& remove) {
    auto* box = new QGroupBox(title);
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(table);
    auto* buttons = new QHBoxLayout;
    add = new QPushButton(QStringLiteral("Add"));
    remove = new QPushButton(QStringLiteral("Remove"));
    add->setAccessibleName(QStringLiteral("Add: ") + title);
    remove->setAccessibleName(QStringLiteral("Remove: ") + title);
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch();
    layout->addLayout(buttons);
    return box;
}

const QRegularExpression ClockPattern(QStringLiteral("\\d+(:\\d+){0,2}(\\.\\d+)?"));

} // namespace

DiscTitleEditor::DiscTitleEditor(const TDiscTitle& title, QWidget* parent)
    : QDialog(parent), Edited(title) {
    setWindowTitle(title.Name.empty() ? QStringLiteral("Title")
                                      : QStringLiteral("Title: ") + FromStd(title.Name));
    Audio =
        MakeTable({QStringLiteral("Codec"), QStringLiteral("Rate"), QStringLiteral("Channels"),
                   QStringLiteral("Bits"), QStringLiteral("Language"), QStringLiteral("Copied")},
                  QStringLiteral("Audio tracks"));
    // As wide as its columns, so that every one shows, and four tracks high.
    Audio->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    Audio->horizontalHeader()->setStretchLastSection(false);
    Audio->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContentsOnFirstShow);
    Audio->setMinimumHeight(Audio->horizontalHeader()->sizeHint().height() +
                            4 * Audio->verticalHeader()->defaultSectionSize() +
                            2 * Audio->frameWidth());
    Subtitles = MakeTable({QStringLiteral("Language"), QStringLiteral("Subtitles")},
                          QStringLiteral("Subtitle streams"));
    Chapters = MakeTable({QStringLiteral("Starts at")}, QStringLiteral("Chapters"));

    QPushButton* removeAudio = nullptr;
    QPushButton* removeSubtitles = nullptr;
    QPushButton* removeChapter = nullptr;
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Group(QStringLiteral("Audio tracks"), Audio, AddAudio, removeAudio));
    auto* lower = new QHBoxLayout;
    lower->addWidget(
        Group(QStringLiteral("Subtitle streams"), Subtitles, AddSubtitles, removeSubtitles));
    lower->addWidget(Group(QStringLiteral("Chapters"), Chapters, AddChapter, removeChapter));
    layout->addLayout(lower);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    Ok = box->button(QDialogButtonBox::Ok);
    layout->addWidget(box);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);

    for (const TDiscAudio& a : title.Audio) {
        AddAudioRow(a);
    }
    for (const TDiscSubtitles& s : title.Subtitles) {
        AddSubtitlesRow(s);
    }
    for (double c : title.Chapters) {
        AddChapterRow(c);
    }
    connect(AddAudio, &QPushButton::clicked, this, [this] { AddAudioRow(TDiscAudio{}); });
    connect(AddSubtitles, &QPushButton::clicked, this,
            [this] { AddSubtitlesRow(TDiscSubtitles{}); });
    connect(AddChapter, &QPushButton::clicked, this, [this] {
        // After the last, to be typed over.
        const int last = Chapters->rowCount() - 1;
        AddChapterRow(last < 0 ? 0 : ChaptersGiven[last]);
        Chapters->setCurrentCell(last + 1, 0);
        Chapters->cellWidget(last + 1, 0)->setFocus();
    });
    const auto remover = [this](QTableWidget* table, auto& given) {
        return [this, table, &given] {
            const int row = table->currentRow();
            if (row >= 0 && row < table->rowCount()) {
                table->removeRow(row);
                given.erase(given.begin() + row);
                UpdateButtons();
            }
        };
    };
    connect(removeAudio, &QPushButton::clicked, this, remover(Audio, AudioGiven));
    connect(removeSubtitles, &QPushButton::clicked, this, remover(Subtitles, SubtitlesGiven));
    connect(removeChapter, &QPushButton::clicked, this, remover(Chapters, ChaptersGiven));
    UpdateButtons();
}

void DiscTitleEditor::AddAudioRow(const TDiscAudio& audio) {
    const int row = Audio->rowCount();
    Audio->insertRow(row);
    AudioGiven.push_back(audio);
    auto* codec = new QComboBox;
    for (TAudioCodec c : EditorCodecs) {
        codec->addItem(FromStd(DiscCodecText(c)), static_cast<int>(c));
    }
    codec->setCurrentIndex(std::max(0, codec->findData(static_cast<int>(audio.Codec))));
    auto* rate = new QSpinBox;
    rate->setSuffix(QStringLiteral(" kbit/s"));
    auto* channels = new QSpinBox;
    auto* bits = new QComboBox;
    for (int b : LpcmBits) {
        bits->addItem(QString::number(b), b);
    }
    bits->setCurrentIndex(std::max(0, bits->findData(audio.BitsPerSample)));
    Audio->setCellWidget(row, Codec, codec);
    Audio->setCellWidget(row, Rate, rate);
    Audio->setCellWidget(row, Channels, channels);
    Audio->setCellWidget(row, Bits, bits);
    Audio->setCellWidget(row, Language, LanguageEdit(audio.Language));
    // AC-3 as the source holds it, copied at its own rate.
    auto* copied = new QCheckBox;
    copied->setChecked(audio.Copy);
    Audio->setCellWidget(row, Copied, copied);
    FollowCodec(row);
    rate->setValue(static_cast<int>(std::lround(audio.Kbps)));
    channels->setValue(audio.Channels);
    const auto follow = [this, codec] {
        for (int r = 0; r < Audio->rowCount(); ++r) {
            if (Audio->cellWidget(r, Codec) == codec) {
                FollowCodec(r);
            }
        }
    };
    connect(codec, &QComboBox::currentIndexChanged, this, follow);
    connect(copied, &QCheckBox::toggled, this, follow);
    UpdateButtons();
}

// The rate, channels and bits a codec takes on a DVD; LPCM's rate follows
// from its samples, and only LPCM has a choice of bits. Only AC-3 is
// copied, and a copied track's rate and channels are the source's.
void DiscTitleEditor::FollowCodec(int row) {
    const auto codec = static_cast<TAudioCodec>(
        qobject_cast<QComboBox*>(Audio->cellWidget(row, Codec))->currentData().toInt());
    auto* rate = qobject_cast<QSpinBox*>(Audio->cellWidget(row, Rate));
    auto* channels = qobject_cast<QSpinBox*>(Audio->cellWidget(row, Channels));
    auto* copied = qobject_cast<QCheckBox*>(Audio->cellWidget(row, Copied));
    const bool pcm = codec == TAudioCodec::Pcm;
    if (codec != TAudioCodec::Ac3) {
        copied->setChecked(false);
    }
    copied->setEnabled(codec == TAudioCodec::Ac3);
    rate->setRange(1, MostKbps(codec));
    rate->setEnabled(!pcm && !copied->isChecked());
    channels->setRange(1, MostChannels(codec));
    channels->setEnabled(!copied->isChecked());
    Audio->cellWidget(row, Bits)->setEnabled(pcm);
}

void DiscTitleEditor::AddSubtitlesRow(const TDiscSubtitles& subtitles) {
    const int row = Subtitles->rowCount();
    Subtitles->insertRow(row);
    SubtitlesGiven.push_back(subtitles);
    Subtitles->setCellWidget(row, 0, LanguageEdit(subtitles.Language));
    auto* count = new QSpinBox;
    count->setRange(0, DiscMaxSubtitles);
    count->setValue(subtitles.Subtitles);
    Subtitles->setCellWidget(row, 1, count);
    UpdateButtons();
}

void DiscTitleEditor::AddChapterRow(double seconds) {
    const int row = Chapters->rowCount();
    Chapters->insertRow(row);
    ChaptersGiven.push_back(seconds);
    auto* edit = new QLineEdit(FromStd(ClockText(std::llround(seconds))));
    edit->setValidator(new QRegularExpressionValidator(ClockPattern, edit));
    connect(edit, &QLineEdit::textChanged, this, &DiscTitleEditor::UpdateButtons);
    Chapters->setCellWidget(row, 0, edit);
    UpdateButtons();
}

namespace {

// Each cell is named for a screen reader by its row and column, "Audio
// track 2: Channels", again after a row is removed.
void NameCells(QTableWidget* table, const QString& row) {
    for (int r = 0; r < table->rowCount(); ++r) {
        for (int c = 0; c < table->columnCount(); ++c) {
            if (QWidget* cell = table->cellWidget(r, c)) {
                cell->setAccessibleName(row.arg(r + 1) + QStringLiteral(": ") +
                                        table->horizontalHeaderItem(c)->text());
            }
        }
    }
}

} // namespace

void DiscTitleEditor::UpdateButtons() {
    NameCells(Audio, QStringLiteral("Audio track %1"));
    NameCells(Subtitles, QStringLiteral("Subtitle stream %1"));
    NameCells(Chapters, QStringLiteral("Chapter %1"));
    AddAudio->setEnabled(Audio->rowCount() < DvdMaxAudioStreams);
    AddSubtitles->setEnabled(Subtitles->rowCount() < DvdMaxSubpictureStreams);
    AddChapter->setEnabled(Chapters->rowCount() < DvdMaxChapters);
    bool complete = true;
    for (int r = 0; r < Chapters->rowCount(); ++r) {
        complete =
            complete && qobject_cast<QLineEdit*>(Chapters->cellWidget(r, 0))->hasAcceptableInput();
    }
    if (Ok) {
        Ok->setEnabled(complete);
    }
}

TDiscTitle DiscTitleEditor::Title() const {
    TDiscTitle t = Edited;
    t.Audio.clear();
    for (int r = 0; r < Audio->rowCount(); ++r) {
        TDiscAudio a = AudioGiven[r];
        a.Codec = static_cast<TAudioCodec>(
            qobject_cast<QComboBox*>(Audio->cellWidget(r, Codec))->currentData().toInt());
        const int kbps = qobject_cast<QSpinBox*>(Audio->cellWidget(r, Rate))->value();
        if (kbps != std::lround(a.Kbps)) {
            a.Kbps = kbps;
        }
        a.Channels = qobject_cast<QSpinBox*>(Audio->cellWidget(r, Channels))->value();
        a.BitsPerSample =
            qobject_cast<QComboBox*>(Audio->cellWidget(r, Bits))->currentData().toInt();
        a.Language = qobject_cast<QLineEdit*>(Audio->cellWidget(r, Language))->text().toStdString();
        a.Copy = qobject_cast<QCheckBox*>(Audio->cellWidget(r, Copied))->isChecked();
        // A track made otherwise is encoded again: its measured size is gone.
        const TDiscAudio& given = AudioGiven[r];
        if (a.Codec != given.Codec || a.Kbps != given.Kbps || a.Channels != given.Channels ||
            a.BitsPerSample != given.BitsPerSample || a.Copy != given.Copy) {
            a.EncodedBytes.reset();
        }
        t.Audio.push_back(a);
    }
    t.Subtitles.clear();
    for (int r = 0; r < Subtitles->rowCount(); ++r) {
        TDiscSubtitles s = SubtitlesGiven[r];
        s.Language = qobject_cast<QLineEdit*>(Subtitles->cellWidget(r, 0))->text().toStdString();
        s.Subtitles = qobject_cast<QSpinBox*>(Subtitles->cellWidget(r, 1))->value();
        t.Subtitles.push_back(s);
    }
    t.Chapters.clear();
    for (int r = 0; r < Chapters->rowCount(); ++r) {
        const QString text = qobject_cast<QLineEdit*>(Chapters->cellWidget(r, 0))->text();
        double start = ChaptersGiven[r];
        if (text != FromStd(ClockText(std::llround(start)))) {
            start = ReadClockText(text.toStdString()).value_or(start);
        }
        t.Chapters.push_back(start);
    }
    std::stable_sort(t.Chapters.begin(), t.Chapters.end());
    return t;
}

std::optional<TDiscTitle> EditDiscTitle(QWidget* parent, const TDiscTitle& title) {
    DiscTitleEditor editor(title, parent);
    if (editor.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return editor.Title();
}

} // namespace vantrel::ui
