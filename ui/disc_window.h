#pragma once
// The disc window: the titles of a disc project as a table, the disc's
// target, margin, menus, slides and DVD-ROM data beside it, what the disc
// uses and whether it fits, and the hand-off to the encoder and authoring
// tools. Laid out with Qt's layouts, so it follows the desktop's font, scale
// and palette. Every edit goes through the document's undo stack. What a
// drop on it does is in disc_window_drop.cpp.

#include <QMainWindow>
#include <QModelIndex>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <map>
#include <utility>
#include <vector>

#include "ui/disc_document.h"

class QAction;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QMessageBox;
class QSpinBox;
class QTreeView;

namespace vantrel::ui {

class DiscModel;
class DiscUsageBar;

class DiscWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit DiscWindow(QWidget* parent = nullptr);
    ~DiscWindow() override;

    DiscDocument& Document();
    QTreeView* Titles(); // the table (for tests and the screen reader test)

    // Opens a project file; a message box naming the fault on failure.
    bool OpenProject(const QString& path);
    // Saves to `path` (the document's own file when empty); a message box
    // naming the fault on failure.
    bool SaveProject(const QString& path = {});

    // Probes the files (a progress dialog when many), adds one title each to
    // the selected title set (the last when none); a message names every file
    // that cannot be read and nothing else changes for it. One undo step.
    void AddMediaFiles(const QStringList& paths);

    // What a drop of these paths does, `on` the table's row it lands on (or
    // none): a project file alone is opened; VIDEO_TS folders and disc images are checked against
    // the plan; a title's encoded files (named title-S-T.mpg as the hand-off writes them, or an
    // MPEG encode dropped on its row) are measured and the rest of the disc planned again; other
    // files are added as titles, into the title set of the row when there is one.
    void DropPaths(const QStringList& paths, const QModelIndex& on = {});

    // The hand-off as `vantrel-plan disc PROJECT --encoder ffmpeg` prints
    // it; empty, with the reason in `why`, when the plan cannot be handed off.
    QString HandoffScript(QString* why = nullptr) const;

    // The hand-off written to `path`, executable; a message box naming the
    // reason when there is none or the file cannot be written.
    bool SaveScript(const QString& path);

    // The message of the last drop, open, save or check, while it is open.
    QMessageBox* Note() const;
    // The words of the last check of an authored disc.
    QString CheckText() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildActions();
    void buildPanel();
    void refresh();          // the plan's figures into the controls
    void refreshFileState(); // the title and its unsaved mark
    bool maybeSave();        // asks about unsaved changes; false to stay
    void newProject();
    void openProject();
    bool saveProjectAs();
    void copyCommands();
    void saveScript();
    void addFiles();
    void addTitleSet();
    void removeSelected();
    void editTitle(const QModelIndex& index);
    void checkAuthored(const QString& path);
    void addMedia(const QStringList& paths, int set);
    void dropLater(const QStringList& paths, const QModelIndex& on);
    // Each title's encoded files measured, the disc planned again on them: one undo step.
    // Titles' encodes by (set, title) and menus' files by (set, menu), set 0
    // of the menus the disc's own, as the hand-off names them.
    void measureEncodes(const std::map<std::pair<int, int>, QStringList>& encodes,
                        const std::map<std::pair<int, int>, QString>& menus);
    int targetSet() const; // where added titles go
    void showNote(const QString& title, const QString& text, bool warning = true);
    // A file's name as messages show it: one line, control characters escaped.
    static QString ShownFile(const QString& path);

    DiscDocument* document_ = nullptr;
    DiscModel* model_ = nullptr;
    QTreeView* titles_ = nullptr;

    QComboBox* target_ = nullptr;
    QDoubleSpinBox* capacity_ = nullptr;
    QDoubleSpinBox* safety_ = nullptr;
    // A list of menus in the panel: the counts of still and motion menus and
    // how long the motion menus run.
    struct MenuBoxes {
        QGroupBox* Box = nullptr;
        QSpinBox* Still = nullptr;
        QSpinBox* Motion = nullptr;
        QSpinBox* Seconds = nullptr;
    };
    MenuBoxes buildMenuBoxes(const QString& title, const QString& prefix, bool ofSet);
    void showMenus(const MenuBoxes& boxes, const std::vector<TDiscMenu>& menus);
    void refreshSetMenus();
    MenuBoxes discMenus_;
    MenuBoxes setMenus_; // of the title set the table's current row is in
    int menuSet_ = 0;
    QSpinBox* slides_ = nullptr;
    QSpinBox* slideSeconds_ = nullptr;
    QDoubleSpinBox* dvdRom_ = nullptr;
    QCheckBox* vbr_ = nullptr;
    DiscUsageBar* usage_ = nullptr;
    QLabel* legend_ = nullptr;
    QLabel* verdict_ = nullptr;
    QLabel* binding_ = nullptr;
    QLabel* handoffNote_ = nullptr;
    QLabel* check_ = nullptr;

    QAction* save_ = nullptr;
    QAction* copyCommands_ = nullptr;
    QAction* saveScript_ = nullptr;
    QAction* remove_ = nullptr;
    QPointer<QMessageBox> note_;
    bool refreshing_ = false;
};

} // namespace vantrel::ui
