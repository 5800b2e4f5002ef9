#include "ui/disc_model.h"

#include <QColor>
#include <QLocale>
#include <QMimeData>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "engine/disc_plans.h"
#include "engine/disc_texts.h"
#include "engine/result_texts.h"
#include "planner/parse.h"
#include "ui/disc_document.h"
#include "ui/qt_convert.h"

namespace vantrel::ui {

namespace {

const QString TitlesMime = QStringLiteral("application/x-vantrel-disc-titles");

const char* const ColumnNames[DiscModel::ColumnCount] = {
    "Title", "Time",        "TV system",  "Aspect", "Audio kbit/s", "Subtitles",
    "Share", "Rate kbit/s", "VBR kbit/s", "Bytes",  "Quality",      "Held by"};

// A language code as a screen reader should say it: "en" is "English".
QString LanguageName(const std::string& code) {
    if (code.empty()) {
        return {};
    }
    const QLocale::Language language = QLocale::codeToLanguage(FromStd(code));
    return language == QLocale::AnyLanguage ? FromStd(code) : QLocale::languageToString(language);
}

QString Joined(const QStringList& parts) {
    return parts.join(QStringLiteral(", "));
}

// "1:30:00", "90:00" or seconds, or nothing.
std::optional<double> SecondsOf(const QVariant& value) {
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Int ||
        value.typeId() == QMetaType::LongLong) {
        return value.toDouble();
    }
    return ReadClockText(value.toString().trimmed().toStdString());
}

// "2" (a share) or "4000 kbit/s", "4,000 kbit/s" (a fixed rate).
bool ReadShare(const QString& given, TDiscTitle& title) {
    QString text = given.trimmed();
    const bool fixed = text.endsWith(QStringLiteral("kbit/s"));
    if (fixed) {
        text.chop(6);
        text.remove(QLatin1Char(','));
        text = text.trimmed();
    }
    const std::optional<double> number = plan::ReadNumber(text.toStdString());
    if (!number) {
        return false;
    }
    if (fixed) {
        title.FixedKbps = *number;
    } else {
        title.Share = *number;
        title.FixedKbps.reset();
    }
    return true;
}

template <class T, std::size_t N>
std::optional<T> Pick(const QString& given, const std::array<T, N>& values,
                      std::string (*text)(T)) {
    for (T v : values) {
        if (given.trimmed().compare(FromStd(text(v)), Qt::CaseInsensitive) == 0) {
            return v;
        }
    }
    return std::nullopt;
}

constexpr std::array FrameRates = {TFrameRate::Pal25, TFrameRate::Ntsc2997, TFrameRate::Film23976};
constexpr std::array Aspects = {TAspect::Wide16x9, TAspect::Standard4x3};

} // namespace

DiscModel::DiscModel(DiscDocument* document, QObject* parent)
    : QAbstractItemModel(parent), Document(document), Known(document->Project()) {
    for (const TDiscTitleSet& set : Known.TitleSets) {
        Rows.push_back(static_cast<int>(set.Titles.size()));
    }
    connect(document, &DiscDocument::Changed, this, &DiscModel::Follow);
}

// The views are told of a change to a set's titles as the rows it took
// away and added: what lies between the part of the list that stayed at its
// start and the part that stayed at its end, so that the rows that stayed
// keep their selection. Then every figure may have changed.
void DiscModel::Follow() {
    const TDiscProject& now = Document->Project();
    // Sets are added and taken away at the end: a set's row is named by its
    // place, so the rows before keep their names; what moved into them is
    // told as their titles' change.
    std::vector<TDiscTitleSet>& known = Known.TitleSets;
    const int sets = static_cast<int>(now.TitleSets.size());
    if (static_cast<int>(known.size()) > sets) {
        beginRemoveRows({}, sets, static_cast<int>(known.size()) - 1);
        known.resize(now.TitleSets.size());
        Rows.resize(known.size());
        endRemoveRows();
    } else if (static_cast<int>(known.size()) < sets) {
        beginInsertRows({}, static_cast<int>(known.size()), sets - 1);
        for (std::size_t s = known.size(); s < now.TitleSets.size(); ++s) {
            known.push_back(now.TitleSets[s]);
            Rows.push_back(static_cast<int>(now.TitleSets[s].Titles.size()));
        }
        endInsertRows();
    }
    for (std::size_t s = 0; s < now.TitleSets.size(); ++s) {
        FollowTitles(static_cast<int>(s), now.TitleSets[s].Titles);
    }
    Known = now;
    if (Rows.empty()) {
        return;
    }
    emit dataChanged(index(0, 0), index(static_cast<int>(Rows.size()) - 1, ColumnCount - 1));
    for (int s = 0; s < static_cast<int>(Rows.size()); ++s) {
        if (Rows[s] > 0) {
            const QModelIndex set = index(s, 0);
            emit dataChanged(index(0, 0, set), index(Rows[s] - 1, ColumnCount - 1, set));
        }
    }
}

