/*
 * Checks how a drop is accepted and how its contents reach the file list. acceptsDrop decides from
 * the mime data alone and takes only local file URLs. droppedPaths turns the URLs into paths, and
 * addDropped appends them in the order dropped: files as they are, and folders walked for their
 * files.
 */
#include "filelist/DroppedFiles.h"
#include "filelist/FileList.h"

#include "../folders/FolderTree.h"
#include "ScriptedDialogs.h"

#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

using namespace tessaloop;
using namespace tessaloop::testing;

class TestDroppedFiles : public QObject {
    Q_OBJECT
private slots:
    void acceptsOnlyLocalFiles_data();
    void acceptsOnlyLocalFiles();
    void filesAreAppendedAsTheyAre();
    void twoFoldersAreAddedInTurn();

private:
    // Shared by all the tests; they queue no answers in it.
    ScriptedDialogs m_dialogs;
};

void TestDroppedFiles::acceptsOnlyLocalFiles_data()
{
    QTest::addColumn<QList<QUrl>>("urls");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    // A local file URL is accepted.
    QTest::newRow("files") << QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/m/a.mp3"))} << QString() << true;
    // Text alone is refused, even when it reads as a path.
    QTest::newRow("plain text") << QList<QUrl>{} << QStringLiteral("/m/a.mp3") << false;
    // A URL that is not a local file is refused.
    QTest::newRow("web link") << QList<QUrl>{QUrl(QStringLiteral("https://example.org/a.mp3"))} << QString() << false;
}

void TestDroppedFiles::acceptsOnlyLocalFiles()
{
    QFETCH(QList<QUrl>, urls);
    QFETCH(QString, text);
    QMimeData data;
    if (!urls.isEmpty())
        data.setUrls(urls);
    if (!text.isEmpty())
        data.setText(text);
    QTEST(acceptsDrop(data), "accepted");
}

void TestDroppedFiles::filesAreAppendedAsTheyAre()
{
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/m/notes.txt")),
                  QUrl(QStringLiteral("https://example.org/x.mp3")),
                  QUrl::fromLocalFile(QStringLiteral("/m/~gone.mp3"))});
    FileList list;
    list.append(QStringLiteral("/m/notes.txt"));
    // The web link is dropped. The text file is appended although it is not an MP3 and is already
    // in the list, and the "~" file is appended although nothing creates it.
    addDropped(list, droppedPaths(data), m_dialogs);
    QCOMPARE(list.texts(), (QStringList{QStringLiteral("/m/notes.txt"), QStringLiteral("/m/notes.txt"),
                                        QStringLiteral("/m/~gone.mp3")}));
}

void TestDroppedFiles::twoFoldersAreAddedInTurn()
{
    QTemporaryDir tree;
    const QString first = makeFolder(tree.path(), QStringLiteral("first"));
    const QString second = makeFolder(tree.path(), QStringLiteral("second"));
    const QString a = makeFile(first, QStringLiteral("a.txt"));
    const QString b = makeFile(makeFolder(first, QStringLiteral("sub")), QStringLiteral("b"));
    makeFile(first, QStringLiteral("~lock.mp3"));
    makeFile(first, QStringLiteral(".hidden.mp3"));
    const QString c = makeFile(second, QStringLiteral("c.mp3"));

    QMimeData data;
    // The second folder is dropped first, and with a trailing slash, so its file comes first and
    // the slash does not stop the walk.
    data.setUrls({QUrl::fromLocalFile(second + QLatin1Char('/')), QUrl::fromLocalFile(first)});
    FileList list;
    addDropped(list, droppedPaths(data), m_dialogs);
    // A dropped folder yields all its files whatever their extension, with its own files before
    // its sub-folder's. Names starting with "~" or "." are left out.
    QCOMPARE(list.texts(), (QStringList{c, a, b}));
}

QTEST_GUILESS_MAIN(TestDroppedFiles)
#include "tst_droppedfiles.moc"
