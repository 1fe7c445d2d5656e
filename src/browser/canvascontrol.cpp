/*
 * Implements CanvasControl's event forwarding: each Qt event goes to its handler when one is set,
 * and otherwise to QWidget's default. Painting erases with the window background if enabled, draws
 * the published picture at its y offset, and then runs onPaint so the handler draws over the
 * picture.
 */
#include "browser/canvascontrol.h"

#include <QMouseEvent>
#include <QWheelEvent>
#include <QPainter>

#include "browser/viewsupport.h"

CanvasControl::CanvasControl(QWidget* parent)
    : QWidget(parent)
{
}

CanvasControl::~CanvasControl() = default;

void CanvasControl::setPicture(const QImage& picture, int y)
{
    m_picture = picture;
    m_pictureY = y;
    update();
}

void CanvasControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_erase)
        painter.fillRect(rect(), palette().window());
    if (!m_picture.isNull()) {
        painter.drawImage(0, m_pictureY, m_picture);
        // A picture drawn for another device pixel ratio calls onScaleChanged on every paint until
        // a picture at the canvas's current ratio is set.
        if (onScaleChanged && m_picture.devicePixelRatio() != Views::Support::pictureScale(*this))
            onScaleChanged();
    }
    if (onPaint)
        onPaint(painter);
}

void CanvasControl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !onMouseDown) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPoint p = event->position().toPoint();
    // The handler's return value decides whether the moves of this press reach onMouseDrag.
    m_dragging = onMouseDown(p.x(), p.y());
    event->accept();
}

void CanvasControl::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging || !(event->buttons() & Qt::LeftButton) || !onMouseDrag) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    const QPoint p = event->position().toPoint();
    onMouseDrag(p.x(), p.y());
}

void CanvasControl::mouseReleaseEvent(QMouseEvent* event)
{
    // Releasing the left button always ends the drag, whether or not any handler is set.
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
    QWidget::mouseReleaseEvent(event);
}

void CanvasControl::enterEvent(QEnterEvent* event)
{
    if (onMouseEnter)
        onMouseEnter();
    QWidget::enterEvent(event);
}

void CanvasControl::leaveEvent(QEvent* event)
{
    if (onMouseExit)
        onMouseExit();
    QWidget::leaveEvent(event);
}

void CanvasControl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The base class runs first, so the handler sees the widget's new size.
    if (onResized)
        onResized();
}

void CanvasControl::wheelEvent(QWheelEvent* event)
{
    if (!onWheel) {
        QWidget::wheelEvent(event);
        return;
    }
    onWheel(event->angleDelta().y());
    event->accept();
}

bool CanvasControl::focusNextPrevChild(bool next)
{
    // Returning false keeps Tab as a key press for the focused canvas instead of moving focus.
    if (m_acceptTabs && hasFocus())
        return false;
    return QWidget::focusNextPrevChild(next);
}
