// The disc window's drops: media files that make titles, a title's encoded
// files measured and the disc planned again on them, and authored discs
// checked against the plan.
#include "ui/disc_window.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QPersistentModelIndex>
#include <QProgressDialog>
#include <QStatusBar>
#include <QTreeView>

#include <algorithm>
#include <map>
#include <utility>

#include "engine/disc_usage.h"
#include "engine/media_budget.h"
#include "planner/authored_disc.h"
#include "planner/disc_from.h"
#include "planner/disc_measure.h"
#include "planner/parse.h"
#include "probe/probe_loader.h"
#include "ui/disc_model.h"
#include "ui/qt_string.h"

namespace vantrel::ui {

namespace {

// Local files and folders a drag carries.
QStringList LocalPaths(const QMimeData* mime) {
    QStringList paths;
    if (mime == nullptr || !mime->hasUrls())
        return paths;
    for (const QUrl& url : mime->urls()) {
        if (url.isLocalFile())
            paths << url.toLocalFile();
    }
    return paths;
}

bool IsDiscImage(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("iso") || suffix == QLatin1String("img");
}

// Whether a file is what an encode for a DVD title is: an MPEG program
// stream, or a bare stream of a codec a DVD carries.
bool LooksLikeEncode(const probe::TMediaInfo& info) {
    if (!info.Ok() || info.Streams.empty())
        return false;
    if (!info.Elementary && info.Container.find("mpeg") == std::string::npos &&
        info.Container.find("vob") == std::string::npos)
        return false;
    for (const probe::TStreamInfo& s : info.Streams) {
        if (s.Kind == probe::TStreamKind::Video && s.Codec != "mpeg2video" &&
            s.Codec != "mpeg1video")
            return false;
    }
    return true;
}

} // namespace

void DiscWindow::AddMediaFiles(const QStringList& paths) {
    addMedia(paths, targetSet());
}

void DiscWindow::addMedia(const QStringList& paths, int set) {
    if (paths.isEmpty())
        return;
    QStringList problems;
    QStringList notes;
    std::vector<TDiscTitle> titles;
    const probe::TLoadedProbe module = probe::LoadProbeModule();
    if (module.Probe == nullptr) {
        showNote(QStringLiteral("Add Media Files"),
                 QStringLiteral("Reading media files is not available here (%1).")
                     .arg(QString::fromLocal8Bit(module.Error)));
        return;
    }
    // Shown at once for many files; for a few, once reading them takes a
    // while (a file with subtitles is read whole to count them).
    QProgressDialog progress(QStringLiteral("Reading media files..."), QStringLiteral("Cancel"), 0,
                             static_cast<int>(paths.size()), this);
    progress.setObjectName(QStringLiteral("DiscReadProgress"));
    progress.setWindowTitle(QStringLiteral("Add Media Files"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(2000);
    if (paths.size() > 3)
        progress.show();
    for (int i = 0; i < paths.size(); ++i) {
        const QString& path = paths[i];
        progress.setValue(i);
        progress.setLabelText(QStringLiteral("Reading %1").arg(ShownFile(path)));
        if (progress.wasCanceled()) {
            statusBar()->showMessage(QStringLiteral("Cancelled: no titles were added."), 5000);
            return;
        }
        const QFileInfo file(path);
        if (!file.isFile()) {
            problems << QStringLiteral("%1: %2").arg(
                ShownFile(path), file.isDir() ? QStringLiteral("a folder, not a file")
                                              : QStringLiteral("no such file"));
            continue;
        }
        probe::TMediaInfo info;
        module.Probe(QFile::encodeName(path).constData(), &info);
        const QString name = ShownFile(path);
        if (!info.Ok()) {
            problems << QStringLiteral("%1: %2").arg(name, FromStd(info.Error));
            continue;
        }
        if (!info.Duration) {
            problems << QStringLiteral("%1: its running time is not known").arg(name);
            continue;
        }
        if (const auto wrong = ImpossibleRunningTime(info.DurationMicros, info.Size)) {
            problems << QStringLiteral("%1: %2").arg(name, FromStd(*wrong));
            continue;
        }
        // Subtitles are counted from the packets, which means reading the
        // whole file: only where there are subtitles to count.
        if (info.Has(probe::TStreamKind::Subtitle) && module.Measure != nullptr) {
            probe::TMediaInfo measured;
            module.Measure(QFile::encodeName(path).constData(), &measured);
            if (measured.Ok() && measured.Duration)
                info = std::move(measured);
        }
        try {
            plan::TNotices notices;
            titles.push_back(plan::DiscTitleOf(info, notices, {}));
            for (const std::string& n : notices)
                notes << FromStd(n);
        } catch (const plan::TUsageError& e) {
            problems << FromStd(e.what());
        }
    }
    progress.setValue(static_cast<int>(paths.size()));

    if (!titles.empty()) {
        document_->Edit(titles.size() == 1 ? QStringLiteral("Add a title")
                                           : QStringLiteral("Add %1 titles").arg(titles.size()),
                        [set, &titles](TDiscProject& p) {
                            if (p.TitleSets.empty())
                                p.TitleSets.emplace_back();
                            const std::size_t into = std::min<std::size_t>(
                                set < 0 ? p.TitleSets.size() - 1 : static_cast<std::size_t>(set),
                                p.TitleSets.size() - 1);
                            auto& list = p.TitleSets[into].Titles;
                            list.insert(list.end(), titles.begin(), titles.end());
                        });
    }
    if (!problems.isEmpty() || !notes.isEmpty()) {
        QString text;
        if (!problems.isEmpty()) {
            text = (titles.empty() ? QStringLiteral("No title was added.\n\n")
                                   : QStringLiteral("%1 of %2 files were added as titles; these "
                                                    "were not:\n\n")
                                         .arg(titles.size())
                                         .arg(paths.size())) +
                   problems.join(QLatin1Char('\n'));
        }
        if (!notes.isEmpty())
            text += (text.isEmpty() ? QString() : QStringLiteral("\n\n")) + notes.join('\n');
        showNote(QStringLiteral("Add Media Files"), text, !problems.isEmpty());
    } else if (note_) {
        note_->close();
    }
}

void DiscWindow::checkAuthored(const QString& path) {
    std::optional<plan::TAuthoredDisc> disc;
    try {
        disc = plan::ReadAuthoredDisc({}, QFile::encodeName(path).toStdString());
    } catch (const plan::TUsageError& e) {
        // The reader names an option first, which a drop has none of.
        QString why = FromStd(e.what());
        if (why.startsWith(QStringLiteral(": ")))
            why.remove(0, 2);
        showNote(QStringLiteral("Check Authored Disc"), why);
        return;
    }
    if (!disc) {
        showNote(
            QStringLiteral("Check Authored Disc"),
            QStringLiteral("%1: neither a VIDEO_TS folder nor a disc image").arg(ShownFile(path)));
        return;
    }
    QString text = QStringLiteral("%1 %2").arg(
        ShownFile(path),
        FromStd(AuthoredDiscText(document_->Plan(), static_cast<double>(disc->Bytes))));
    text[0] = text[0].toUpper();
    check_->setText(text + QLatin1Char('.'));
    check_->setVisible(true);
    statusBar()->showMessage(check_->text(), 10000);
}

void DiscWindow::DropPaths(const QStringList& paths, const QModelIndex& on) {
    // A project file dropped alone is opened, as Open would.
    if (paths.size() == 1 && QFileInfo(paths[0]).suffix().toLower() == QLatin1String("json")) {
        if (maybeSave())
            OpenProject(paths[0]);
        return;
    }
    const DiscModel::Place place = model_->PlaceOf(on);
    const TDiscProject& project = document_->Project();
    const auto exists = [&project](int set, int title) {
        return set >= 0 && set < static_cast<int>(project.TitleSets.size()) && title >= 0 &&
               title < static_cast<int>(project.TitleSets[set].Titles.size());
    };
    // A title's encoded files: named as the hand-off names them, or dropped
    // on its row; the rest are media files that make titles.
    std::map<std::pair<int, int>, QStringList> encodes;
    std::map<std::pair<int, int>, QString> menus;
    QStringList media;
    QStringList discs;
    const probe::TLoadedProbe module = probe::LoadProbeModule();
    for (const QString& path : paths) {
        const QFileInfo file(path);
        if (file.isDir() || (file.isFile() && IsDiscImage(path))) {
            discs << path;
            continue;
        }
        const auto named =
            plan::TitleOfEncodeName(QFile::encodeName(file.fileName()).toStdString());
        if (named && exists(named->first, named->second)) {
            encodes[*named] << path;
            continue;
        }
        if (const auto menu =
                plan::MenuOfEncodeName(QFile::encodeName(file.fileName()).toStdString())) {
            menus[*menu] = path;
            continue;
        }
        if (file.isFile() && exists(place.Set, place.Title) && module.Probe != nullptr) {
            probe::TMediaInfo info;
            module.Probe(QFile::encodeName(path).constData(), &info);
            if (LooksLikeEncode(info)) {
                encodes[{place.Set, place.Title}] << path;
                continue;
            }
        }
        media << path;
    }
    if (!encodes.empty() || !menus.empty())
        measureEncodes(encodes, menus);
    // On a row, into that row's title set.
    addMedia(media, place.Set >= 0 ? place.Set : targetSet());
    // Checked last, against the plan of whatever else was dropped.
    for (const QString& disc : discs)
        checkAuthored(disc);
}

void DiscWindow::measureEncodes(const std::map<std::pair<int, int>, QStringList>& encodes,
                                const std::map<std::pair<int, int>, QString>& menus) {
    TDiscProject measured = document_->Project();
    QStringList problems;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    int done = 0;
    for (const auto& [place, files] : encodes) {
        std::vector<std::string> names;
        for (const QString& f : files)
            names.push_back(QFile::encodeName(f).toStdString());
        try {
            plan::ApplyTitleMeasure(measured, place.first, place.second,
                                    plan::MeasureTitleEncode(names));
            ++done;
        } catch (const plan::TUsageError& e) {
            problems << QStringLiteral("Title %1 of title set %2: %3")
                            .arg(place.second + 1)
                            .arg(place.first + 1)
                            .arg(FromStd(e.what()));
        }
    }
    for (const auto& [place, file] : menus) {
        try {
            plan::ApplyMenuFile(measured, place.first, place.second,
                                QFile::encodeName(file).toStdString());
            ++done;
        } catch (const plan::TUsageError& e) {
            problems << (place.first == 0 ? QStringLiteral("Menu %1 of the disc: %2")
                                                .arg(place.second + 1)
                                                .arg(FromStd(e.what()))
                                          : QStringLiteral("Menu %1 of title set %2: %3")
                                                .arg(place.second + 1)
                                                .arg(place.first)
                                                .arg(FromStd(e.what())));
        }
    }
    QApplication::restoreOverrideCursor();
    if (done > 0) {
        document_->Edit(done == 1 ? QStringLiteral("Measure an encode")
                                  : QStringLiteral("Measure %1 encodes").arg(done),
                        [&measured](TDiscProject& p) { p = measured; });
    }
    if (!problems.isEmpty())
        showNote(QStringLiteral("Encoded Files"),
                 QStringLiteral("Not measured, so planned as before:\n\n") +
                     problems.join(QLatin1Char('\n')));
}

void DiscWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (LocalPaths(event->mimeData()).isEmpty())
        return QMainWindow::dragEnterEvent(event);
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void DiscWindow::dragMoveEvent(QDragMoveEvent* event) {
    if (LocalPaths(event->mimeData()).isEmpty())
        return QMainWindow::dragMoveEvent(event);
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void DiscWindow::dropEvent(QDropEvent* event) {
    const QStringList paths = LocalPaths(event->mimeData());
    if (paths.isEmpty())
        return QMainWindow::dropEvent(event);
    event->setDropAction(Qt::CopyAction);
    event->accept();
    dropLater(paths, {});
}

bool DiscWindow::eventFilter(QObject* watched, QEvent* event) {
    // Files dropped on the table: on a row, for that row; rows dragged
    // within the table are the model's.
    if (watched == titles_->viewport()) {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (LocalPaths(drag->mimeData()).isEmpty())
                break;
            drag->setDropAction(Qt::CopyAction);
            drag->accept();
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            const QStringList paths = LocalPaths(drop->mimeData());
            if (paths.isEmpty())
                break;
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
            dropLater(paths, titles_->indexAt(drop->position().toPoint()));
            return true;
        }
        default:
            break;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void DiscWindow::dropLater(const QStringList& paths, const QModelIndex& on) {
    // Read once the drag is over: the program it came from waits for the drop
    // to end, and reading files (with a progress dialog) takes a while.
    QMetaObject::invokeMethod(
        this, [this, paths, row = QPersistentModelIndex(on)] { DropPaths(paths, row); },
        Qt::QueuedConnection);
}

} // namespace vantrel::ui
