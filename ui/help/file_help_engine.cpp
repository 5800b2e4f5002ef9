#include "ui/help/file_help_engine.h"

#include <QApplication>
#include <QCursor>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "ui/controls.h"

namespace vantrel::ui {

namespace {

constexpr int PopupTextWidth = 360;
const QColor PopupBackground(0xFF, 0xFF, 0xE1);

QString TopicMarkdown(const THelpTopic& topic, bool popup) {
    // A pop-up names its topic in bold; the dialog gives it a heading.
    const QString head = popup ? QStringLiteral("**") + topic.Title + QStringLiteral("**")
                               : QStringLiteral("# ") + topic.Title;
    // The blank line ends the title's paragraph; without it a bold title would run on into the
    // first line of the text.
    return head + QStringLiteral("\n\n") + topic.Markdown;
}

QString FileName(const QString& path) {
    return path.isEmpty() ? QStringLiteral("(none)") : QFileInfo(path).fileName();
}

// A pop-up or dialog may not hang below a menu or another pop-up.
QWidget* OwnerWindow(QWidget* owner) {
    QWidget* w = owner ? owner->window() : nullptr;
    // A menu is itself a window of type Qt::Popup, so the loop goes on to the window of its
    // parent. A pop-up without a parent gives null, and the help window then has no owner.
    while (w && w->windowType() == Qt::Popup)
        w = w->parentWidget() ? w->parentWidget()->window() : nullptr;
    return w;
}

bool IsHelpWindow(const QWidget* w) {
    // The object name must stay the one report() sets, as it alone tells a help message from the
    // program's other message boxes.
    return qobject_cast<const HelpTopicsDialog*>(w) || qobject_cast<const HelpPopup*>(w) ||
           (qobject_cast<const QMessageBox*>(w) && w->objectName() == QLatin1String("HelpMessage"));
}

// The owner of the topics dialog. A help window never owns it (made its own
// parent, the dialog takes the window system down with it): asked from the
// dialog or from a help message, the help stays with the window those
// belong to.
QWidget* TopicsOwner(QWidget* owner) {
    QWidget* w = OwnerWindow(owner);
    // The walk can pass several help windows: a message about a missing topic belongs to the
    // dialog, and the dialog to a program window.
    while (w && IsHelpWindow(w))
        w = OwnerWindow(w->parentWidget());
    return w;
}

// Places `window` beside `owner`, on the side with more of the screen free,
// kept on the screen: as little of the owner hidden as the screen allows.
void PlaceBeside(QWidget* window, const QWidget* owner) {
    if (!owner || !owner->isVisible())
        return;
    const QRect by = owner->frameGeometry();
    const QRect room = owner->screen()->availableGeometry();
    QSize outer = window->frameGeometry().size();
    if (outer == window->size()) // not framed yet: the owner's border stands for its own
        outer += owner->frameGeometry().size() - owner->size();
    const int rightRoom = room.right() - by.right();
    const int leftRoom = by.left() - room.left();
    // QRect::right() is the last pixel inside, hence the + 1. With a screen from 0 to 1919 and an
    // owner from 100 to 899, the right has 1020 free and the left 100, so x becomes 900.
    int x = rightRoom >= leftRoom ? by.right() + 1 : by.left() - outer.width();
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow. A window wider than the screen therefore starts at the left edge.
    x = std::clamp(x, room.left(), std::max(room.left(), room.right() + 1 - outer.width()));
    const int y =
        std::clamp(by.top(), room.top(), std::max(room.top(), room.bottom() + 1 - outer.height()));
    window->move(x, y);
}

} // namespace

// ---------------------------------------------------------------------------
// Topics dialog

HelpTopicsDialog::HelpTopicsDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("HelpTopicsDialog"));
    setWindowTitle(QStringLiteral("Help Topics: Vantrel"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(false);
    resize(760, 480);

    contents_ = new QTreeWidget(this);
    contents_->setObjectName(QStringLiteral("Contents"));
    contents_->setHeaderHidden(true);
    contents_->setMinimumWidth(250);
    contents_->setMaximumWidth(290);

    browser_ = new QTextBrowser(this);
    browser_->setObjectName(QStringLiteral("Topic"));
    // Links name topics, not documents. The browser must not try to load them itself; linkClicked
    // gets them instead.
    browser_->setOpenLinks(false);

    missing_ = new QLabel(this);
    missing_->setObjectName(QStringLiteral("Missing"));
    missing_->setWordWrap(true);
    missing_->hide();

    back_ = new QPushButton(QStringLiteral("&Back"), this);
    back_->setObjectName(QStringLiteral("BackButton"));
    back_->setEnabled(false);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("CloseButton"));

    auto* right = new QVBoxLayout;
    right->addWidget(missing_);
    right->addWidget(browser_, 1);
    auto* panes = new QHBoxLayout;
    panes->addWidget(contents_);
    panes->addLayout(right, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(back_);
    buttons->addStretch(1);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(panes, 1);
    layout->addLayout(buttons);

    // The old topic is pushed before ShowTopic, which enables Back by looking at the history.
    // Books carry no number and so read as 0, which leaves the topic as it is.
    connect(contents_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        const int context = item ? item->data(0, Qt::UserRole).toInt() : 0;
        if (context != 0 && context != current_) {
            if (current_ != 0)
                history_.push_back(current_);
            ShowTopic(context);
        }
    });
    connect(browser_, &QTextBrowser::anchorClicked, this, &HelpTopicsDialog::linkClicked);
    connect(back_, &QPushButton::clicked, this, &HelpTopicsDialog::back);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
}