void DiscModel::FollowTitles(int set, const std::vector<TDiscTitle>& after) {
    std::vector<TDiscTitle>& before = Known.TitleSets[set].Titles;
    const std::size_t common = std::min(before.size(), after.size());
    std::size_t head = 0;
    while (head < common && before[head] == after[head]) {
        ++head;
    }
    std::size_t tail = 0;
    while (tail < common - head &&
           before[before.size() - 1 - tail] == after[after.size() - 1 - tail]) {
        ++tail;
    }
    const QModelIndex parent = index(set, 0);
    const auto first = static_cast<std::ptrdiff_t>(head);
    if (before.size() - tail > head) {
        const auto last = static_cast<std::ptrdiff_t>(before.size() - tail);
        beginRemoveRows(parent, static_cast<int>(first), static_cast<int>(last) - 1);
        before.erase(before.begin() + first, before.begin() + last);
        Rows[set] = static_cast<int>(before.size());
        endRemoveRows();
    }
    if (after.size() - tail > head) {
        const auto last = static_cast<std::ptrdiff_t>(after.size() - tail);
        beginInsertRows(parent, static_cast<int>(first), static_cast<int>(last) - 1);
        before.insert(before.begin() + first, after.begin() + first, after.begin() + last);
        Rows[set] = static_cast<int>(before.size());
        endInsertRows();
    }
}

DiscModel::Place DiscModel::PlaceOf(const QModelIndex& index) const {
    if (!index.isValid() || index.model() != this) {
        return {};
    }
    if (index.internalId() == 0) {
        return {index.row(), -1};
    }
    return {static_cast<int>(index.internalId()) - 1, index.row()};
}

QModelIndex DiscModel::IndexOf(Place place, int column) const {
    if (place.Title < 0) {
        return index(place.Set, column);
    }
    return index(place.Title, column, index(place.Set, 0));
}

QModelIndex DiscModel::index(int row, int column, const QModelIndex& parent) const {
    if (!hasIndex(row, column, parent)) {
        return {};
    }
    if (!parent.isValid()) {
        return createIndex(row, column, quintptr{0});
    }
    return createIndex(row, column, static_cast<quintptr>(parent.row()) + 1);
}

QModelIndex DiscModel::parent(const QModelIndex& child) const {
    if (!child.isValid() || child.internalId() == 0) {
        return {};
    }
    return createIndex(static_cast<int>(child.internalId()) - 1, 0, quintptr{0});
}

int DiscModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid()) {
        return static_cast<int>(Rows.size());
    }
    if (parent.internalId() != 0 || parent.column() != 0 || parent.row() >= int(Rows.size())) {
        return 0;
    }
    return Rows[parent.row()];
}

int DiscModel::columnCount(const QModelIndex&) const {
    return ColumnCount;
}

const TDiscTitle* DiscModel::TitleAt(Place place) const {
    const TDiscProject& p = Known;
    if (place.Set < 0 || place.Set >= static_cast<int>(p.TitleSets.size()) || place.Title < 0 ||
        place.Title >= static_cast<int>(p.TitleSets[place.Set].Titles.size())) {
        return nullptr;
    }
    return &p.TitleSets[place.Set].Titles[place.Title];
}

QString DiscModel::RowName(Place place) const {
    const QString set = QStringLiteral("Title set %1").arg(place.Set + 1);
    if (place.Title < 0) {
        return set;
    }
    // A disc of one title set numbers its titles alone, as the table shows them.
    return Rows.size() == 1 ? QStringLiteral("Title %1").arg(place.Title + 1)
                            : set + QStringLiteral(", title %1").arg(place.Title + 1);
}

