// The yardstick of the start-time tool: a bare Qt widgets program that shows
// a main window, says so on its output once the window is on the screen,
// and ends.
#include <QApplication>
#include <QMainWindow>
#include <QWindow>
#include <cstdio>

namespace {

class ShownFilter : public QObject {
public:
    explicit ShownFilter(QMainWindow &w) : m_window(w) {}
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Expose && o == m_window.windowHandle() && m_window.windowHandle()->isExposed()) {
            std::printf("main window shown\n");
            std::fflush(stdout);
            QCoreApplication::exit(0);
        }
        return false;
    }

private:
    QMainWindow &m_window;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(800, 600);
    ShownFilter shown(window);
    app.installEventFilter(&shown);
    window.show();
    return app.exec();
}
