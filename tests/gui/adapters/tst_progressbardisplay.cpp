/*
 * Tests ProgressBarDisplay, which writes values and text into a PlainTextProgressBar. Values are
 * rounded and clamped into the bar's range. Text is drawn on one line, with its middle elided when
 * too wide, while text(), the tooltip and the accessible description keep the whole string; an
 * open tooltip of the bar follows new text. DrawnBar exposes the style option the bar paints with,
 * so tests see the drawn text rather than the stored one.
 */
#include "gui/adapters/ProgressBarDisplay.h"

#include "gui/controls/MainWindowControls.h"
#include "gui/controls/PlainTextProgressBar.h"

#include <QAccessible>
#include <QStyleOptionProgressBar>
#include <QToolTip>
#include <QtTest>

#include <limits>

using namespace tessaloop;

namespace {

// The window's bar, with what it hands the style to draw in view.
struct DrawnBar : PlainTextProgressBar {
    // A fixed geometry gives the bar a known width, which the elision test measures against.
    DrawnBar() { setGeometry(fromTwips(120, 7040, 7800, 405)); }

    // initStyleOption fills the same option the bar hands the style when painting, so its text is
    // what appears on screen and can differ from text().
    QStyleOptionProgressBar drawn() const
    {
        QStyleOptionProgressBar option;
        initStyleOption(&option);
        return option;
    }

    QString accessibleDescription() const
    {
        // queryAccessibleInterface takes a non-const object, hence the const_cast; the description
        // comes from the interface a screen reader would use.
        return QAccessible::queryAccessibleInterface(const_cast<DrawnBar*>(this))->text(QAccessible::Description);
    }
};

} // namespace

class TestProgressBarDisplay : public QObject {
    Q_OBJECT
private slots:
    void restsWithItsCaption();
    void valuesRoundIntoTheBar_data();
    void valuesRoundIntoTheBar();
    void shortTextIsDrawnAsGivenOnOneLine_data();
    void shortTextIsDrawnAsGivenOnOneLine();
    void longTextLosesItsMiddleOnlyWhereDrawn();
    void openToolTipFollowsTheText_data();
    void openToolTipFollowsTheText();
};

void TestProgressBarDisplay::restsWithItsCaption()
{
    PlainTextProgressBar bar;
    ProgressBarDisplay display(bar);
    // Before any setText, the bar still shows its caption while the display reports the resting
    // text.
    QCOMPARE(bar.text(), QStringLiteral("Progress Bar"));
    QCOMPARE(display.text(), ProgressDisplay::restingText());
}

void TestProgressBarDisplay::valuesRoundIntoTheBar_data()
{
    QTest::addColumn<double>("asked");
    QTest::addColumn<int>("shown");
    QTest::newRow("fraction down") << 33.3 << 33;
    QTest::newRow("fraction up") << 66.7 << 67;
    QTest::newRow("full") << 100.0 << 100;
    // Values are clamped to the 0–100 range set below and NaN lands on 0; values inside the range
    // round to nearest, so 66.7 becomes 67.
    QTest::newRow("beyond full") << 250.0 << 100;
    QTest::newRow("below empty") << -5.0 << 0;
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 0;
}

void TestProgressBarDisplay::valuesRoundIntoTheBar()
{
    QFETCH(double, asked);
    QFETCH(int, shown);
    PlainTextProgressBar bar;
    bar.setRange(0, 100);
    ProgressBarDisplay display(bar);
    display.setValue(asked);
    QCOMPARE(bar.value(), shown);
    // value() returns the double as given, such as 250 for the beyond-full row rather than the
    // clamped 100 the bar holds; NaN rows skip this comparison.
    if (!qIsNaN(asked))
        QCOMPARE(display.value(), asked); // the join reads back what it set
}

