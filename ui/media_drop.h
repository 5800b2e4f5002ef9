#pragma once
// A media file dropped on the main window sets its video time to its
// running time, through the same assignments as typing it; two files or more
// open the disc window with a title for each. The probe that reads the files
// is a module loaded on the first drop, so start-up does not load the
// demuxing library.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include "probe/probe_module.h"

class QMessageBox;
class QMimeData;
class QWidget;

namespace vantrel::ui {

class TForm1;

class MediaDrop : public QObject {
    Q_OBJECT
public:
    // `modulePath` names the probe module; empty looks where the planner
    // looks (probe/probe_loader.h).
    explicit MediaDrop(TForm1* window, QString modulePath = {});
    ~MediaDrop() override;

    // Whether the probe module has been loaded (it is, from the first drop of files on).
    bool ProbeLoaded() const { return probe_ != nullptr; }

    // The note of the last drop, while it is open.
    QMessageBox* Note() const;

    // Whether a drag carries at least one local file.
    static bool CarriesFiles(const QMimeData* mime);

    // Reads one dropped file and sets the video time to its running time;
    // hands two or more to the disc window. Returns true when the video
    // time was set.
    bool DropUrls(const QList<QUrl>& urls);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showNote(const QString& text);
    // Loads the probe module once; empty on success, else the reason.
    QString loadProbe();

    TForm1* window_;
    QString modulePath_;
    probe::TModuleProbeFn probe_ = nullptr;
    QPointer<QMessageBox> note_;
};

// Accepts media-file drops on the main window and every control in it, and
// mentions the drop in the video-time fields' hint.
MediaDrop* InstallMediaDrop(TForm1* window, const QString& modulePath = {});

} // namespace vantrel::ui