QString DiscModel::CellText(const QModelIndex& index) const {
    const Place place = PlaceOf(index);
    const TDiscPlan& plan = Document->Plan();
    const bool planned = place.Set < static_cast<int>(plan.TitleSets.size());
    if (place.Title < 0) {
        switch (index.column()) {
        case Name:
            return RowName(place);
        case Size:
            return planned ? FromStd(DiscBytesText(TitleSetPlanBytes(plan.TitleSets[place.Set])))
                           : QString();
        default:
            return {};
        }
    }
    const TDiscTitle* title = TitleAt(place);
    if (!title) {
        return {};
    }
    const TTitlePlan* tp =
        planned && place.Title < static_cast<int>(plan.TitleSets[place.Set].Titles.size())
            ? &plan.TitleSets[place.Set].Titles[place.Title]
            : nullptr;
    switch (index.column()) {
    case Name:
        return FromStd(title->Name);
    case Time:
        return FromStd(ClockText(std::llround(title->Seconds)));
    case TvSystem:
        return FromStd(FrameRateText(title->Frames));
    case Aspect:
        return FromStd(AspectText(title->Aspect));
    case Audio: {
        QStringList tracks;
        for (const TDiscAudio& a : title->Audio) {
            tracks << (FromStd(DiscAudioText(a, false)) +
                       (a.Language.empty() ? QString() : QLatin1Char(' ') + FromStd(a.Language)));
        }
        return Joined(tracks);
    }
    case Subtitles: {
        QStringList streams;
        for (const TDiscSubtitles& s : title->Subtitles) {
            streams << (s.Language.empty() ? QStringLiteral("-") : FromStd(s.Language));
        }
        return Joined(streams);
    }
    case Share:
        return title->FixedKbps
                   ? FromStd(DiscKbpsText(*title->FixedKbps)) + QStringLiteral(" kbit/s")
                   : FromStd(plan::ShortNumber(title->Share));
    default:
        break;
    }
    if (!tp) {
        return {};
    }
    switch (index.column()) {
    case Rate:
        return FromStd(DiscRateText(*tp, plan.Replanned));
    case Vbr:
        return FromStd(DiscVbrText(tp->Vbr));
    case Size:
        return FromStd(DiscBytesText(TitlePlanBytes(*tp)));
    case Quality:
        return FromStd(std::string(QualityBandName(tp->Kbps)));
    case Bound:
        return FromStd(TitleBoundText(tp->Bound));
    default:
        return {};
    }
}

// What a screen reader says of a cell: the row, the column and its text;
// "Title 2, audio track 1: AC-3 448 kbit/s, English".
QString DiscModel::SpokenText(const QModelIndex& index) const {
    const Place place = PlaceOf(index);
    const QString row = RowName(place);
    const TDiscTitle* title = TitleAt(place);
    if (index.column() == Name) {
        const QString name = CellText(index);
        return place.Title < 0 || name.isEmpty() ? row : row + QStringLiteral(": ") + name;
    }
    if (title && index.column() == Audio) {
        QStringList tracks;
        for (std::size_t k = 0; k < title->Audio.size(); ++k) {
            const TDiscAudio& a = title->Audio[k];
            QString text =
                QStringLiteral("audio track %1: ").arg(k + 1) + FromStd(DiscAudioText(a));
            if (!a.Language.empty()) {
                text += QStringLiteral(", ") + LanguageName(a.Language);
            }
            tracks << text;
        }
        return row + QStringLiteral(", ") +
               (tracks.isEmpty() ? QStringLiteral("no audio") : tracks.join(QStringLiteral("; ")));
    }
    if (title && index.column() == Subtitles) {
        QStringList streams;
        for (std::size_t k = 0; k < title->Subtitles.size(); ++k) {
            const TDiscSubtitles& s = title->Subtitles[k];
            QString text = QStringLiteral("subtitle stream %1: ").arg(k + 1);
            text += s.Language.empty() ? QStringLiteral("no language") : LanguageName(s.Language);
            text += QStringLiteral(", %1 subtitles").arg(s.Subtitles);
            streams << text;
        }
        return row + QStringLiteral(", ") +
               (streams.isEmpty() ? QStringLiteral("no subtitles")
                                  : streams.join(QStringLiteral("; ")));
    }
    const QString text = CellText(index);
    // A title set has no time, audio or rate of its own: its empty cells
    // say which set they are on and nothing more.
    if (!title && text.isEmpty())
        return row;
    const QString header = QString::fromUtf8(ColumnNames[index.column()]);
    return row + QStringLiteral(", ") + header + QStringLiteral(": ") +
           (text.isEmpty() ? QStringLiteral("none") : text);
}

// What the plan refuses in this title or set, one fault a line.
QString DiscModel::FaultText(Place place) const {
    std::string at = "titlesets[" + std::to_string(place.Set) + "]";
    if (place.Title >= 0) {
        at += ".titles[" + std::to_string(place.Title) + "]";
    }
    QStringList lines;
    for (const TDiscFault& f : Document->Plan().Faults) {
        if (f.Where == at || f.Where.starts_with(at + ".")) {
            lines << FromStd(f.Where + ": " + f.What);
        }
    }
    return lines.join(QLatin1Char('\n'));
}

