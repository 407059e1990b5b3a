// A bus that takes connections and never answers, for the end-to-end test
// of the desktop's bus: listens at the socket path it is given, prints
// "ready", then "said <bytes, %-escaped>" for each connection once the
// other side has closed it, until it is ended.
#include "FakeBus.h"

#include <QCoreApplication>

#include <cstdio>

using tessaloop::testing::FakeBus;

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: fakebus_helper <socket path>\n", stderr);
        return 2;
    }
    FakeBus bus;
    bus.onClosed = [](const QByteArray& said) {
        std::printf("said %s\n", said.toPercentEncoding().constData());
        std::fflush(stdout);
    };
    if (!bus.listen(FakeBus::Kind::Path, QString::fromLocal8Bit(argv[1])))
        return 1;
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}
