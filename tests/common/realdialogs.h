// Driving the real dialogs a command shows, as a player ends them: a
// zero-interval poll finds each one once it is up and hands it over.
#pragma once

#include <QApplication>
#include <QCloseEvent>
#include <QAbstractButton>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <functional>
#include <type_traits>
#include <vector>

namespace qx::test {

// Escape typed where the dialog's focus is, as the player types it.
inline void PressEscape(QWidget &dialog)
{
    QWidget *focus = dialog.focusWidget();
    QTest::keyClick(focus ? focus : &dialog, Qt::Key_Escape);
}

// The window system's close of the dialog's window: its close box.
inline void ClickCloseBox(QWidget &dialog)
{
    QCloseEvent close;
    QCoreApplication::sendEvent(dialog.windowHandle(), &close);
}

// Clicks the dialog's button of a role in its button box (Cancel for
// RejectRole; OK, Open, Save or Print for AcceptRole).
inline bool ClickButton(QDialog &dialog, QDialogButtonBox::ButtonRole role)
{
    for (QDialogButtonBox *box : dialog.findChildren<QDialogButtonBox *>())
        for (QAbstractButton *b : box->buttons())
            if (box->buttonRole(b) == role && b->isVisible()) {
                b->click();
                return true;
            }
    return false;
}

// The ways a player ends a dialog: three that cancel, and its own
// accepting button.
struct DialogEnd {
    const char *what;
    void (*end)(QDialog &);
    bool accepts;
};
inline const std::vector<DialogEnd> &DialogEnds()
{
    static const std::vector<DialogEnd> ends{
        {"Escape", [](QDialog &d) { PressEscape(d); }, false},
        {"close box", [](QDialog &d) { ClickCloseBox(d); }, false},
        {"Cancel", [](QDialog &d) { ClickButton(d, QDialogButtonBox::RejectRole); }, false},
        {"accept", [](QDialog &d) { ClickButton(d, QDialogButtonBox::AcceptRole); }, true},
    };
    return ends;
}

// What a run of AnswerWhileRunning saw.
struct DialogsAnswered {
    int shown = 0;
    // Dialogs still up after their answer: rejected by the poll so that the
    // run cannot hang, and counted as a fault.
    int leftOpen = 0;
};

// Runs `command`. Each dialog D that shows meanwhile is handed to `answer`
// once, with its number (0 for the first), and must be ended by it.
template <class D>
DialogsAnswered AnswerWhileRunning(const std::function<void(D &, int)> &answer, const std::function<void()> &command)
{
    static_assert(std::is_base_of_v<QDialog, D>);
    DialogsAnswered seen;
    QPointer<D> last;
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            auto *d = dynamic_cast<D *>(top); // D need not declare Q_OBJECT
            if (!d || !d->isVisible())
                continue;
            if (d == last) {
                ++seen.leftOpen;
                d->reject();
                return;
            }
            last = d;
            answer(*d, seen.shown++);
            return;
        }
    });
    poll.start();
    command();
    return seen;
}

} // namespace qx::test
