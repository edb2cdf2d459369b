/*
 * Qt widgets that act as the program's form controls: a picture box drawing into a backing image
 * through a painter surface, an arrow pair holding a clamped integer, an image display and a drawn
 * shape. Mouse input is reported as button and shift bit masks, with positions in twips at the
 * screen's dpi. Free helpers place widgets in twips and refill combo boxes and line edits without
 * firing their signals.
 */
#include "platform/widgets/controls.h"

#include "platform/twips.h"

#include <QSignalBlocker>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

#include <algorithm>

namespace qx {

// Left 1, right 2, middle 4, so left plus middle gives 5. Press and release pass the one button
// that changed, while move passes every button held.
int vbButton(Qt::MouseButtons b)
{
    int v = 0;
    if (b & Qt::LeftButton)
        v |= 1;
    if (b & Qt::RightButton)
        v |= 2;
    if (b & Qt::MiddleButton)
        v |= 4;
    return v;
}

// Shift 1, Control 2, Alt 4, so Ctrl+Shift gives 3.
int vbShift(Qt::KeyboardModifiers m)
{
    int v = 0;
    if (m & Qt::ShiftModifier)
        v |= 1;
    if (m & Qt::ControlModifier)
        v |= 2;
    if (m & Qt::AltModifier)
        v |= 4;
    return v;
}

// ---- PictureBox ----

PictureBox::PictureBox(QWidget *parent) : QWidget(parent)
{
    // paintEvent draws the whole backing image, so Qt need not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    rebuild(false);
}

void PictureBox::rebuild(bool keep)
{
    // Flushed before the current image is copied into the new one and the device is swapped.
    m_surface.flush();
    // Before the first layout the size is empty, and a 1x1 image keeps m_image from being null.
    const QSize sz = size().isValid() && !size().isEmpty() ? size() : QSize(1, 1);
    QImage img(sz, QImage::Format_RGB32);
    const double dpi = screenDpi();
    // At 96 dpi this is 96 / 0.0254 ≈ 3779.5, stored as 3780 dots per metre.
    img.setDotsPerMeterX(static_cast<int>(std::lround(dpi / 0.0254)));
    img.setDotsPerMeterY(static_cast<int>(std::lround(dpi / 0.0254)));
    // Layers: back colour, then the picture, then, when kept, the old drawing at the top-left, so
    // growing keeps it in place and shrinking crops it.
    img.fill(vbColor(m_back));
    {
        QPainter p(&img);
        if (!m_picture.isNull())
            p.drawImage(0, 0, m_picture);
        if (keep && !m_image.isNull())
            p.drawImage(0, 0, m_image);
    }
    m_image = img;
    // The device is set again because m_image is a new image each time.
    m_surface.setDevice(&m_image);
}

PainterSurface &PictureBox::painterSurface()
{
    // Catches a resize that has not reached resizeEvent yet; an empty widget keeps its old image.
    if (!size().isEmpty() && m_image.size() != size())
        rebuild(true);
    return m_surface;
}

void PictureBox::setBackColor(long color)
{
    m_back = color;
    // Changing the back colour or picture drops what was drawn, because clear rebuilds without
    // keeping.
    clear();
}

void PictureBox::setPicture(const QImage &picture)
{
    m_picture = picture;
    clear();
}

QImage PictureBox::image()
{
    // Flushed first so the copy returned holds everything drawn so far.
    m_surface.flush();
    return m_image;
}

void PictureBox::clear()
{
    rebuild(false);
    // The current position returns to the top-left, and update schedules a repaint.
    m_surface.setCurrentX(0);
    m_surface.setCurrentY(0);
    update();
}

double PictureBox::scaleWidth() const
{
    // 200 px at 96 dpi gives 3000 twips.
    return pixelsToTwips(width());
}
double PictureBox::scaleHeight() const
{
    return pixelsToTwips(height());
}

void PictureBox::paintEvent(QPaintEvent *)
{
    m_surface.flush();
    QPainter p(this);
    p.drawImage(0, 0, m_image);
}

void PictureBox::resizeEvent(QResizeEvent *)
{
    // Rebuilds only on a real size change, keeping the drawing.
    if (m_image.size() != size())
        rebuild(true);
}

void PictureBox::mousePressEvent(QMouseEvent *e)
{
    emit mouseDown(vbButton(e->button()), vbShift(e->modifiers()), pixelsToTwips(e->position().x()),
                   pixelsToTwips(e->position().y()));
}

void PictureBox::mouseMoveEvent(QMouseEvent *e)
{
    emit mouseMove(vbButton(e->buttons()), vbShift(e->modifiers()), pixelsToTwips(e->position().x()),
                   pixelsToTwips(e->position().y()));
}

void PictureBox::mouseReleaseEvent(QMouseEvent *e)
{
    emit mouseUp(vbButton(e->button()), vbShift(e->modifiers()), pixelsToTwips(e->position().x()),
                 pixelsToTwips(e->position().y()));
    // clicked fires only when the release lands inside the widget.
    if (rect().contains(e->position().toPoint()))
        emit clicked();
}

void PictureBox::mouseDoubleClickEvent(QMouseEvent *)
{
    emit doubleClicked();
}

// ---- UpDown ----

UpDown::UpDown(QWidget *parent, Qt::Orientation o) : QWidget(parent)
{
    // No focus, so clicking an arrow leaves the focus where it was; auto-repeat repeats clicked
    // while the button is held.
    m_up = new QToolButton(this);
    m_down = new QToolButton(this);
    m_up->setArrowType(o == Qt::Vertical ? Qt::UpArrow : Qt::RightArrow);
    m_down->setArrowType(o == Qt::Vertical ? Qt::DownArrow : Qt::LeftArrow);
    m_up->setAutoRepeat(true);
    m_down->setAutoRepeat(true);
    m_up->setFocusPolicy(Qt::NoFocus);
    m_down->setFocusPolicy(Qt::NoFocus);
    // The step comes first, so valueChanged is emitted before upClicked.
    connect(m_up, &QToolButton::clicked, this, [this] {
        stepUp();
        emit upClicked();
    });
    connect(m_down, &QToolButton::clicked, this, [this] {
        stepDown();
        emit downClicked();
    });
    // Set before layoutArrows, which reads it.
    m_orientation = o;
    layoutArrows();
}

void UpDown::resizeEvent(QResizeEvent *)
{
    layoutArrows();
}

void UpDown::layoutArrows()
{
    if (m_orientation == Qt::Vertical) {
        // With height 25, up gets 12 rows and down the remaining 13; horizontally, down is on the
        // left and up on the right.
        const int h = height() / 2;
        m_up->setGeometry(0, 0, width(), h);
        m_down->setGeometry(0, h, width(), height() - h);
    } else {
        const int w = width() / 2;
        m_down->setGeometry(0, 0, w, height());
        m_up->setGeometry(w, 0, width() - w, height());
    }
}

void UpDown::setRange(int min, int max)
{
    m_min = min;
    m_max = max;
    // The value is pulled into the new range through setValue, which emits valueChanged if it
    // moves.
    if (m_value < m_min)
        setValue(m_min);
    else if (m_value > m_max)
        setValue(m_max);
}

void UpDown::setValue(int v)
{
    // When min exceeds max, max wins: with range 10..5, the value 3 becomes 10, then 5.
    if (v < m_min)
        v = m_min;
    if (v > m_max)
        v = m_max;
    // No signal when the clamped value is unchanged.
    if (v == m_value)
        return;
    m_value = v;
    emit valueChanged(v);
}

void UpDown::stepUp()
{
    // A stepper, when set, picks the next value from the current one and the direction (+1 or -1);
    // setValue still clamps it.
    if (m_stepper) {
        setValue(m_stepper(m_value, 1));
        return;
    }
    // With range 0–10, step 3 and value 9: 12 exceeds 10, so the value wraps to 0, or stops at 10
    // without wrapping.
    if (m_value + m_inc > m_max)
        setValue(m_wrap ? m_min : m_max);
    else
        setValue(m_value + m_inc);
}

void UpDown::stepDown()
{
    if (m_stepper) {
        setValue(m_stepper(m_value, -1));
        return;
    }
    if (m_value - m_inc < m_min)
        setValue(m_wrap ? m_max : m_min);
    else
        setValue(m_value - m_inc);
}

// ---- ImageControl ----

ImageControl::ImageControl(QWidget *parent) : QWidget(parent) {}

void ImageControl::setPicture(const QImage &picture)
{
    m_picture = picture;
    update();
}

void ImageControl::setStretch(bool s)
{
    m_stretch = s;
    update();
}

void ImageControl::paintEvent(QPaintEvent *)
{
    if (m_picture.isNull())
        return;
    QPainter p(this);
    // Stretch scales the picture to the whole widget; otherwise it sits at its natural size at the
    // top-left, cropped.
    if (m_stretch)
        p.drawImage(rect(), m_picture);
    else
        p.drawImage(0, 0, m_picture);
}

void ImageControl::mousePressEvent(QMouseEvent *e)
{
    // Remembered so that clicked needs a press here and a release inside.
    m_pressed = true;
    emit mouseDown(vbButton(e->button()), vbShift(e->modifiers()), pixelsToTwips(e->position().x()),
                   pixelsToTwips(e->position().y()));
}

void ImageControl::mouseMoveEvent(QMouseEvent *e)
{
    emit mouseMove(vbButton(e->buttons()), vbShift(e->modifiers()), pixelsToTwips(e->position().x()),
                   pixelsToTwips(e->position().y()));
}

void ImageControl::mouseReleaseEvent(QMouseEvent *e)
{
    emit mouseUp(vbButton(e->button()), vbShift(e->modifiers()), pixelsToTwips(e->position().x()),
                 pixelsToTwips(e->position().y()));
    if (m_pressed && rect().contains(e->position().toPoint()))
        emit clicked();
    m_pressed = false;
}

void ImageControl::mouseDoubleClickEvent(QMouseEvent *)
{
    emit doubleClicked();
}

// ---- ShapeControl ----

ShapeControl::ShapeControl(QWidget *parent) : QWidget(parent)
{
    // Clicks pass through to the widgets beneath the shape.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ShapeControl::setShape(Shape s)
{
    m_shape = s;
    update();
}
void ShapeControl::setBorderColor(long c)
{
    m_borderColor = c;
    update();
}
void ShapeControl::setBorderWidth(int px)
{
    // At least 1 px, so the pen is never zero-width.
    m_borderWidth = px < 1 ? 1 : px;
    update();
}
void ShapeControl::setBorderStyle(int style)
{
    m_borderStyle = style;
    update();
}
void ShapeControl::setFillStyle(int style)
{
    m_fillStyle = style;
    update();
}
void ShapeControl::setFillColor(long c)
{
    m_fillColor = c;
    update();
}

void ShapeControl::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QPen pen(vbColor(m_borderColor));
    pen.setWidth(m_borderWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    // Border style 0 draws no outline, 2 dashes, 3 dots, and anything else a solid line.
    switch (m_borderStyle) {
    case 0: pen.setStyle(Qt::NoPen); break;
    case 2: pen.setStyle(Qt::DashLine); break;
    case 3: pen.setStyle(Qt::DotLine); break;
    default: pen.setStyle(Qt::SolidLine); break;
    }
    p.setPen(pen);
    // Only fill style 0 fills, in the fill colour.
    p.setBrush(m_fillStyle == 0 ? QBrush(vbColor(m_fillColor)) : QBrush(Qt::NoBrush));
    const int half = m_borderWidth / 2;
    // Inset so the stroke stays inside the widget: a width of 3 gives half 1 and odd 1, so the
    // rect shrinks 1 px at left and top and 2 px at right and bottom.
    QRect r = rect().adjusted(half, half, -half - (m_borderWidth % 2), -half - (m_borderWidth % 2));
    if (m_shape == Square || m_shape == Circle) {
        // A square or circle takes the shorter side, centred: 100x60 becomes 60x60 shifted 20 px
        // right.
        const int side = std::min(r.width(), r.height());
        r = QRect(r.x() + (r.width() - side) / 2, r.y() + (r.height() - side) / 2, side, side);
    }
    if (m_shape == Oval || m_shape == Circle) {
        p.setRenderHint(QPainter::Antialiasing);
        p.drawEllipse(r);
    } else if (m_shape == RoundedRectangle) {
        p.drawRoundedRect(r, 6, 6);
    } else {
        p.drawRect(r);
    }
}

void placeTwips(QWidget *w, double left, double top, double width, double height)
{
    w->setGeometry(twipsRect(left, top, width, height));
}

void ClearList(QComboBox *box)
{
    // Silent, and index -1 leaves no item selected.
    const QSignalBlocker quiet(box);
    box->clear();
    box->setCurrentIndex(-1);
}

void AddListItem(QComboBox *box, const QString &text, const QVariant &data)
{
    const QSignalBlocker quiet(box);
    // A combo box selects the first item added to an empty box; putting -1 back keeps a box with
    // no selection without one.
    const int before = box->currentIndex();
    box->addItem(text, data);
    if (before == -1)
        box->setCurrentIndex(-1);
}

void AddListItem(QComboBox *box, const QString &text)
{
    AddListItem(box, text, QVariant());
}

void PutBackText(QLineEdit *box, const QString &kept)
{
    // Keeps the caret's distance from the end: with "abcd" and the caret at 3, the distance is 1,
    // so with kept "xy" the caret goes to 1, clamped to 0..size.
    const qsizetype after = box->text().size() - box->cursorPosition();
    box->setText(kept);
    box->setCursorPosition(static_cast<int>(std::clamp<qsizetype>(kept.size() - after, 0, kept.size())));
}

} // namespace qx
