#pragma once
// The disc project being edited: the engine's TDiscProject, its plan, the
// file it came from, and the undo stack every edit goes through.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUndoStack>

#include <functional>

#include "engine/disc_plan.h"
#include "engine/disc_project.h"

namespace vantrel::ui {

class DiscDocument : public QObject {
    Q_OBJECT
public:
    explicit DiscDocument(QObject* parent = nullptr); // a new project: NewDiscProject on DVD-5

    const TDiscProject& Project() const;
    const TDiscPlan& Plan() const; // PlanDisc(Project()), recomputed after every change
    QUndoStack* UndoStack();
    QString FilePath() const; // empty for a project never saved
    bool IsModified() const;  // changes since it was opened or saved

    // One undoable edit: `change` is applied to a copy of the project; the
    // command keeps the project before and after (it is small), so undo and
    // redo restore it exactly. Edits that change nothing push nothing.
    void Edit(const QString& text, const std::function<void(TDiscProject&)>& change);

    // On failure nothing changes and *error names the file, the key and the
    // fault. A value beyond its limits is brought into them, and `notices`
    // says so.
    bool Open(const QString& path, QString* error, QStringList* notices = nullptr);
    // Through QSaveFile; on success FilePath() is `path` and the document is
    // not modified. A project the planner would refuse is not written: the
    // file could not be opened again.
    bool Save(const QString& path, QString* error);
    void New(); // a new project (clears the undo stack)

signals:
    void Changed();     // the project and its plan changed (edit, undo, redo, open, new)
    void FileChanged(); // FilePath() or IsModified() changed

private:
    friend class DiscSnapshotCommand;
    // The project put in place of the present one, as undo and redo do.
    void Restore(const TDiscProject& project);

    TDiscProject Project_;
    TDiscPlan Plan_;
    QUndoStack Undo_;
    QString Path_;
};

} // namespace vantrel::ui
