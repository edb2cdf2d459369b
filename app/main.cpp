#include "platform/dialogs.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("pelmora4"));
    QApplication::setApplicationDisplayName(QStringLiteral("Quexel 4"));
    qx::dialogs::setApplicationTitle("Quexel 4");

    QMainWindow main;
    main.setObjectName(QStringLiteral("fQXMain"));
    main.setWindowTitle(QStringLiteral("Quexel 4"));
    main.resize(800, 560);
    main.show();
    return app.exec();
}
