/*
 * Checks the adapter that drives a plain text progress bar. It leaves the bar's own caption in
 * place while it reports the resting text. It rounds and clamps fractional values into the bar's
 * integer range while reading back the value it was asked for. It passes any text through to the
 * bar unaltered. Each case builds a fresh bar and wraps it, so the cases share no state.
 */
#include "app/ProgressBarDisplay.h"

#include "app/PlainTextProgressBar.h"

#include <QtTest>

#include <limits>

using namespace tessaloop;

class TestProgressBarDisplay : public QObject {
    Q_OBJECT
private slots:
    void restsWithItsCaption();
    void valuesRoundIntoTheBar_data();
    void valuesRoundIntoTheBar();
    void textIsDrawnAsGiven_data();
    void textIsDrawnAsGiven();
};

void TestProgressBarDisplay::restsWithItsCaption()
{
    PlainTextProgressBar bar;
    ProgressBarDisplay display(bar);
    QCOMPARE(bar.text(), QStringLiteral("Progress Bar"));
    QCOMPARE(display.text(), ProgressDisplay::restingText());
}

void TestProgressBarDisplay::valuesRoundIntoTheBar_data()
{
    QTest::addColumn<double>("asked");
    QTest::addColumn<int>("shown");
    QTest::newRow("fraction down") << 33.3 << 33;
    // 66.7 must show as 67, so the value is rounded to the nearest integer and not truncated, as
    // the 33.3 row alone would allow.
    QTest::newRow("fraction up") << 66.7 << 67;
    QTest::newRow("full") << 100.0 << 100;
    // Values outside the range set below are clamped to its ends: 250 shows as 100 and -5 as 0.
    QTest::newRow("beyond full") << 250.0 << 100;
    QTest::newRow("below empty") << -5.0 << 0;
    // NaN has no integer value, so the bar must land on the bottom of its range, 0.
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
    // NaN never compares equal to itself, so this read-back check can only run for the other rows.
    if (!qIsNaN(asked))
        QCOMPARE(display.value(), asked); // the join reads back what it set
}

void TestProgressBarDisplay::textIsDrawnAsGiven_data()
{
    QTest::addColumn<QString>("text");
    // Percent signs, format markers and an ampersand must reach the bar character for character,
    // with none of them expanded or treated as a mnemonic.
    QTest::newRow("percent sign") << "Processing: 100% live.mp3";
    QTest::newRow("format markers") << "Processing: %p %v %m %%.mp3";
    QTest::newRow("ampersand") << "Processing: Tom & Jerry.mp3";
    QTest::newRow("empty") << "";
}

void TestProgressBarDisplay::textIsDrawnAsGiven()
{
    QFETCH(QString, text);
    PlainTextProgressBar bar;
    ProgressBarDisplay display(bar);
    // A value is set first, so the text is checked while the bar is part-way and not only at rest.
    display.setValue(40);
    display.setText(text);
    QCOMPARE(bar.text(), text);
    QCOMPARE(display.text(), text);
}

QTEST_MAIN(TestProgressBarDisplay)
#include "tst_progressbardisplay.moc"
