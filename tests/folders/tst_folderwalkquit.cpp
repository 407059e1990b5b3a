#include "folders/FolderWalk.h"

#include "FolderTree.h"
#include "ScriptedDialogs.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace tessaloop;
using namespace tessaloop::testing;

// Its own program: a quit ends every later event loop of the process.
class TestFolderWalkQuit : public QObject {
    Q_OBJECT
private slots:
    void quitDuringWalkEndsIt();
};

void TestFolderWalkQuit::quitDuringWalkEndsIt()
{
    QTemporaryDir tree;
    for (int i = 0; i < 20; ++i)
        makeFolder(tree.path(), QStringLiteral("F%1/G/H").arg(i));
    // The window closes while the walk pumps its first events.
    QTimer::singleShot(0, [] {
        QEvent quit(QEvent::Quit);
        QCoreApplication::sendEvent(QCoreApplication::instance(), &quit);
    });

    ScriptedDialogs dialogs;
    QStringList folders{tree.path() + QLatin1Char('/')};
    collectSubfolders(folders, true, dialogs);

    QCOMPARE(folders, QStringList{tree.path() + QLatin1Char('/')});
    QVERIFY(dialogs.messages.isEmpty());
}

QTEST_GUILESS_MAIN(TestFolderWalkQuit)
#include "tst_folderwalkquit.moc"
