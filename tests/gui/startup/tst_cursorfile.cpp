/*
 * Checks the pointer and icon pictures the build places beside the program, and the reading of a
 * cursor file by loadCursorFile. Every path comes from TESSALOOP_PROGRAM_DIR, so the tests read
 * the very files the build left there. The hand pointer must load as a 32 by 32 bitmap cursor with
 * its hot spot at (10, 1). The broken-file rows are cut from that same good file and written to a
 * temporary folder under the real name; each must make loadCursorFile throw StepFailure, as must a
 * file that was never written.
 */
#include "gui/startup/CursorFile.h"

#include "common/Steps.h"

#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <QtTest>

using namespace tessaloop;

namespace {

QString besideProgram(const char* name)
{
    return QStringLiteral(TESSALOOP_PROGRAM_DIR "/") + QLatin1String(name);
}

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    // An unreadable file gives an empty array, not an error; should HAND-M.CUR be absent, every
    // row cut from it is empty too and still expects a failure.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The pointer and icon files that the build draws beside the program, and
// the reading of a cursor file with its hot spot.
class TestCursorFile : public QObject {
    Q_OBJECT
private slots:
    void handPointerHasItsHotSpot();
    void iconFilesAreReadable_data();
    void iconFilesAreReadable();
    void brokenCursorFilesFail_data();
    void brokenCursorFilesFail();
};

void TestCursorFile::handPointerHasItsHotSpot()
{
    const QCursor hand = loadCursorFile(besideProgram("HAND-M.CUR"));
    QCOMPARE(hand.shape(), Qt::BitmapCursor);
    QCOMPARE(hand.pixmap().size(), QSize(32, 32));
    QCOMPARE(hand.hotSpot(), QPoint(10, 1));
    // The fingertip under the hot spot is drawn, the corner is see-through.
    const QImage picture = hand.pixmap().toImage();
    QVERIFY(qAlpha(picture.pixel(10, 2)) > 0);
    // The top right corner pixel must be fully transparent, so a picture loaded without its
    // transparency fails here.
    QCOMPARE(qAlpha(picture.pixel(31, 0)), 0);
}

void TestCursorFile::iconFilesAreReadable_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("pictures");
    QTest::addColumn<QSize>("firstSize");
    QTest::newRow("drag pointer") << besideProgram("drag.ico") << 1 << QSize(32, 32);
    QTest::newRow("application icon") << besideProgram("tessaloop.ico") << 5 << QSize(16, 16);
    QTest::newRow("window icon") << besideProgram("tessaloop.png") << 1 << QSize(256, 256);
}

void TestCursorFile::iconFilesAreReadable()
{
    QFETCH(QString, path);
    QFETCH(int, pictures);
    QFETCH(QSize, firstSize);
    QImageReader reader(path);
    // The count must match exactly, so the five-picture application icon fails if it gains or
    // loses a size.
    QCOMPARE(reader.imageCount(), pictures);
    const QImage first = reader.read();
    QVERIFY2(!first.isNull(), qPrintable(reader.errorString()));
    QCOMPARE(first.size(), firstSize);
    QVERIFY(first.hasAlphaChannel());
}

void TestCursorFile::brokenCursorFilesFail_data()
{
    const QByteArray good = bytesOf(besideProgram("HAND-M.CUR"));
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("cut after the header") << good.left(22);
    QTest::newRow("cut in the picture") << good.left(200);
    QTest::newRow("an icon, not a cursor") << bytesOf(besideProgram("drag.ico"));
    QTest::newRow("text") << QByteArray("not a cursor at all, just some words");
}

void TestCursorFile::brokenCursorFilesFail()
{
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("HAND-M.CUR"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    QVERIFY_THROWS_EXCEPTION(StepFailure, loadCursorFile(path));
    QVERIFY_THROWS_EXCEPTION(StepFailure, loadCursorFile(dir.filePath(QStringLiteral("absent.cur"))));
}

QTEST_MAIN(TestCursorFile)
#include "tst_cursorfile.moc"
