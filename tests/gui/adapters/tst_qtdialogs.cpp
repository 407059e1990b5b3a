/*
 * Tests QtDialogs, the Qt-widget side of UserDialogs. displayText turns carriage returns into line
 * feeds, and showMessage, askYesNo and askText open modal boxes whose title, text, icon and parent
 * are checked. Each modal test arms a zero-delay timer before opening the dialog. The timer fires
 * inside the dialog's event loop, reads the active modal widget and closes it with a button or
 * accept, so the blocking call returns.
 */
#include "gui/adapters/QtDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

using namespace tessaloop;

class TestQtDialogs : public QObject {
    Q_OBJECT
private slots:
    void lineEndsShowAsLineBreaks_data();
    void lineEndsShowAsLineBreaks();
    void messageBoxTitleAndText_data();
    void messageBoxTitleAndText();
    void questionHasNoIcon();
    void promptShowsItsLineBreaks();
};

void TestQtDialogs::lineEndsShowAsLineBreaks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    // A CR LF pair becomes one line feed and each lone CR becomes one too, so the doubled CR gives
    // an empty line.
    QTest::newRow("report") << "Overflow\r\nin X at line 100\r\rPlease email"
                            << "Overflow\nin X at line 100\n\nPlease email";
    QTest::newRow("plain") << "Done." << "Done.";
    QTest::newRow("line feeds kept") << "a\nb" << "a\nb";
}

void TestQtDialogs::lineEndsShowAsLineBreaks()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(QtDialogs::displayText(text), shown);
}

void TestQtDialogs::messageBoxTitleAndText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("shownTitle");
    QTest::addColumn<int>("icon");
    // An empty title falls back to the application title set on the dialogs.
    QTest::newRow("application title") << "Done." << "" << "Tessaloop" << int(QMessageBox::NoIcon);
    // The markup must show as typed, which the plain-text format checked below ensures.
    QTest::newRow("own title, warning") << "<b>x</b>\r\ny" << "Application Error" << "Application Error"
                                        << int(QMessageBox::Warning);
}

// A box as narrow as "Done." would show its title cut to "." in the title
// bar, beside the window manager's buttons: the box makes room for it.
void TestQtDialogs::messageBoxTitleAndText()
{
    QFETCH(QString, text);
    QFETCH(QString, title);
    QFETCH(QString, shownTitle);
    QFETCH(int, icon);

    QWidget window;
    window.show();
    QtDialogs dialogs;
    dialogs.setParentWindow(&window);
    dialogs.setApplicationTitle(QStringLiteral("Tessaloop"));

    QString seenTitle;
    QString seenText;
    int seenIcon = -1;
    int roomBesideTitle = 0;
    bool modalToWindow = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        seenTitle = box->windowTitle();
        seenText = box->text();
        seenIcon = box->icon();
        // This is the room left in the box's width beside the title text, which must be at least
        // 150 pixels.
        roomBesideTitle = box->width() - box->fontMetrics().horizontalAdvance(seenTitle);
        modalToWindow = box->parentWidget() == &window && box->textFormat() == Qt::PlainText;
        // Clicking Ok ends the modal loop, so showMessage returns and the checks below can run.
        box->button(QMessageBox::Ok)->click();
    });
    dialogs.showMessage(text, icon == QMessageBox::Warning ? UserDialogs::Icon::Warning : UserDialogs::Icon::None,
                        title);
    QCOMPARE(seenTitle, shownTitle);
    QCOMPARE(seenText, QtDialogs::displayText(text));
    QCOMPARE(seenIcon, icon);
    QVERIFY2(roomBesideTitle >= 150, qPrintable(QString::number(roomBesideTitle)));
    QVERIFY(modalToWindow);
}

void TestQtDialogs::questionHasNoIcon()
{
    QtDialogs dialogs;
    int seenIcon = -1;
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            seenIcon = box->icon();
            box->button(QMessageBox::Yes)->click();
        }
    });
    // Yes was clicked, so askYesNo returns true.
    QVERIFY(dialogs.askYesNo(QStringLiteral("Open the folder?")));
    QCOMPARE(seenIcon, int(QMessageBox::NoIcon));
}

void TestQtDialogs::promptShowsItsLineBreaks()
{
    QtDialogs dialogs;
    QString seenLabel;
    QTimer::singleShot(0, [&] {
        if (auto* input = qobject_cast<QInputDialog*>(QApplication::activeModalWidget())) {
            seenLabel = input->labelText();
            // Accepting without typing keeps the preset text, so the answer is mp3.
            input->accept();
        }
    });
    const auto answer = dialogs.askText(QStringLiteral("Enter:\r\r(* for all)"), QStringLiteral("mp3"));
    QCOMPARE(answer, std::optional<QString>(QStringLiteral("mp3")));
    QCOMPARE(seenLabel, QStringLiteral("Enter:\n\n(* for all)"));
}

QTEST_MAIN(TestQtDialogs)
#include "tst_qtdialogs.moc"
