// The drop-down lists build their pop-up when it first opens, not when their
// font is set or they are made editable; opened, the pop-up is the one a
// plain combo box set up the same way shows.

#include <QAbstractItemView>
#include <QComboBox>
#include <QFrame>
#include <QImage>
#include <QtTest>

#include <functional>

#include "ui/controls.h"
#include "ui/widgets/fonts.h"

using vantrel::ui::DropDownList;
using vantrel::ui::LucidaConsole;

namespace {

using Setup = std::function<void(QComboBox&)>;

const QStringList Entries{QStringLiteral("128 Kb/s - MPEG-1 Layer II"),
                          QStringLiteral("192 Kb/s - Dolby 1.0"),
                          QStringLiteral("448 Kb/s - Dolby 5.1"), QStringLiteral("PCM")};

QAbstractItemView* PopUpView(const QComboBox& list) {
    return list.findChild<QAbstractItemView*>();
}

// What an open pop-up shows and how it behaves, for comparing two of them.
struct TPopUp {
    QString Font;
    QString Delegate;
    int FrameStyle = 0;
    int LineWidth = 0;
    Qt::ScrollBarPolicy Scrolling = Qt::ScrollBarAsNeeded;
    bool Tracking = false;
    QSize Size;
    QImage Picture;
};

TPopUp Opened(QComboBox& list) {
    list.showPopup();
    QAbstractItemView* view = list.view();
    TPopUp p;
    if (!QTest::qWaitForWindowExposed(view->window()))
        return p;
    const auto* frame = qobject_cast<const QFrame*>(view->parentWidget());
    p.Font = view->font().toString();
    p.Delegate = QString::fromLatin1(view->itemDelegate()->metaObject()->className());
    p.FrameStyle = frame ? frame->frameStyle() : -1;
    p.LineWidth = frame ? frame->lineWidth() : -1;
    p.Scrolling = view->verticalScrollBarPolicy();
    p.Tracking = view->hasMouseTracking();
    p.Size = view->window()->size();
    p.Picture = view->grab().toImage();
    list.hidePopup();
    return p;
}

} // namespace

class DropDownListTest : public QObject {
    Q_OBJECT

private slots:
    void opensAsAPlainComboBoxDoes_data() {
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<bool>("builtAtOnce");
        const auto mono = [](QComboBox& l) { l.setFont(LucidaConsole(12)); };
        const auto editable = [](QComboBox& l) {
            if (auto* list = dynamic_cast<DropDownList*>(&l))
                list->makeEditable();
            else
                l.setEditable(true);
        };
        QTest::newRow("target list: its own font") << Setup(mono) << false;
        QTest::newRow("audio list: its own font, editable") << Setup([=](QComboBox& l) {
            mono(l);
            editable(l);
        }) << false;
        // Once the size hint was taken, a new font must reach the list's
        // own handling, which also forgets the hint.
        QTest::newRow("font after the size hint") << Setup([=](QComboBox& l) {
            (void)l.sizeHint();
            mono(l);
        }) << true;
        // A pop-up already built gets a later font handed to it.
        QTest::newRow("font after the pop-up") << Setup([=](QComboBox& l) {
            (void)l.view();
            mono(l);
        }) << true;
    }

    void opensAsAPlainComboBoxDoes() {
        QFETCH(Setup, setup);
        QFETCH(bool, builtAtOnce);
        QWidget window;
        auto* ours = new DropDownList(&window);
        auto* plain = new QComboBox(&window);
        ours->setGeometry(10, 10, 150, 21);
        plain->setGeometry(10, 40, 150, 21);
        for (QComboBox* l : {static_cast<QComboBox*>(ours), plain}) {
            l->addItems(Entries);
            setup(*l);
        }
        window.resize(200, 80);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(PopUpView(*ours) != nullptr, builtAtOnce);
        QCOMPARE(ours->sizeHint(), plain->sizeHint());
        const TPopUp a = Opened(*ours);
        const TPopUp b = Opened(*plain);
        QVERIFY(!a.Picture.isNull());
        QCOMPARE(a.Font, b.Font);
        QCOMPARE(a.Delegate, b.Delegate);
        QCOMPARE(a.FrameStyle, b.FrameStyle);
        QCOMPARE(a.LineWidth, b.LineWidth);
        QCOMPARE(a.Scrolling, b.Scrolling);
        QCOMPARE(a.Tracking, b.Tracking);
        QCOMPARE(a.Size, b.Size);
        QCOMPARE(a.Picture, b.Picture);
    }
};

QTEST_MAIN(DropDownListTest)
#include "drop_down_list_test.moc"