QVariant DiscModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid)) {
        return {};
    }
    const Place place = PlaceOf(index);
    const TDiscPlan& plan = Document->Plan();
    switch (role) {
    case Qt::DisplayRole:
        return CellText(index);
    case Qt::EditRole: {
        const TDiscTitle* title = TitleAt(place);
        // Exact figures, so that an edit committed unchanged changes nothing.
        if (title && index.column() == Time) {
            return title->Seconds;
        }
        if (title && index.column() == Share) {
            return title->FixedKbps
                       ? FromStd(plan::ShortNumber(*title->FixedKbps)) + QStringLiteral(" kbit/s")
                       : FromStd(plan::ShortNumber(title->Share));
        }
        return CellText(index);
    }
    case Qt::AccessibleTextRole:
        return SpokenText(index);
    case Qt::ToolTipRole: {
        QString tip = FaultText(place);
        if (place.Title < 0 && place.Set < static_cast<int>(plan.TitleSets.size()) &&
            !plan.TitleSets[place.Set].LayoutFault.empty()) {
            tip += (tip.isEmpty() ? QString() : QStringLiteral("\n")) +
                   FromStd(plan.TitleSets[place.Set].LayoutFault);
        }
        return tip.isEmpty() ? QVariant() : QVariant(tip);
    }
    case Qt::DecorationRole:
        if (index.column() == Quality && place.Title >= 0 &&
            place.Set < static_cast<int>(plan.TitleSets.size()) &&
            place.Title < static_cast<int>(plan.TitleSets[place.Set].Titles.size())) {
            if (const std::optional<TColour> band =
                    QualityBandColour(plan.TitleSets[place.Set].Titles[place.Title].Kbps)) {
                return ToQColor(*band);
            }
        }
        return {};
    case Qt::TextAlignmentRole:
        switch (index.column()) {
        case Time:
        case Share:
        case Rate:
        case Vbr:
        case Size:
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        default:
            return {};
        }
    default:
        return {};
    }
}

QVariant DiscModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount) {
        return {};
    }
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
        return QString::fromUtf8(ColumnNames[section]);
    }
    return {};
}

Qt::ItemFlags DiscModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        return Qt::ItemIsDropEnabled;
    }
    const Place place = PlaceOf(index);
    if (place.Title < 0) {
        return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDropEnabled;
    }
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled |
                      Qt::ItemIsDropEnabled | Qt::ItemNeverHasChildren;
    switch (index.column()) {
    case Name:
    case Time:
    case TvSystem:
    case Aspect:
    case Share:
        f |= Qt::ItemIsEditable;
        break;
    default:
        break;
    }
    return f;
}

bool DiscModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !checkIndex(index, CheckIndexOption::IndexIsValid) ||
        !(flags(index) & Qt::ItemIsEditable)) {
        return false;
    }
    const Place place = PlaceOf(index);
    const TDiscTitle* known = TitleAt(place);
    if (!known) {
        return false;
    }
    TDiscTitle title = *known;
    const QString text = value.toString();
    switch (index.column()) {
    case Name:
        title.Name = text.toStdString();
        break;
    case Time: {
        const std::optional<double> seconds = SecondsOf(value);
        if (!seconds) {
            return false;
        }
        title.Seconds = *seconds;
        break;
    }
    case TvSystem: {
        const std::optional<TFrameRate> rate = Pick(text, FrameRates, &FrameRateText);
        if (!rate) {
            return false;
        }
        title.Frames = *rate;
        break;
    }
    case Aspect: {
        const std::optional<TAspect> aspect = Pick(text, Aspects, &AspectText);
        if (!aspect) {
            return false;
        }
        title.Aspect = *aspect;
        break;
    }
    case Share:
        if (!ReadShare(text, title)) {
            return false;
        }
        break;
    default:
        return false;
    }
    Document->Edit(QStringLiteral("Change %1 of %2")
                       .arg(QString::fromUtf8(ColumnNames[index.column()]).toLower(),
                            RowName(place).toLower()),
                   [&](TDiscProject& p) { p.TitleSets[place.Set].Titles[place.Title] = title; });
    return true;
}

