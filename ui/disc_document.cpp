#include "ui/disc_document.h"

#include <QFile>
#include <QSaveFile>
#include <QUndoCommand>

#include "engine/catalogues.h"
#include "planner/disc_file.h"
#include "planner/report.h"
#include "ui/qt_string.h"

namespace vantrel::ui {

// An edit kept as the whole project before and after it: a disc project is
// small, and a snapshot restores it exactly, whatever the edit touched.
class DiscSnapshotCommand : public QUndoCommand {
public:
    DiscSnapshotCommand(DiscDocument* document, const QString& text, TDiscProject before,
                        TDiscProject after)
        : QUndoCommand(text), Document(document), Before(std::move(before)),
          After(std::move(after)) {}
    void undo() override { Document->Restore(Before); }
    void redo() override { Document->Restore(After); }

private:
    DiscDocument* Document;
    TDiscProject Before;
    TDiscProject After;
};

namespace {

TDiscProject NewDocumentProject() {
    return NewDiscProject(Dvd5, 0, TCalcSettings{});
}

} // namespace

DiscDocument::DiscDocument(QObject* parent)
    : QObject(parent), Project_(NewDocumentProject()), Plan_(PlanDisc(Project_)) {
    connect(&Undo_, &QUndoStack::cleanChanged, this, &DiscDocument::FileChanged);
}

const TDiscProject& DiscDocument::Project() const {
    return Project_;
}

const TDiscPlan& DiscDocument::Plan() const {
    return Plan_;
}

QUndoStack* DiscDocument::UndoStack() {
    return &Undo_;
}

QString DiscDocument::FilePath() const {
    return Path_;
}

bool DiscDocument::IsModified() const {
    return !Undo_.isClean();
}

void DiscDocument::Edit(const QString& text, const std::function<void(TDiscProject&)>& change) {
    TDiscProject after = Project_;
    change(after);
    if (after == Project_) {
        return;
    }
    Undo_.push(new DiscSnapshotCommand(this, text, Project_, std::move(after)));
}

void DiscDocument::Restore(const TDiscProject& project) {
    Project_ = project;
    Plan_ = PlanDisc(Project_);
    emit Changed();
}

bool DiscDocument::Open(const QString& path, QString* error, QStringList* notices) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) {
            *error = path + QStringLiteral(": cannot be read: ") + file.errorString();
        }
        return false;
    }
    const QByteArray text = file.readAll();
    TDiscProject project;
    plan::TNotices said;
    try {
        project = plan::DiscProjectFromText(std::string_view(text.constData(), text.size()),
                                            path.toStdString(), said);
    } catch (const plan::TUsageError& e) {
        if (error) {
            *error = QString::fromUtf8(e.what());
        }
        return false;
    }
    if (notices) {
        notices->clear();
        for (const std::string& n : said) {
            *notices << FromStd(n);
        }
    }
    Undo_.clear();
    Path_ = path;
    Restore(project);
    emit FileChanged();
    return true;
}

bool DiscDocument::Save(const QString& path, QString* error) {
    const auto fail = [&](const QString& why) {
        if (error) {
            *error = path + QStringLiteral(": ") + why;
        }
        return false;
    };
    const std::vector<TDiscFault> faults = DiscProjectFaults(Project_);
    if (!faults.empty()) {
        return fail(QStringLiteral("not saved: ") + FromStd(faults.front().Where) +
                    QStringLiteral(": ") + FromStd(faults.front().What));
    }
    const std::string text = plan::JsonText(plan::DiscProjectToJson(Project_), false);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return fail(QStringLiteral("cannot be written: ") + file.errorString());
    }
    file.write(text.data(), static_cast<qint64>(text.size()));
    if (!file.commit()) {
        return fail(QStringLiteral("cannot be written: ") + file.errorString());
    }
    Path_ = path;
    Undo_.setClean();
    emit FileChanged();
    return true;
}

void DiscDocument::New() {
    Undo_.clear();
    Path_.clear();
    Restore(NewDocumentProject());
    emit FileChanged();
}

} // namespace vantrel::ui
