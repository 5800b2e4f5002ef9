#pragma once
// The help engine that reads the help file (see help_file.h) and shows it:
// the help topics dialog with the contents beside the topic, pop-up topics
// that close at the next click or key, and full topics in the dialog. A
// missing file or topic is reported the way a help viewer does: in the
// pop-up, or in a message beside the dialog. Nothing here waits for the user.

#include <QDialog>
#include <QFrame>
#include <QPoint>
#include <QPointer>

#include <optional>

#include "ui/help/help_engine.h"
#include "ui/help/help_file.h"

class QLabel;
class QPushButton;
class QTextBrowser;
class QTreeWidget;
class QTreeWidgetItem;
class QUrl;

namespace vantrel::ui {

// The help topics dialog: the contents on the left, the topic on the right.
class HelpTopicsDialog : public QDialog {
    Q_OBJECT
public:
    explicit HelpTopicsDialog(QWidget* parent = nullptr);

    void SetFile(const THelpFile& file);
    // Shows a topic; false (and nothing changed) when the file has none such.
    bool ShowTopic(int context);
    int CurrentContext() const { return current_; }
    QTreeWidget* Contents() const { return contents_; }
    QTextBrowser* Browser() const { return browser_; }

private:
    void linkClicked(const QUrl& url);
    void back();

    THelpFile file_;
    QTreeWidget* contents_;
    QTextBrowser* browser_;
    QPushButton* back_;
    QLabel* missing_;
    std::vector<int> history_;
    int current_ = 0;
};

// A pop-up topic: a small framed note that closes at the next click or key.
class HelpPopup : public QFrame {
    Q_OBJECT
public:
    explicit HelpPopup(QWidget* parent = nullptr);

    // Title and text as Markdown; placed with its top-left corner near the
    // point and kept on the screen.
    void ShowAt(const QString& markdown, QPoint screenPoint);
    QTextBrowser* Browser() const { return browser_; }

signals:
    void linkActivated(int context);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTextBrowser* browser_;
};

class FileHelpEngine : public HelpEngine {
public:
    FileHelpEngine();
    ~FileHelpEngine() override;

    void Request(const QString& helpFile, unsigned command, HelpData data, QWidget* owner) override;

    HelpTopicsDialog* TopicsDialog() const { return dialog_; }
    HelpPopup* Popup() const { return popup_; }

private:
    void showTopics(const QString& path, int context, QWidget* owner);
    void showPopup(const QString& path, int context, QWidget* owner);
    void report(const QString& text, QWidget* owner);

    QPointer<HelpTopicsDialog> dialog_;
    QPointer<HelpPopup> popup_;
    std::optional<QPoint> popupPos_;
};

} // namespace vantrel::ui