bool DiscModel::removeRows(int row, int count, const QModelIndex& parent) {
    const int rows = rowCount(parent);
    if (count <= 0 || row < 0 || row + count > rows || (parent.isValid() && parent.internalId())) {
        return false;
    }
    const Place place = PlaceOf(parent);
    const QString what = !parent.isValid()
                             ? (count == 1 ? QStringLiteral("Remove title set")
                                           : QStringLiteral("Remove %1 title sets").arg(count))
                             : (count == 1 ? QStringLiteral("Remove title")
                                           : QStringLiteral("Remove %1 titles").arg(count));
    Document->Edit(what, [&](TDiscProject& p) {
        if (!parent.isValid()) {
            p.TitleSets.erase(p.TitleSets.begin() + row, p.TitleSets.begin() + row + count);
        } else {
            auto& titles = p.TitleSets[place.Set].Titles;
            titles.erase(titles.begin() + row, titles.begin() + row + count);
        }
    });
    return true;
}

bool DiscModel::MoveTitles(std::vector<Place> titles, int set, int row) {
    const TDiscProject& p = Document->Project();
    if (set < 0 || set >= static_cast<int>(p.TitleSets.size())) {
        return false;
    }
    const int size = static_cast<int>(p.TitleSets[set].Titles.size());
    row = row < 0 || row > size ? size : row;
    const auto order = [](Place a, Place b) {
        return std::pair(a.Set, a.Title) < std::pair(b.Set, b.Title);
    };
    std::sort(titles.begin(), titles.end(), order);
    titles.erase(std::unique(titles.begin(), titles.end(),
                             [](Place a, Place b) { return a.Set == b.Set && a.Title == b.Title; }),
                 titles.end());
    if (titles.empty() ||
        std::any_of(titles.begin(), titles.end(), [&](Place t) { return TitleAt(t) == nullptr; })) {
        return false;
    }
    Document->Edit(titles.size() == 1 ? QStringLiteral("Move title")
                                      : QStringLiteral("Move %1 titles").arg(titles.size()),
                   [&](TDiscProject& project) {
                       std::vector<TDiscTitle> moved;
                       int at = row;
                       for (const Place t : titles) {
                           moved.push_back(project.TitleSets[t.Set].Titles[t.Title]);
                           at -= t.Set == set && t.Title < row;
                       }
                       for (auto t = titles.rbegin(); t != titles.rend(); ++t) {
                           auto& list = project.TitleSets[t->Set].Titles;
                           list.erase(list.begin() + t->Title);
                       }
                       auto& target = project.TitleSets[set].Titles;
                       target.insert(target.begin() + at, moved.begin(), moved.end());
                   });
    return true;
}

QStringList DiscModel::mimeTypes() const {
    return {TitlesMime};
}

QMimeData* DiscModel::mimeData(const QModelIndexList& indexes) const {
    QStringList places;
    for (const QModelIndex& i : indexes) {
        const Place place = PlaceOf(i);
        if (place.Title >= 0) {
            const QString text = QStringLiteral("%1 %2").arg(place.Set).arg(place.Title);
            if (!places.contains(text)) {
                places << text;
            }
        }
    }
    if (places.isEmpty()) {
        return nullptr;
    }
    auto* data = new QMimeData;
    data->setData(TitlesMime, places.join(QLatin1Char('\n')).toUtf8());
    return data;
}

std::vector<DiscModel::Place> DiscModel::DraggedTitles(const QMimeData* data) const {
    std::vector<Place> titles;
    if (!data || !data->hasFormat(TitlesMime)) {
        return titles;
    }
    for (const QString& line : QString::fromUtf8(data->data(TitlesMime)).split(QLatin1Char('\n'))) {
        const QStringList parts = line.split(QLatin1Char(' '));
        bool setOk = false;
        bool titleOk = false;
        const Place place{parts.value(0).toInt(&setOk), parts.value(1).toInt(&titleOk)};
        if (parts.size() != 2 || !setOk || !titleOk || !TitleAt(place)) {
            return {};
        }
        titles.push_back(place);
    }
    return titles;
}

Qt::DropActions DiscModel::supportedDragActions() const {
    return Qt::MoveAction;
}

Qt::DropActions DiscModel::supportedDropActions() const {
    return Qt::MoveAction;
}

bool DiscModel::canDropMimeData(const QMimeData* data, Qt::DropAction action, int, int,
                                const QModelIndex& parent) const {
    return action == Qt::MoveAction && parent.isValid() && !DraggedTitles(data).empty();
}

// The titles are moved here, in one step; the drop says it did nothing, so
// that the view does not remove the rows it dragged, which are gone already.
bool DiscModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int,
                             const QModelIndex& parent) {
    if (!canDropMimeData(data, action, row, 0, parent)) {
        return false;
    }
    const Place place = PlaceOf(parent);
    // On a set: at the row given, or at its end; on a title: in its place.
    MoveTitles(DraggedTitles(data), place.Set, place.Title >= 0 ? place.Title : row);
    return false;
}

} // namespace vantrel::ui