// Starts over with a new file: history and current topic are dropped and the contents rebuilt, but
// the browser keeps its old text until ShowTopic is called.
void HelpTopicsDialog::SetFile(const THelpFile& file) {
    file_ = file;
    history_.clear();
    back_->setEnabled(false);
    // Clearing the tree can change its current item. The handler must not run then, as it would
    // show a topic while the tree is half built.
    const QSignalBlocker block(contents_);
    contents_->clear();
    const QIcon bookIcon = style()->standardIcon(QStyle::SP_DirIcon);
    const QIcon pageIcon = style()->standardIcon(QStyle::SP_FileIcon);
    QTreeWidgetItem* book = nullptr;
    for (const THelpTopic& t : file_.Topics) {
        QTreeWidgetItem* parent = nullptr;
        if (!t.Book.isEmpty()) {
            // Topics share a book as long as the book name does not change: A, A, B gives two
            // books, while A, B, A gives three. A topic without a book goes to the top level and
            // does not end the book before it.
            if (!book || book->text(0) != t.Book) {
                book = new QTreeWidgetItem(contents_, {t.Book});
                book->setIcon(0, bookIcon);
                book->setFlags(Qt::ItemIsEnabled);
            }
            parent = book;
        }
        auto* item = parent ? new QTreeWidgetItem(parent, {t.Title})
                            : new QTreeWidgetItem(contents_, {t.Title});
        item->setIcon(0, pageIcon);
        item->setData(0, Qt::UserRole, t.Context);
    }
    current_ = 0;
}

// Leaves the history to the callers, which alone know whether a move is a step forward or a step
// back.
bool HelpTopicsDialog::ShowTopic(int context) {
    const THelpTopic* topic = file_.Find(context);
    if (!topic)
        return false;
    current_ = context;
    missing_->hide();
    browser_->setMarkdown(TopicMarkdown(*topic, false));
    back_->setEnabled(!history_.empty());
    // Select the topic in the contents, opening its book.
    const QSignalBlocker block(contents_);
    for (QTreeWidgetItemIterator it(contents_); *it; ++it) {
        if ((*it)->data(0, Qt::UserRole).toInt() == context) {
            contents_->setCurrentItem(*it);
            if ((*it)->parent())
                (*it)->parent()->setExpanded(true);
            contents_->scrollToItem(*it);
            break;
        }
    }
    return true;
}

void HelpTopicsDialog::linkClicked(const QUrl& url) {
    const int context = LinkContext(url.toString());
    if (context == 0 || context == current_)
        return;
    const int from = current_;
    // The old topic is recorded only once the new one is on display, so a dead link adds no step
    // to the history. ShowTopic set the Back button before that push, so it is enabled again here.
    if (ShowTopic(context)) {
        if (from != 0)
            history_.push_back(from);
        back_->setEnabled(true);
    } else {
        missing_->setText(QStringLiteral("Help topic %1 does not exist in \"%2\".")
                              .arg(context)
                              .arg(FileName(file_.Path)));
        missing_->show();
    }
}

void HelpTopicsDialog::back() {
    if (history_.empty())
        return;
    // The entry is taken off first and the topic being left is not stored, so Back only ever walks
    // towards the start.
    const int to = history_.back();
    history_.pop_back();
    ShowTopic(to);
    back_->setEnabled(!history_.empty());
}

// ---------------------------------------------------------------------------
// Pop-up

