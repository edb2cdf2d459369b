// Input held during busy work, and where it goes once the work is over.
#include "platform/widgets/busyyield.h"
#include "tests/common/postedinput.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

namespace qx {
namespace {

void postTyped(QWidget *w, Qt::Key key, const QString &text)
{
    QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
    QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
}

// During busy work the player clicks a button that opens a modal window
// (Save As), types, and clicks elsewhere in the window under it. Held
// until the work ends, the keys reach the modal window, the click under it
// is dropped: nothing reaches the window under the modal one, not even
// after it has closed.
TEST(HeldInput, InputBehindAClickThatOpensAModalWindowNeverReachesTheWindowUnderIt)
{
    QWidget window;
    window.resize(300, 200);
    auto *typed = new QLineEdit(&window);
    typed->setGeometry(10, 10, 200, 30);
    auto *saveAs = new QPushButton(QStringLiteral("Save As"), &window);
    saveAs->setGeometry(10, 50, 100, 30);
    auto *other = new QPushButton(QStringLiteral("Other"), &window);
    other->setGeometry(10, 90, 100, 30);
    window.show();
    typed->setFocus();
    int otherClicks = 0;
    QObject::connect(other, &QPushButton::clicked, [&] { ++otherClicks; });
    bool opened = false;
    bool closed = false;
    QString inDialog;
    QObject::connect(saveAs, &QPushButton::clicked, [&] {
        QDialog dialog(&window);
        auto *name = new QLineEdit(&dialog);
        name->setFocus();
        opened = true;
        // The dialog stays until the keys behind the click have had their
        // chance (bounded).
        QElapsedTimer waited;
        waited.start();
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (name->text().size() >= 2 || waited.elapsed() > 3000)
                dialog.reject();
        });
        poll.start(10);
        dialog.exec();
        inDialog = name->text();
        closed = true;
    });
    {
        const BusyRun run(&window);
        test::postClick(saveAs);
        postTyped(typed, Qt::Key_A, QStringLiteral("a"));
        postTyped(typed, Qt::Key_B, QStringLiteral("b"));
        test::postClick(other);
        for (int k = 0; k < 5; ++k)
            YieldWithoutInput();
        EXPECT_FALSE(opened); // held while the work lasts
    }
    QElapsedTimer t;
    t.start();
    while (!closed && t.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    for (int k = 0; k < 20; ++k)
        QCoreApplication::processEvents();
    ASSERT_TRUE(closed);
    EXPECT_EQ(inDialog, QStringLiteral("ab"));
    EXPECT_EQ(typed->text(), QString());
    EXPECT_EQ(otherClicks, 0);
}

// Held input with no modal window in the way reaches its widgets in order.
TEST(HeldInput, InputHeldDuringWorkReachesItsWidgetsInOrderAfterIt)
{
    QWidget window;
    auto *typed = new QLineEdit(&window);
    auto *button = new QPushButton(QStringLiteral("Go"), &window);
    button->setGeometry(10, 50, 100, 30);
    window.show();
    typed->setFocus();
    QString atClick;
    QObject::connect(button, &QPushButton::clicked, [&] { atClick = typed->text(); });
    {
        const BusyRun run(&window);
        postTyped(typed, Qt::Key_A, QStringLiteral("a"));
        test::postClick(button);
        postTyped(typed, Qt::Key_B, QStringLiteral("b"));
        for (int k = 0; k < 5; ++k)
            YieldWithoutInput();
        EXPECT_EQ(typed->text(), QString());
    }
    for (int k = 0; k < 20; ++k)
        QCoreApplication::processEvents();
    EXPECT_EQ(atClick, QStringLiteral("a"));
    EXPECT_EQ(typed->text(), QStringLiteral("ab"));
}

// A close of the run's window during the run is refused and done after it;
// what the run reads of it says so, also when the run is const.
TEST(HeldInput, ACloseDuringAConstRunIsSeenAndDoneAfterIt)
{
    auto *window = new QWidget;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    QPointer<QWidget> alive(window);
    {
        const BusyRun run(window);
        EXPECT_FALSE(run.closeRequested());
        QCoreApplication::postEvent(window->windowHandle(), new QCloseEvent);
        for (int k = 0; k < 5 && !run.closeRequested(); ++k)
            run.yield();
        EXPECT_TRUE(run.closeRequested());
        EXPECT_TRUE(window->isVisible());
    }
    for (int k = 0; k < 20 && alive; ++k) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(alive.isNull());
}

} // namespace
} // namespace qx
