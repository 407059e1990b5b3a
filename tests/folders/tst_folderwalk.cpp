#include "folders/FolderWalk.h"

#include "FolderTree.h"
#include "ScriptedDialogs.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace tessaloop;
using namespace tessaloop::testing;

class TestFolderWalk : public QObject {
    Q_OBJECT
private slots:
    void init();
    void walksLevelByLevel();
    void withoutRecursionAddsFirstLevelOnly();
    void keepsTheWindowAliveWhileWalking();
    void rootFolderGetsNoDoubledSeparator();
    void skipsUnsafeNames_data();
    void skipsUnsafeNames();
    void removesFolderThatIsGone();
    void removesFolderWithoutAccess();
    void symlinkLoopEnds();
    void symlinkedFolderIsWalkedOnce();
    void longPathIsKeptButNotListed();

private:
    QStringList walk(QStringList folders, bool recurse = true)
    {
        GetSubDirectories2016(folders, recurse, m_dialogs);
        return folders;
    }
    QString root() const { return m_tree->path() + QLatin1Char('/'); }

    std::unique_ptr<QTemporaryDir> m_tree;
    ScriptedDialogs m_dialogs;
};

void TestFolderWalk::init()
{
    m_tree = std::make_unique<QTemporaryDir>();
    QVERIFY(m_tree->isValid());
    m_dialogs = {};
}

void TestFolderWalk::walksLevelByLevel()
{
    const QString r = m_tree->path();
    makeFolder(r, QStringLiteral("A/A1/A11"));
    makeFolder(r, QStringLiteral("B/B1"));
    makeFolder(r, QStringLiteral(".hidden"));
    makeFile(r, QStringLiteral("A/file.mp3"));

    QStringList expected{root()};
    QStringList level{root()};
    while (!level.isEmpty()) {
        QStringList next;
        for (const QString& folder : level)
            for (const QString& name : listedSubFolders(folder))
                next.append(folder + name + QLatin1Char('/'));
        expected += next;
        level = next;
    }
    QCOMPARE(expected.size(), 7);
    QCOMPARE(walk({root()}), expected);
    QVERIFY(m_dialogs.messages.isEmpty());
}

void TestFolderWalk::withoutRecursionAddsFirstLevelOnly()
{
    makeFolder(m_tree->path(), QStringLiteral("A/A1"));
    QCOMPARE(walk({root()}, false), (QStringList{root(), root() + QStringLiteral("A/")}));
}

void TestFolderWalk::rootFolderGetsNoDoubledSeparator()
{
    const QStringList folders = walk({QStringLiteral("/")}, false);
    QVERIFY(folders.size() > 1);
    QCOMPARE(folders.first(), QStringLiteral("/"));
    for (const QString& folder : folders.mid(1)) {
        QVERIFY2(folder.startsWith(QLatin1Char('/')) && folder.endsWith(QLatin1Char('/')), qPrintable(folder));
        QVERIFY2(!folder.contains(QStringLiteral("//")), qPrintable(folder));
    }
}

void TestFolderWalk::keepsTheWindowAliveWhileWalking()
{
    makeFolder(m_tree->path(), QStringLiteral("A/A1"));
    makeFolder(m_tree->path(), QStringLiteral("B"));
    int ticks = 0;
    QTimer ticker;
    ticker.setInterval(0);
    connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start();
    walk({root()});
    QVERIFY(ticks >= 4); // once per folder listed at the least
}

void TestFolderWalk::skipsUnsafeNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("control code 1") << QStringLiteral("bad\x01name");
    QTest::newRow("tab") << QStringLiteral("bad\tname");
    QTest::newRow("code 127") << QStringLiteral("bad\x7fname");
    QTest::newRow("code 133") << QStringLiteral("bad\u0085name");
    QTest::newRow("question mark") << QStringLiteral("why?");
}

void TestFolderWalk::skipsUnsafeNames()
{
    QFETCH(QString, name);
    makeFolder(m_tree->path(), name + QStringLiteral("/below"));
    makeFolder(m_tree->path(), QStringLiteral("fine"));
    QCOMPARE(walk({root()}), (QStringList{root(), root() + QStringLiteral("fine/")}));
}

void TestFolderWalk::removesFolderThatIsGone()
{
    makeFolder(m_tree->path(), QStringLiteral("A"));
    const QString gone = root() + QStringLiteral("gone/");
    QCOMPARE(walk({gone, root()}), (QStringList{root(), root() + QStringLiteral("A/")}));
    QVERIFY(m_dialogs.messages.isEmpty());
}

void TestFolderWalk::removesFolderWithoutAccess()
{
    const QString locked = makeFolder(m_tree->path(), QStringLiteral("locked"));
    makeFolder(m_tree->path(), QStringLiteral("locked/inner"));
    makeFolder(m_tree->path(), QStringLiteral("open"));
    QFile::setPermissions(locked, {});
    const auto restore = qScopeGuard([&] {
        QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });
    if (QFileInfo(locked).isReadable())
        QSKIP("running with rights that ignore folder permissions");

    QCOMPARE(walk({root()}), (QStringList{root(), root() + QStringLiteral("open/")}));
    QCOMPARE(walk({root() + QStringLiteral("locked/")}), QStringList());
}

void TestFolderWalk::symlinkLoopEnds()
{
    makeFolder(m_tree->path(), QStringLiteral("A"));
    QVERIFY(QFile::link(m_tree->path(), root() + QStringLiteral("A/back")));
    QVERIFY(QFile::link(root() + QStringLiteral("A"), root() + QStringLiteral("A/self")));
    QCOMPARE(walk({root()}), (QStringList{root(), root() + QStringLiteral("A/")}));
}

void TestFolderWalk::symlinkedFolderIsWalkedOnce()
{
    QTemporaryDir outside;
    makeFolder(outside.path(), QStringLiteral("deep"));
    QVERIFY(QFile::link(outside.path(), root() + QStringLiteral("first")));
    QVERIFY(QFile::link(outside.path(), root() + QStringLiteral("second")));

    const QStringList folders = walk({root()});
    QCOMPARE(folders.size(), 3);
    const QString linked = folders.at(1);
    QVERIFY(linked == root() + QStringLiteral("first/") || linked == root() + QStringLiteral("second/"));
    QCOMPARE(folders.at(2), linked + QStringLiteral("deep/"));
}

void TestFolderWalk::longPathIsKeptButNotListed()
{
    QString relative;
    while (root().size() + relative.size() < 270)
        relative += QStringLiteral("abcdefghijklmnopqrstuvwxyz/");
    makeFolder(m_tree->path(), relative + QStringLiteral("below"));
    const QString longFolder = root() + relative;
    QVERIFY(longFolder.size() >= 260);
    QCOMPARE(walk({longFolder}), QStringList{longFolder});
}

QTEST_GUILESS_MAIN(TestFolderWalk)
#include "tst_folderwalk.moc"