HelpPopup::HelpPopup(QWidget* parent) : QFrame(parent, Qt::Popup) {
    setObjectName(QStringLiteral("HelpPopup"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, PopupBackground);
    pal.setColor(QPalette::Base, PopupBackground);
    pal.setColor(QPalette::WindowText, Qt::black);
    pal.setColor(QPalette::Text, Qt::black);
    // The note is light in every theme: a dark theme's light link colour
    // is darkened until it reads on it.
    for (QPalette::ColorRole link : {QPalette::Link, QPalette::LinkVisited})
        pal.setColor(link, ReadableOn(pal.color(link), PopupBackground));
    setPalette(pal);

    browser_ = new QTextBrowser(this);
    browser_->setObjectName(QStringLiteral("PopupText"));
    browser_->setFrameStyle(QFrame::NoFrame);
    browser_->setOpenLinks(false);
    browser_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    browser_->setPalette(pal);
    browser_->viewport()->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->addWidget(browser_);

    connect(browser_, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        const int context = LinkContext(url.toString());
        close();
        if (context != 0)
            emit linkActivated(context);
    });
}

void HelpPopup::ShowAt(const QString& markdown, QPoint at) {
    // The text keeps its own width, narrower for a short note, rather than
    // following the widget's.
    browser_->setLineWrapMode(QTextEdit::FixedPixelWidth);
    browser_->setLineWrapColumnOrWidth(PopupTextWidth);
    browser_->setMarkdown(markdown);
    QTextDocument* doc = browser_->document();
    doc->setTextWidth(PopupTextWidth);
    // The text is laid out at full width first to learn what it needs. An ideal width of 150.3
    // gives 151 + 2 = 153 pixels; a long paragraph stays at 360.
    const int textWidth =
        std::min(PopupTextWidth, static_cast<int>(std::ceil(doc->idealWidth())) + 2);
    browser_->setLineWrapColumnOrWidth(textWidth);
    doc->setTextWidth(textWidth);

    const QScreen* screen = QGuiApplication::screenAt(at);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect avail = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    // Read only after the final width is set, since the width decides how many lines there are.
    int textHeight = static_cast<int>(std::ceil(doc->size().height()));
    int width = textWidth;
    const int maxHeight = avail.height() * 2 / 3;
    if (textHeight > maxHeight) {
        textHeight = maxHeight; // a long note scrolls
        browser_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        // The scroll bar gets room of its own, so the text keeps the width it was measured with.
        width += browser_->verticalScrollBar()->sizeHint().width();
    } else {
        browser_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    browser_->setFixedSize(width + 2 * browser_->frameWidth(),
                           textHeight + 2 * browser_->frameWidth());
    // Fits the frame around the browser's fixed size; the placement below needs the resulting
    // size.
    adjustSize();
    const QSize size = this->size();

    // Just below and right of the point, kept on the screen.
    QPoint topLeft = at + QPoint(2, 2);
    // With a screen from 0 to 1919, a note 370 wide asked for at x = 1900 moves from 1902 to 1550.
    // As in PlaceBeside, the max keeps the bounds in order.
    topLeft.setX(std::clamp(topLeft.x(), avail.left(),
                            std::max(avail.left(), avail.right() + 1 - size.width())));
    topLeft.setY(std::clamp(topLeft.y(), avail.top(),
                            std::max(avail.top(), avail.bottom() + 1 - size.height())));
    move(topLeft);
    show();
}

void HelpPopup::keyPressEvent(QKeyEvent* event) {
    event->accept();
    close();
}

bool HelpPopup::eventFilter(QObject* watched, QEvent* event) {
    // A click on the text closes the note; a click on a link follows it.
    if (watched == browser_->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // A press on a link is passed on to the browser, which then emits anchorClicked; elsewhere
        // the press is used up here.
        if (browser_->anchorAt(mouse->position().toPoint()).isEmpty()) {
            close();
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// Engine

FileHelpEngine::FileHelpEngine() = default;

// Either pointer is null if its window has gone already, and deleting null does nothing. An open
// note must not outlive the engine, because its link handler calls back into it.
FileHelpEngine::~FileHelpEngine() {
    delete popup_;
    delete dialog_;
}

void FileHelpEngine::Request(const QString& helpFile, unsigned command, HelpData data,
                             QWidget* owner) {
    switch (command) {
    // Shows nothing: the position waits for the next HELP_CONTEXTPOPUP, which uses it up.
    case HELP_SETPOPUP_POS:
        popupPos_ = UnpackPopupPos(data);
        break;
    case HELP_CONTEXTPOPUP:
        showPopup(helpFile, static_cast<int>(data), owner);
        break;
    case HELP_CONTEXT:
        showTopics(helpFile, static_cast<int>(data), owner);
        break;
    case HELP_FINDER:
    case HELP_TAB:
        showTopics(helpFile, 0, owner);
        break;
    default:
        break; // nothing else is ever asked for
    }
}

void FileHelpEngine::showTopics(const QString& path, int context, QWidget* owner) {
    const THelpFile file = THelpFile::Load(path);
    if (!file.Loaded) {
        report(QStringLiteral("Cannot open the help file \"%1\".\n\n%2").arg(path, file.Error),
               owner);
        return;
    }
    QWidget* parent = TopicsOwner(owner);
    // Kept above its owner, and usable while that owner is modal.
    if (!dialog_) {
        dialog_ = new HelpTopicsDialog(parent);
    } else if (dialog_->parentWidget() != parent) {
        // setParent hides the window, so the dialog counts as not visible below and is placed
        // anew. The saved geometry carries over its size, and its position too where there is no
        // visible owner to place it beside.
        const QRect where = dialog_->geometry();
        dialog_->setParent(parent, dialog_->windowFlags());
        dialog_->setGeometry(where);
    }
    // Must be read before SetFile, which resets the current topic to 0.
    const int shown = dialog_->isVisible() ? dialog_->CurrentContext() : 0;
    dialog_->SetFile(file);
    // A request for 30 shows 30. A request for 0 keeps the topic on display, or takes the first
    // one in the file if the dialog was not visible.
    int wanted = context != 0 ? context : shown;
    if (wanted == 0 && !file.Topics.empty())
        wanted = file.Topics.front().Context;
    if (!dialog_->isVisible()) {
        // Above a modal owner, which blocks every other window; otherwise a
        // window of its own, not a dialog kept above its owner, so that the
        // main window comes in front of it when the user brings it forward.
        const Qt::WindowType type = parent && parent->isModal() ? Qt::Dialog : Qt::Window;
        // Only the type bits are replaced; the other window flags stay. Changing flags hides a
        // window, so this is done only while it is not visible.
        if (dialog_->windowType() != type)
            dialog_->setWindowFlags((dialog_->windowFlags() & ~Qt::WindowType_Mask) | type);
        PlaceBeside(dialog_, parent);
    }
    dialog_->show();
    dialog_->raise();
    dialog_->activateWindow();
    if (wanted != 0 && !dialog_->ShowTopic(wanted))
        report(QStringLiteral("Help topic %1 does not exist in \"%2\".")
                   .arg(context)
                   .arg(FileName(path)),
               dialog_);
}

void FileHelpEngine::showPopup(const QString& path, int context, QWidget* owner) {
    // Without a stored position the note opens at the mouse. The position serves one note only, so
    // a later request cannot reuse an old point.
    const QPoint at = popupPos_.value_or(QCursor::pos());
    popupPos_.reset();

    QString text;
    const THelpFile file = THelpFile::Load(path);
    if (!file.Loaded)
        text = QStringLiteral("Cannot open the help file \"%1\": %2")
                   .arg(FileName(path), file.Error.toHtmlEscaped());
    else if (context == 0)
        text = QStringLiteral("No help topic is associated with this item.");
    else if (const THelpTopic* topic = file.Find(context))
        text = TopicMarkdown(*topic, true);
    else
        text = QStringLiteral("Help topic %1 does not exist in \"%2\".")
                   .arg(context)
                   .arg(FileName(path));

    // The old note deletes itself after closing, so the pointer can be given to the new one at
    // once.
    if (popup_)
        popup_->close();
    popup_ = new HelpPopup(OwnerWindow(owner));
    // The link may be clicked long after this call, when the owner is gone; the QPointer then
    // gives null and the dialog opens without an owner. The path is captured by value for the same
    // reason.
    QPointer<QWidget> keptOwner(owner);
    QObject::connect(popup_, &HelpPopup::linkActivated, popup_,
                     [this, path, keptOwner](int linked) { showTopics(path, linked, keptOwner); });
    popup_->ShowAt(text, at);
}

// Uses show() and not exec(), so the call returns at once. The box deletes itself on closing, and
// nobody keeps a pointer to it.
void FileHelpEngine::report(const QString& text, QWidget* owner) {
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Help"), text, QMessageBox::Ok,
                                OwnerWindow(owner));
    box->setObjectName(QStringLiteral("HelpMessage"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->show();
}

} // namespace vantrel::ui