void TestProgressBarDisplay::shortTextIsDrawnAsGivenOnOneLine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("drawn");
    QTest::newRow("percent sign") << "Processing: 100% live.mp3" << "Processing: 100% live.mp3";
    QTest::newRow("format markers") << "Processing: %p %v %m %%.mp3" << "Processing: %p %v %m %%.mp3";
    QTest::newRow("ampersand") << "Processing: Tom & Jerry.mp3" << "Processing: Tom & Jerry.mp3";
    QTest::newRow("empty") << "" << "";
    // Each of \n, \r and U+2028 becomes one space in the drawn text, so \r followed by U+2028
    // leaves two spaces. Format markers and ampersands are drawn literally.
    QTest::newRow("line breaks") << "Processing: new\nline\r\u2028.mp3" << "Processing: new line  .mp3";
}

void TestProgressBarDisplay::shortTextIsDrawnAsGivenOnOneLine()
{
    QFETCH(QString, text);
    DrawnBar bar;
    ProgressBarDisplay display(bar);
    display.setValue(40);
    display.setText(text);
    QTEST(bar.drawn().text, "drawn");
    // The stored text keeps its line breaks; only the drawn copy is flattened.
    QCOMPARE(bar.text(), text);
    QCOMPARE(display.text(), text);
}

// The start and the end of a long name stay in view, on the bar's one line;
// the join reads back what it set, and the tooltip and a screen reader have
// the whole of it.
void TestProgressBarDisplay::longTextLosesItsMiddleOnlyWhereDrawn()
{
    // Eight repeats of the folder name make the text far wider than the bar's fixed width.
    const QString text = QStringLiteral("Processing: /home/someone/Music/")
        + QStringLiteral("A Rather Long Folder/").repeated(8) + QStringLiteral("Track 12 (final).mp3");
    DrawnBar bar;
    ProgressBarDisplay display(bar);
    display.setText(text);

    const QStyleOptionProgressBar drawn = bar.drawn();
    QVERIFY2(drawn.text.startsWith(QStringLiteral("Processing: /home/")), qPrintable(drawn.text));
    QVERIFY2(drawn.text.endsWith(QStringLiteral("Track 12 (final).mp3")), qPrintable(drawn.text));
    // U+2026 is the ellipsis that stands for the dropped middle.
    QVERIFY2(drawn.text.contains(QChar(0x2026)), qPrintable(drawn.text));
    QVERIFY(drawn.fontMetrics.horizontalAdvance(drawn.text) <= bar.width());
    QCOMPARE(display.text(), text);
    QCOMPARE(bar.toolTip(), text);
    QCOMPARE(bar.accessibleDescription(), text);
}

void TestProgressBarDisplay::openToolTipFollowsTheText_data()
{
    QTest::addColumn<bool>("barsOwnToolTip");
    QTest::addColumn<QString>("shownAfter");
    QTest::newRow("the bar's own") << true << "Please wait.. 146";
    QTest::newRow("another one") << false << "Drag and drop files here.";
}

// A tooltip that opened while the bar said "38" says "146" once the bar
// does; a tooltip that is not the bar's keeps its text.
void TestProgressBarDisplay::openToolTipFollowsTheText()
{
    QFETCH(bool, barsOwnToolTip);
    DrawnBar bar;
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    ProgressBarDisplay display(bar);
    display.setText(QStringLiteral("Please wait.. 38"));

    const QPoint at = bar.rect().center();
    if (barsOwnToolTip) {
        // A ToolTip help event makes the bar open its own tooltip, as hovering over it would.
        QHelpEvent hover(QEvent::ToolTip, at, bar.mapToGlobal(at));
        QCoreApplication::sendEvent(&bar, &hover);
    } else {
        // A tooltip opened directly with other text belongs to no bar, so the display must leave
        // it alone.
        QToolTip::showText(bar.mapToGlobal(at), QStringLiteral("Drag and drop files here."));
    }
    QVERIFY(QToolTip::isVisible());
    display.setText(QStringLiteral("Please wait.. 146"));
    // setText must not close the open tooltip; it only updates the text when the tooltip is the
    // bar's own.
    QVERIFY(QToolTip::isVisible());
    QTEST(QToolTip::text(), "shownAfter");
}

QTEST_MAIN(TestProgressBarDisplay)
#include "tst_progressbardisplay.moc"
