#include "ui/media_drop.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMessageBox>
#include <QMimeData>

#include <cstdint>
#include <vector>

#include "engine/media_budget.h"
#include "engine/shown_name.h"
#include "probe/probe_loader.h"
#include "ui/main_window.h"
#include "ui/widgets/spin_edit.h"

namespace vantrel::ui {

namespace {

const char* const VideoTimeHint =
    "Total video time: type it, or drop video files on the window to add up their running times";

// Hours are not padded, while minutes and seconds take two digits: 1 h 5 min 9 s gives 1:05:09.
QString TimeText(const TVideoTime& t) {
    return QStringLiteral("%1:%2:%3")
        .arg(t.Hours)
        .arg(t.Minutes, 2, 10, QLatin1Char('0'))
        .arg(t.Seconds, 2, 10, QLatin1Char('0'));
}

// A file's name as the note shows it: one line, its control characters
// escaped as the planner shows them.
QString ShownFileName(const QString& path) {
    const std::string name = QFile::encodeName(QFileInfo(path).fileName()).toStdString();
    return QString::fromStdString(ShownName(name));
}

// Assigns a field as the program assigns its own spin edits; when the value
// is already shown (so no change fires) the field's handler still runs, as
// typing the value would make it run, and the audio time follows.
void Assign(TForm1* window, SpinEdit* field, SpinEdit* audio, int value) {
    // Equal text before and after means the field already showed the value, for example 0 hours
    // assigned over 0. Only then is the handler called by hand.
    const QString before = field->text();
    field->setValue(value);
    if (field->text() == before)
        window->VideoTimeClick(field, audio);
}

} // namespace

MediaDrop::MediaDrop(TForm1* window, QString modulePath)
    : QObject(window), window_(window), modulePath_(std::move(modulePath)) {}

// Defined here because the header only forward-declares QLibrary, and the unique_ptr needs the
// full type to delete it.
MediaDrop::~MediaDrop() = default;

QMessageBox* MediaDrop::Note() const {
    return note_;
}

bool MediaDrop::CarriesFiles(const QMimeData* mime) {
    if (mime == nullptr || !mime->hasUrls())
        return false;
    // One regular local file is enough. Folders and remote URLs do not count; DropUrls sorts out a
    // mixed drop.
    for (const QUrl& url : mime->urls()) {
        if (url.isLocalFile() && QFileInfo(url.toLocalFile()).isFile())
            return true;
    }
    return false;
}

bool MediaDrop::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both events.
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (!CarriesFiles(drag->mimeData()))
            return false; // a control may still take text
        // A copy action tells the drag's source to keep its files, and returning true keeps the
        // control underneath from handling the event as well.
        drag->setDropAction(Qt::CopyAction);
        drag->accept();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (!CarriesFiles(drop->mimeData()))
            return false;
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        DropUrls(drop->mimeData()->urls());
        return true;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

QString MediaDrop::loadProbe() {
    if (probe_ != nullptr)
        return {};
    const probe::TLoadedProbe module =
        probe::LoadProbeModule(QFile::encodeName(modulePath_).toStdString());
    probe_ = module.Probe;
    return probe_ != nullptr ? QString() : QString::fromLocal8Bit(module.Error);
}

bool MediaDrop::DropUrls(const QList<QUrl>& urls) {
    QStringList local;
    QStringList files;
    QStringList problems;
    for (const QUrl& url : urls) {
        const QString path = url.isLocalFile() ? url.toLocalFile() : QString();
        if (!path.isEmpty())
            local << path;
        if (!path.isEmpty() && QFileInfo(path).isFile())
            files << path;
        else if (!path.isEmpty())
            problems << QStringLiteral("%1: %2").arg(ShownFileName(path),
                                                     QFileInfo(path).isDir()
                                                         ? QStringLiteral("a folder, not a file")
                                                         : QStringLiteral("no such file"));
    }
    if (files.isEmpty())
        return false;
    // Several files are the titles of a disc: the disc window reads them,
    // and names what it cannot, folders included.
    if (files.size() > 1) {
        if (note_)
            note_->close();
        window_->AddDiscTitles(local);
        return false;
    }

    const QString why = loadProbe();
    if (!why.isEmpty()) {
        showNote(QStringLiteral("Reading media files is not available here (%1).").arg(why));
        return false;
    }

    std::vector<std::int64_t> micros;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    for (const QString& path : files) {
        probe::TMediaInfo info;
        probe_(QFile::encodeName(path).constData(), &info);
        const QString name = ShownFileName(path);
        if (!info.Ok())
            problems << QStringLiteral("%1: %2").arg(name, QString::fromStdString(info.Error));
        else if (!info.Duration)
            problems << QStringLiteral("%1: its running time is not known").arg(name);
        else if (const auto wrong = ImpossibleRunningTime(info.DurationMicros, info.Size))
            problems << QStringLiteral("%1: %2").arg(name, QString::fromStdString(*wrong));
        else
            micros.push_back(info.DurationMicros);
    }
    QApplication::restoreOverrideCursor();

    bool set = false;
    if (!micros.empty()) {
        const TVideoTime t = VideoTimeFields(MediaSeconds(micros));
        Assign(window_, window_->VideoTimeHours, window_->AudioTimeHours, t.Hours);
        Assign(window_, window_->VideoTimeMinutes, window_->AudioTimeMinutes, t.Minutes);
        Assign(window_, window_->VideoTimeSeconds, window_->AudioTimeSeconds, t.Seconds);
        set = true;
        if (t.Clamped)
            problems.prepend(
                QStringLiteral("The files run longer than %1 hours; the video time is %2.")
                    .arg(MaxVideoHours)
                    .arg(TimeText(t)));
    }
    if (!problems.isEmpty()) {
        const QString text = set ? QString() : QStringLiteral("The video time is unchanged.\n\n");
        showNote(text + problems.join(QLatin1Char('\n')));
    } else if (note_) {
        note_->close();
    }
    return set;
}

void MediaDrop::showNote(const QString& text) {
    if (note_)
        note_->close();
    auto* box = new QMessageBox(QMessageBox::Information, QStringLiteral("Dropped files"), text,
                                QMessageBox::Ok, window_);
    box->setObjectName(QStringLiteral("MediaDropNote"));
    // The window stays usable while the note is open.
    box->setWindowModality(Qt::NonModal);
    // The box deletes itself once closed, and the QPointer then turns null instead of dangling.
    box->setAttribute(Qt::WA_DeleteOnClose);
    note_ = box;
    box->show();
}

MediaDrop* InstallMediaDrop(TForm1* window, const QString& modulePath) {
    // Install this after the window's controls are built: only children that exist now get the
    // filter, and the time fields are dereferenced below.
    auto* drop = new MediaDrop(window, modulePath);
    window->setAcceptDrops(true);
    window->installEventFilter(drop);
    // Line edits take dropped text themselves; file drops go to the probe.
    for (QWidget* child : window->findChildren<QWidget*>()) {
        if (child->acceptDrops())
            child->installEventFilter(drop);
    }
    for (SpinEdit* field :
         {window->VideoTimeHours, window->VideoTimeMinutes, window->VideoTimeSeconds}) {
        field->setProperty("Hint", QString::fromLatin1(VideoTimeHint));
        field->setToolTip(QString::fromLatin1(VideoTimeHint));
    }
    return drop;
}

} // namespace vantrel::ui
