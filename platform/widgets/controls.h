// Controls that Qt lacks in the form the windows need.
#pragma once

#include "platform/paintersurface.h"

#include <QImage>
#include <QWidget>

#include <functional>

class QComboBox;
class QLineEdit;
class QString;
class QToolButton;
class QVariant;

namespace qx {

// Mouse button and shift state as the windows' handlers take them:
// button 1 left, 2 right, 4 middle; shift 1 Shift, 2 Ctrl, 4 Alt.
int vbButton(Qt::MouseButtons b);
int vbShift(Qt::KeyboardModifiers m);

// A picture box: keeps what is drawn on it (a persistent image the size of
// the control), offers itself as a drawing surface, and shows a loaded
// picture underneath the drawing. Mouse positions are given in twips.
class PictureBox : public QWidget {
    Q_OBJECT
public:
    explicit PictureBox(QWidget *parent = nullptr);

    // The drawing surface, at the box's current size: a hidden box gets no
    // resize event until shown, so the image follows the size here.
    DrawSurface &surface() { return painterSurface(); }
    PainterSurface &painterSurface();

    void setBackColor(long color);
    long backColor() const { return m_back; }
    // The picture shown under the drawing; clear() keeps it.
    void setPicture(const QImage &picture);
    const QImage &picture() const { return m_picture; }
    // Everything drawn so far, with the picture under it.
    QImage image();
    // Erases the drawing: back colour, then the picture.
    void clear();
    // Scale size in twips.
    double scaleWidth() const;
    double scaleHeight() const;

signals:
    void mouseDown(int button, int shift, double x, double y);
    void mouseMove(int button, int shift, double x, double y);
    void mouseUp(int button, int shift, double x, double y);
    void clicked();
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseMoveEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    void mouseDoubleClickEvent(QMouseEvent *) override;

private:
    void rebuild(bool keep);
    QImage m_image;
    QImage m_picture;
    PainterSurface m_surface;
    long m_back = 0xFFFFFF;
};

// An up-down spinner: arrows only, a value between min and max moved by the
// increment. valueChanged fires exactly when the value changes, whether a
// user clicked or code set it.
class UpDown : public QWidget {
    Q_OBJECT
public:
    explicit UpDown(QWidget *parent = nullptr, Qt::Orientation o = Qt::Vertical);

    void setRange(int min, int max);
    int min() const { return m_min; }
    int max() const { return m_max; }
    void setIncrement(int inc) { m_inc = inc > 0 ? inc : 1; }
    int increment() const { return m_inc; }
    void setWrap(bool w) { m_wrap = w; }
    bool wrap() const { return m_wrap; }
    int value() const { return m_value; }
    // The value one arrow step takes from `value` (direction +1 or -1),
    // for spinners whose steps are not all one increment; unset, the
    // arrows add or take the increment.
    void setStepper(std::function<int(int value, int direction)> stepper) { m_stepper = std::move(stepper); }

public slots:
    void setValue(int v);
    void stepUp();
    void stepDown();

signals:
    void valueChanged(int value);
    void upClicked();
    void downClicked();

protected:
    void resizeEvent(QResizeEvent *) override;

private:
    void layoutArrows();
    Qt::Orientation m_orientation = Qt::Vertical;
    QToolButton *m_up;
    QToolButton *m_down;
    int m_min = 0, m_max = 10, m_inc = 1, m_value = 0;
    bool m_wrap = false;
    std::function<int(int, int)> m_stepper;
};

// An image control: shows a picture (stretched or at its size) and reports
// clicks, double clicks and mouse moves (positions in twips).
class ImageControl : public QWidget {
    Q_OBJECT
public:
    explicit ImageControl(QWidget *parent = nullptr);
    void setPicture(const QImage &picture);
    const QImage &picture() const { return m_picture; }
    void setStretch(bool s);
    bool stretch() const { return m_stretch; }

signals:
    void clicked();
    void doubleClicked();
    void mouseDown(int button, int shift, double x, double y);
    void mouseMove(int button, int shift, double x, double y);
    void mouseUp(int button, int shift, double x, double y);

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseMoveEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    void mouseDoubleClickEvent(QMouseEvent *) override;

private:
    QImage m_picture;
    bool m_stretch = false;
    bool m_pressed = false;
};

// A shape control: a rectangle or oval frame that lets mouse events through.
class ShapeControl : public QWidget {
    Q_OBJECT
public:
    enum Shape { Rectangle = 0, Square = 1, Oval = 2, Circle = 3, RoundedRectangle = 4 };
    explicit ShapeControl(QWidget *parent = nullptr);
    void setShape(Shape s);
    void setBorderColor(long c);
    void setBorderWidth(int px);
    void setBorderStyle(int style); // 0 transparent, 1 solid, 2 dash, 3 dot
    void setFillStyle(int style);   // 0 solid, 1 transparent
    void setFillColor(long c);
    long borderColor() const { return m_borderColor; }
    int borderWidth() const { return m_borderWidth; }
    Shape shape() const { return m_shape; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    Shape m_shape = Rectangle;
    long m_borderColor = 0;
    int m_borderWidth = 1;
    int m_borderStyle = 1;
    int m_fillStyle = 1;
    long m_fillColor = 0xFFFFFF;
};

// Places a control at a position and size given in twips.
void placeTwips(QWidget *w, double left, double top, double width, double height);

// Filling a list selects nothing and runs no handler; the caller selects
// afterwards.
void ClearList(QComboBox *box);
void AddListItem(QComboBox *box, const QString &text, const QVariant &data);
void AddListItem(QComboBox *box, const QString &text);

// Puts a refused entry's box back to the text kept before it, the cursor
// before what followed it. Runs the box's textChanged, not textEdited.
void PutBackText(QLineEdit *box, const QString &kept);

} // namespace qx
